#include "snapshot/snapshot_progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr std::chrono::seconds kQuietStart{1};
constexpr std::chrono::milliseconds kLineEvery{250};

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
  // \033[K clears what a longer earlier line left on the right.
  const int length = std::snprintf(
      line, sizeof line,
      "\rmotefield-snapshot: frame %llu of %llu, %.0f frames/s, %llu:%02llu:%02llu left\033[K",
      static_cast<unsigned long long>(done), static_cast<unsigned long long>(total), rate,
      static_cast<unsigned long long>(left / 3600), static_cast<unsigned long long>(left / 60 % 60),
      static_cast<unsigned long long>(left % 60));
  WriteError(line, length);
  drawn = true;
}

void SnapshotProgress::End() {
  if (drawn) WriteError("\r\033[K", 4);
  drawn = false;
}
