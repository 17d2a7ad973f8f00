// Which encoding a picture gets, from the name it is written under.
#pragma once

#include <string>

enum class PictureFormat { Ppm, Png };

// .png is PNG and .ppm binary PPM, in either case. A name with neither
// ending is PPM when it is standard output ("-") or written as it is (a
// device, a FIFO, /dev/stdout: writtenAsItIs), since such names seldom
// carry an extension; any other name is bad input: false, with a one-line
// problem.
bool ChoosePictureFormat(const std::string& path, bool writtenAsItIs, PictureFormat& format,
                         std::string& problem);
