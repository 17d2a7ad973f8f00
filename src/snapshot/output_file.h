// Writing one binary PPM picture so that no partial image ever appears under
// its name: the pixels go to a temporary file beside it, which is renamed
// into place only when complete. While the temporary file exists, an
// interrupt, hang-up or termination removes it before the process ends.
// One picture at a time per process.
#pragma once

#include <cstdint>
#include <string>

// Creates the temporary file beside path, so an unwritable path is found
// before any work is done. On failure returns false with a one-line problem.
bool BeginPpmFile(const std::string& path, std::string& problem);

// Writes width x height pixels, rows pitch bytes apart, as P6 with the alpha
// byte dropped, then renames the temporary file to the path of BeginPpmFile.
// On failure the temporary file is removed and problem says why.
bool FinishPpmFile(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch,
                   std::string& problem);

// Removes the temporary file without writing the picture.
void AbandonPpmFile();
