/*
 * Picks the encoding from the path's ending first, and only then from how the path is written.
 */
#include "snapshot/picture_format.h"

#include <cctype>

namespace {

bool EndsWithFolded(const std::string& path, const char* ending) {
  const std::string tail(ending);
  if (path.size() < tail.size()) return false;
  for (size_t index = 0; index < tail.size(); ++index) {
    // tolower needs a non-negative value, hence unsigned char; only the path is folded, so the
    // ending must be lower case.
    const unsigned char letter =
        static_cast<unsigned char>(path[path.size() - tail.size() + index]);
    if (std::tolower(letter) != tail[index]) return false;
  }
  return true;
}

}  // namespace

bool ChoosePictureFormat(const std::string& path, bool writtenAsItIs, PictureFormat& format,
                         std::string& problem) {
  // Tested first, so a FIFO named x.png still gets PNG.
  if (EndsWithFolded(path, ".png")) {
    format = PictureFormat::Png;
  } else if (EndsWithFolded(path, ".ppm") || path == "-" || writtenAsItIs) {
    format = PictureFormat::Ppm;
  } else {
    problem = "'" + path + "' ends in neither .png nor .ppm, so its picture format is unknown";
    return false;
  }
  return true;
}
