// Writing the picture where --out names, the way command-line tools do:
// - "-" is standard output;
// - /dev/stdout, /dev/fd/N (any path that leads to one of this process's
//   descriptors) is that descriptor, written where it stands, as "-" is;
// - a path that exists and is no regular file (a character device, a FIFO)
//   is opened and written as it is;
// - anything else is a file, replaced whole so that no partial picture ever
//   appears under its name: a symbolic link is followed to the file it names,
//   the picture is written to an unnamed file in that file's directory
//   (O_TMPFILE) and linked into place when complete, keeping an existing
//   file's mode and, where allowed, its owner. Linux links only to a free
//   name, so an existing file is replaced by a rename from a hidden name
//   the finished picture is linked to just before. Where the file system has
//   no unnamed files the picture goes to a hidden temporary file beside it.
//   Every signal that ends the process removes a hidden name first; SIGKILL,
//   which cannot be caught, can leave one behind.
// One picture at a time per process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when the path is not replaced but written as it is: it exists and
// is no regular file (a device, a FIFO; a directory, which BeginOutput
// refuses), or it is a file reached through an open descriptor.
bool WrittenAsItIs(const std::string& path);

// Opens what the path names, so an unwritable path is found before any
// work is done. On failure returns false with a one-line problem.
bool BeginOutput(const std::string& path, std::string& problem);

// Writes the encoded picture and puts it in place. On failure nothing new
// is left at the path (a device or pipe may have taken part of it) and
// problem says why.
bool FinishOutput(const std::vector<uint8_t>& bytes, std::string& problem);

// Drops what BeginOutput opened without writing the picture.
void AbandonOutput();
