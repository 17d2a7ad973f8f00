// Finds where a frame shows on a screen picture, for the tests that read the
// compositor's whole output back: a Wayland window's place is the
// compositor's choice and cannot be asked for.
// Usage: locate-frame SCREEN.rgb SCREEN_WIDTH FRAME.rgb FRAME_WIDTH FRAME_HEIGHT
// (raw 8-bit RGB). Prints "X Y" of the first place where the screen holds
// the frame byte for byte and exits 0; exits 1 when it holds it nowhere.
// locate-frame --crop SCREEN.rgb SCREEN_WIDTH X Y WIDTH HEIGHT writes that
// part of the screen to stdout, as raw RGB.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

bool Read(const char* path, std::vector<unsigned char>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

int Crop(char** argv) {
  std::vector<unsigned char> screen;
  const long screenWidth = std::atol(argv[3]);
  const long x = std::atol(argv[4]);
  const long y = std::atol(argv[5]);
  const long width = std::atol(argv[6]);
  const long height = std::atol(argv[7]);
  if (!Read(argv[2], &screen) || screenWidth <= 0 || x < 0 || y < 0 || width <= 0 ||
      x + width > screenWidth ||
      static_cast<std::size_t>((y + height) * screenWidth * 3) > screen.size()) {
    std::fprintf(stderr, "locate-frame: the part is not on the screen picture\n");
    return 2;
  }
  for (long row = y; row < y + height; ++row) {
    std::fwrite(&screen[(row * screenWidth + x) * 3], 3, static_cast<std::size_t>(width), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 8 && std::strcmp(argv[1], "--crop") == 0) return Crop(argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: locate-frame SCREEN.rgb SCREEN_WIDTH FRAME.rgb WIDTH HEIGHT\n");
    return 2;
  }
  std::vector<unsigned char> screen;
  std::vector<unsigned char> frame;
  const long screenWidth = std::atol(argv[2]);
  const long width = std::atol(argv[4]);
  const long height = std::atol(argv[5]);
  if (!Read(argv[1], &screen) || !Read(argv[3], &frame) || screenWidth <= 0 || width <= 0 ||
      height <= 0 || frame.size() != static_cast<std::size_t>(width * height * 3)) {
    std::fprintf(stderr, "locate-frame: unreadable or mis-sized pictures\n");
    return 2;
  }
  const long screenHeight = static_cast<long>(screen.size()) / (screenWidth * 3);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  for (long y = 0; y + height <= screenHeight; ++y) {
    for (long x = 0; x + width <= screenWidth; ++x) {
      bool same = true;
      for (long row = 0; row < height && same; ++row) {
        same = std::memcmp(&screen[((y + row) * screenWidth + x) * 3], &frame[row * rowBytes],
                           rowBytes) == 0;
      }
      if (same) {
        std::printf("%ld %ld\n", x, y);
        return 0;
      }
    }
  }
  return 1;
}
