#include "snapshot/snapshot_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::chrono::seconds kQuietStart{1};
constexpr std::chrono::milliseconds kLineEvery{250};

// The columns a line may take without wrapping: one fewer than the
// terminal's width, since a line that fills the last column leaves the
// cursor waiting to wrap, where clearing to the end takes that column too.
// None known (0): no limit.
int LineRoom() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 0;
  return size.ws_col - 1;
}

void WriteError(const char* text, int length) {
  // Nothing to do about a stderr that fails; the picture matters more.
  if (write(STDERR_FILENO, text, static_cast<size_t>(length)) < 0) return;
}

}  // namespace

void SnapshotProgress::Begin(uint64_t totalFrames) {
  total = totalFrames;
  terminal = isatty(STDERR_FILENO) == 1;
  drawn = false;
  start = std::chrono::steady_clock::now();
  nextLine = start + kQuietStart;
}

void SnapshotProgress::FrameDone(uint64_t done) {
  if (!terminal) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextLine) return;
  nextLine = now + kLineEvery;
  const double seconds = std::chrono::duration<double>(now - start).count();
  const double rate = static_cast<double>(done) / seconds;
  const uint64_t left =
      rate > 0 ? static_cast<uint64_t>(static_cast<double>(total - done) / rate) : 0;
  char line[160];
  int length = std::snprintf(
      line + 1, sizeof line - 5,
      "motefield-snapshot: frame %llu of %llu, %.0f frames/s, %llu:%02llu:%02llu left",
      static_cast<unsigned long long>(done), static_cast<unsigned long long>(total), rate,
      static_cast<unsigned long long>(left / 3600), static_cast<unsigned long long>(left / 60 % 60),
      static_cast<unsigned long long>(left % 60));
  // A line wider than the terminal would wrap, and every rewrite would
  // leave its first part behind: it is cut to fit.
  length = std::min(length, static_cast<int>(sizeof line) - 6);
  const int room = LineRoom();
  if (room > 0 && length > room) length = room;
  line[0] = '\r';
  // \033[K clears what a longer earlier line left on the right.
  std::memcpy(line + 1 + length, "\033[K", 3);
  WriteError(line, length + 4);
  drawn = true;
}

void SnapshotProgress::End() {
  if (drawn) WriteError("\r\033[K", 4);
  drawn = false;
}
