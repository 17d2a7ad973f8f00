// The command line of motefield-snapshot:
//   motefield-snapshot [--clock real|even|odd|count] --out FILE.ppm STEP...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows_types.h"

inline constexpr const char* kSnapshotUsage =
    "Usage: motefield-snapshot [--clock real|even|odd|count] --out FILE.ppm STEP...\n"
    "\n"
    "Seeds the particle field as the demo does, runs the steps in order and writes\n"
    "the last composed frame to FILE.ppm (binary PPM, 800 x 600).\n"
    "\n"
    "Steps:\n"
    "  key:K       press key K through the demo's key binding; K is 0-9, enter,\n"
    "              escape, a letter a-z, or numpad0-numpad9\n"
    "  frames:N    compose N frames (N from 1 to 10000000), each on opaque black\n"
    "\n"
    "Options:\n"
    "  --out FILE  where the picture goes; it is written under a temporary name\n"
    "              beside FILE and renamed, so no partial image is ever left\n"
    "  --clock C   the millisecond clock that level 4 reads: real (default), even\n"
    "              (always 0), odd (always 1), count (0, 1, 2, ... one per read)\n"
    "  --help      show this text\n"
    "\n"
    "Keys 1-5 select levels 0-4, 9 stops the motion, enter resets the field.\n"
    "Exit status: 0 on success, 2 on bad input or when FILE cannot be written.\n"
    "\n"
    "Examples:\n"
    "  motefield-snapshot --out seeded.ppm frames:1\n"
    "  motefield-snapshot --out fallen.ppm key:4 frames:30\n"
    "  motefield-snapshot --out reset.ppm key:1 frames:100 key:enter frames:1\n";

inline constexpr uint32_t kMostSnapshotFrames = 10'000'000;

enum class SnapshotClock { Real, Even, Odd, Count };

struct SnapshotStep {
  WPARAM key;       // the key to press, when frames is 0
  uint32_t frames;  // frames to compose; 0 for a key press
};

struct SnapshotOptions {
  bool help = false;
  SnapshotClock clock = SnapshotClock::Real;
  std::string outPath;
  std::vector<SnapshotStep> steps;
};

// Reads the arguments after the program name. On bad input returns false
// and sets problem to a one-line description without the program name.
bool ParseSnapshotOptions(const std::vector<std::string>& arguments, SnapshotOptions& options,
                          std::string& problem);
