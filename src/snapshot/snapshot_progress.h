// A long run's sign of life: one line on stderr, rewritten in place, with
// the frames done of the run's total, the frame rate and the time left. It
// appears once the run has lasted a second, and only when stderr is a
// terminal, so logs and pipes get nothing.
#pragma once

#include <chrono>
#include <cstdint>

struct SnapshotProgress {
  uint64_t total = 0;
  bool terminal = false;
  bool drawn = false;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point nextLine;

  void Begin(uint64_t totalFrames);
  // After each frame; draws at most a few times a second.
  void FrameDone(uint64_t done);
  // Clears the line, so the shell's prompt starts on a clean one.
  void End();
};
