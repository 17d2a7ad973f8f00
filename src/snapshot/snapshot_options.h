// The command line of motefield-snapshot:
//   motefield-snapshot [--clock real|even|odd|count] [--crop WxH+X+Y] --out FILE STEP...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows_types.h"
#include "sim/particle_field.h"

// The first line of both texts below.
#define MOTEFIELD_SNAPSHOT_USAGE_LINE \
  "Usage: motefield-snapshot [--clock real|even|odd|count] [--crop WxH+X+Y] --out FILE STEP...\n"

// What a run without arguments prints on stderr.
inline constexpr const char* kSnapshotShortUsage =
    MOTEFIELD_SNAPSHOT_USAGE_LINE "Try 'motefield-snapshot --help' for more information.\n";

inline constexpr const char* kSnapshotUsage = MOTEFIELD_SNAPSHOT_USAGE_LINE
    "       motefield-snapshot -h | --help | -V | --version\n"
    "\n"
    "Seeds the particle field as the demo does, runs the steps in order and writes\n"
    "the last composed frame (800 x 600) to FILE: PNG when FILE ends in .png,\n"
    "binary PPM when it ends in .ppm.\n"
    "\n"
    "Steps:\n"
    "  key:K         press key K through the demo's key binding; K is 0-9, enter,\n"
    "                escape, a letter a-z, or numpad0-numpad9\n"
    "  frames:N      compose N frames, each on opaque black; all the frames:N steps\n"
    "                together compose from 1 to 10000000 frames\n"
    "\n"
    "Options:\n"
    "  --out FILE    where the picture goes. A new or regular file is replaced\n"
    "                whole: the picture goes to a temporary file beside it that\n"
    "                takes the name only when complete, keeping an existing file's\n"
    "                mode; a symbolic link is followed. A device or FIFO is written\n"
    "                to directly, and - is standard output (both PPM unless the\n"
    "                name ends in .png). man motefield-snapshot has the details\n"
    "  --clock C     the millisecond clock that key 5 (motion level 4) reads: real\n"
    "                (default), even (always 0), odd (always 1), count (0, 1, 2,\n"
    "                ... one per read)\n"
    "  --crop WxH+X+Y\n"
    "                write only the W x H pixels whose top left corner is column\n"
    "                X, row Y of the frame\n"
    "  -h, --help    show this text\n"
    "  -V, --version show the version\n"
    "\n"
    "Keys 1 to 5 pick the motion (key 1 is motion level 0, ..., key 5 motion\n"
    "level 4), 9 stops it, enter resets the field.\n"
    "A long run shows its progress on standard error when that is a terminal.\n"
    "Exit status: 0 on success, 2 on bad input or when FILE cannot be written.\n"
    "\n"
    "Examples:\n"
    "  motefield-snapshot --out seeded.png frames:1\n"
    "  motefield-snapshot --out fallen.ppm key:4 frames:30\n"
    "  motefield-snapshot --out reset.png key:1 frames:100 key:enter frames:1\n"
    "  motefield-snapshot --out - key:2 frames:50 > drift.ppm\n";
#undef MOTEFIELD_SNAPSHOT_USAGE_LINE

// The most frames one run composes, over all its steps.
inline constexpr uint32_t kMostSnapshotFrames = 10'000'000;

enum class SnapshotClock { Real, Even, Odd, Count };

struct SnapshotStep {
  WPARAM key;       // the key to press, when frames is 0
  uint32_t frames;  // frames to compose; 0 for a key press
};

// The part of the frame that is written, in frame pixels.
struct SnapshotCrop {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = kFieldWidth;
  int32_t height = kFieldHeight;
};

struct SnapshotOptions {
  bool usage = false;  // no arguments at all: only the short usage, as bad input
  bool help = false;
  bool version = false;
  SnapshotClock clock = SnapshotClock::Real;
  SnapshotCrop crop;
  std::string outPath;
  std::vector<SnapshotStep> steps;

  // The frames all the steps compose together.
  uint64_t TotalFrames() const;
};

// Reads the arguments after the program name. On bad input returns false
// and sets problem to a one-line description without the program name.
bool ParseSnapshotOptions(const std::vector<std::string>& arguments, SnapshotOptions& options,
                          std::string& problem);
