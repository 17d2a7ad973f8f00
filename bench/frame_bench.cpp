// How long a frame takes, level by level, against the floor: the least a
// frame can cost is reading and writing the particle array once and filling
// the frame once, both in the caches where a frame's data stays, so each
// result is also given as a multiple of that. The old floor, a copy of the
// particle array that goes to main memory at that size, is kept as a row.
//
// The field's state: particles drift off the grid under most levels, and a
// field with fewer visible particles is cheaper to compose, so every level
// runs the same schedule. Each benchmark starts from a freshly seeded field
// (random sequence from its start, every angle 0, every particle at home) and
// presses the level's key; every 300 frames it presses Enter and the level's
// key again (frame_schedule.h). Each benchmark times 600 frames one by one
// and reports the median frame.
//
// The whole frame (Clear, RenderFrame, Present) runs through the platform's
// device on SDL's offscreen driver and, when DISPLAY names an X server or
// WAYLAND_DISPLAY a Wayland compositor, in a real window on it. Present alone also runs on a 30-bit
// X server when MOTEFIELD_BENCH_30_BIT_DISPLAY names one (tools/bench starts it), where every frame
// is converted to ten bits a channel; the conversion alone is timed too. Last, a PNG of a full
// key-5 frame, against ImageMagick's convert making one from the same frame as a PPM.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "common/frame_copy.h"
#include "common/pixel_conversion.h"
#include "device/graphics_context.h"
#include "frame_schedule.h"
#include "platform/direct3d9.h"
#include "platform/windows_services.h"
#include "program_device.h"
#include "render/render_frame.h"
#include "render/surface_writer.h"
#include "sim/millisecond_clock.h"
#include "sim/particle_field.h"
#include "sim/random_sequence.h"
#include "snapshot/picture_rows.h"
#include "snapshot/png_encoding.h"
#include "snapshot/ppm_encoding.h"
#include "snapshot/snapshot_clocks.h"
#include "x11/round_trip.h"

namespace {

constexpr int kStill = -1;  // the level column of rows that have no level

using Clock = std::chrono::steady_clock;

struct Result {
  std::string work;
  int level;
  double milliseconds;  // median frame
};

std::vector<Result> results;

const char* const kFloor = "floor: particles in place, fill frame";
const char* const kMainMemoryFloor = "to main memory: copy particles, fill";
const char* const kFrameCopy = "memcpy of the frame (1.92 MB)";
const char* const kReadStoreBound = "bare: read, store down columns";
const char* const kMoveStoreBound = "bare: read+write, store down columns";

// The median frame of one piece of work; work timed a second time (the
// floor) keeps its place in the table.
void Record(const std::string& work, int level, std::vector<double>& frameMilliseconds) {
  std::nth_element(frameMilliseconds.begin(),
                   frameMilliseconds.begin() + frameMilliseconds.size() / 2,
                   frameMilliseconds.end());
  const double median = frameMilliseconds[frameMilliseconds.size() / 2];
  for (Result& result : results) {
    if (result.work == work && result.level == level) {
      result.milliseconds = median;
      return;
    }
  }
  results.push_back({work, level, median});
}

double Elapsed(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times one frame's work for the benchmark and keeps it for the median.
template <typename Work>
void TimeFrame(benchmark::State& state, std::vector<double>& frameMilliseconds, Work work) {
  const Clock::time_point start = Clock::now();
  work();
  const double milliseconds = Elapsed(start);
  state.SetIterationTime(milliseconds / 1000.0);
  frameMilliseconds.push_back(milliseconds);
}

Particle particleCopy[kParticleCount];

// Both floors are timed first and again last, each median taken over both,
// so that a change in the machine's memory traffic during the run weighs on
// the floors as it does on the rest.
std::vector<double> floorMilliseconds;
std::vector<double> mainMemoryFloorMilliseconds;

// The floor: every word of the particle array read and written back in
// place with ordinary stores, as fast as the compiler makes the loop, and
// the frame filled. Both stay in the caches, as a frame's data does, so the
// floor moves little with the neighbours' memory traffic.
void Floor(benchmark::State& state) {
  MemoryFrame frame;
  StartField(9);
  auto* const words = reinterpret_cast<uint32_t*>(particleField.particles);
  constexpr size_t kWords = kParticleCount * sizeof(Particle) / sizeof(uint32_t);
  // Zero, but unknown to the compiler, so every word is written back as it was.
  uint32_t unchanged = 0;
  benchmark::DoNotOptimize(unchanged);
  floorMilliseconds.reserve(2 * kFramesTimed);
  for (auto _ : state) {
    TimeFrame(state, floorMilliseconds, [&] {
      for (size_t word = 0; word < kWords; ++word) words[word] ^= unchanged;
      std::fill_n(frame.Pixels(), kParticleCount, kOpaqueBlack);
      benchmark::DoNotOptimize(words);
      benchmark::ClobberMemory();
    });
  }
  Record(kFloor, kStill, floorMilliseconds);
}

// The old floor: a memcpy of the particle array, which at 7.68 MB takes
// glibc's non-temporal path to main memory and so moves with the
// neighbours' memory traffic, plus the fill.
void MainMemoryFloor(benchmark::State& state) {
  MemoryFrame frame;
  StartField(9);
  mainMemoryFloorMilliseconds.reserve(2 * kFramesTimed);
  for (auto _ : state) {
    TimeFrame(state, mainMemoryFloorMilliseconds, [&] {
      std::memcpy(particleCopy, particleField.particles, sizeof particleCopy);
      std::fill_n(frame.Pixels(), kParticleCount, kOpaqueBlack);
      benchmark::DoNotOptimize(particleCopy);
      benchmark::ClobberMemory();
    });
  }
  Record(kMainMemoryFloor, kStill, mainMemoryFloorMilliseconds);
}

uint32_t frameCopy[kParticleCount];

void FrameCopy(benchmark::State& state) {
  MemoryFrame frame;
  std::vector<double> frameMilliseconds;
  frameMilliseconds.reserve(kFramesTimed);
  for (auto _ : state) {
    TimeFrame(state, frameMilliseconds, [&] {
      std::memcpy(frameCopy, frame.Pixels(), sizeof frameCopy);
      benchmark::DoNotOptimize(frameCopy);
      benchmark::ClobberMemory();
    });
  }
  Record(kFrameCopy, kStill, frameMilliseconds);
}

// The composition's own bound: bare loops over the seeded field (every
// particle on its home pixel) that touch the particle array as a frame does
// and store every particle's colour into the frame in array order, so that
// consecutive stores go down a column, each into another cache line. The
// first only reads the array (level 9's traffic), the second also writes
// every particle back (levels 1 to 3). What a level costs above these is the
// motion; what these cost above the floor is the store pattern.
void StoreBound(benchmark::State& state) {
  const bool writeBack = state.range(0) != 0;
  MemoryFrame frame;
  StartField(9);
  uint32_t* const pixels = frame.Pixels();
  std::vector<double> frameMilliseconds;
  frameMilliseconds.reserve(kFramesTimed);
  for (auto _ : state) {
    frame.Clear();
    TimeFrame(state, frameMilliseconds, [&] {
      for (Particle& particle : particleField.particles) {
        // Adding 0.0f keeps the value and still makes the write.
        if (writeBack) particle.angle += 0.0f;
        pixels[static_cast<ptrdiff_t>(particle.y) * kFieldWidth + particle.x] = particle.color;
      }
      benchmark::DoNotOptimize(pixels);
      benchmark::ClobberMemory();
    });
  }
  Record(writeBack ? kMoveStoreBound : kReadStoreBound, kStill, frameMilliseconds);
}

void UpdateParticles(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  StartField(level);
  std::vector<double> frameMilliseconds;
  frameMilliseconds.reserve(kFramesTimed);
  int frame = 0;
  for (auto _ : state) {
    KeepSchedule(frame++, level);
    TimeFrame(state, frameMilliseconds, [] { particleField.UpdateParticles(); });
  }
  Record("UpdateParticles", level, frameMilliseconds);
}

void RenderFrameIntoMemory(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  MemoryFrame memory;
  StartField(level);
  std::vector<double> frameMilliseconds;
  frameMilliseconds.reserve(kFramesTimed);
  int frame = 0;
  for (auto _ : state) {
    KeepSchedule(frame++, level);
    memory.Clear();
    TimeFrame(state, frameMilliseconds, [] { RenderFrame(nullptr); });
  }
  Record("RenderFrame", level, frameMilliseconds);
}

enum Driver { kOffscreen, kXvfb, kXvfb30, kWayland, kWayland2x, kXvfb2x };
const char* const kDriverNames[] = {"offscreen", "x11", "x11", "wayland", "wayland", "x11"};
const char* const kDriverTitles[] = {"offscreen", "Xvfb",       "Xvfb 30-bit",
                                     "Wayland",   "Wayland 2x", "Xvfb 2x"};
const char* const kDeepDisplay = "MOTEFIELD_BENCH_30_BIT_DISPLAY";
// An X server whose resources give Xft.dpi 192 (a desktop at scale 2).
const char* const kScaledDisplay = "MOTEFIELD_BENCH_SCALED_X_DISPLAY";
// A compositor whose output has scale 2, by its socket's full path.
const char* const kScaledCompositor = "MOTEFIELD_BENCH_SCALED_WAYLAND_DISPLAY";

// The X display a driver's window goes to; null where there is none.
const char* DisplayOf(Driver driver) {
  const char* display = std::getenv(driver == kXvfb30   ? kDeepDisplay
                                    : driver == kXvfb2x ? kScaledDisplay
                                                        : "DISPLAY");
  return display != nullptr && display[0] != '\0' ? display : nullptr;
}

bool HaveDisplay(Driver driver) {
  if (driver == kWayland || driver == kWayland2x) {
    const char* compositor =
        std::getenv(driver == kWayland2x ? kScaledCompositor : "WAYLAND_DISPLAY");
    return compositor != nullptr && compositor[0] != '\0';
  }
  return DisplayOf(driver) != nullptr;
}

// DISPLAY names the 30-bit server, WAYLAND_DISPLAY the scaled compositor,
// while a device on it lives.
struct DisplayFor {
  std::string saved;
  std::string savedCompositor;
  explicit DisplayFor(Driver driver) {
    if (const char* display = std::getenv("DISPLAY")) saved = display;
    if (const char* compositor = std::getenv("WAYLAND_DISPLAY")) savedCompositor = compositor;
    if (driver == kXvfb30 || driver == kXvfb2x) setenv("DISPLAY", DisplayOf(driver), 1);
    if (driver == kWayland2x) setenv("WAYLAND_DISPLAY", std::getenv(kScaledCompositor), 1);
  }
  ~DisplayFor() {
    setenv("DISPLAY", saved.c_str(), 1);
    setenv("WAYLAND_DISPLAY", savedCompositor.c_str(), 1);
  }
};

void WholeFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const auto driver = static_cast<Driver>(state.range(1));
  const DisplayFor display(driver);
  ProgramDevice device(kDriverNames[driver]);
  if (!device.Ready()) {
    state.SkipWithError("no window and device on this video driver");
    return;
  }
  StartField(level);
  std::vector<double> frameMilliseconds;
  frameMilliseconds.reserve(kFramesTimed);
  int frame = 0;
  for (auto _ : state) {
    device.Pump();
    KeepSchedule(frame++, level);
    TimeFrame(state, frameMilliseconds, [&] {
      device.Clear();
      RenderFrame(nullptr);
      device.Present();
    });
  }
  Record(std::string("frame, ") + kDriverTitles[driver], level, frameMilliseconds);
}

// Present alone, of the seeded picture: shown again as it is, or just
// composed anew (Clear and RenderFrame at level 9, not timed) as in the
// program, where the X server then takes pixels that were written a moment
// ago on another core. With a round trip after it (on X), the time runs until
// the server has carried the present out too: the present itself leaves the
// server's copy (or, at scale 2, its enlargement) to go on beside the next
// frame's composition.
void PresentOnly(benchmark::State& state) {
  const auto driver = static_cast<Driver>(state.range(0));
  const bool newFrame = state.range(1) != 0;
  const bool roundTrip = state.range(2) != 0;
  const DisplayFor display(driver);
  ProgramDevice device(kDriverNames[driver]);
  if (!device.Ready()) {
    state.SkipWithError("no window and device on this video driver");
    return;
  }
  StartField(9);
  device.Clear();
  RenderFrame(nullptr);
  std::vector<double> frameMilliseconds;
  frameMilliseconds.reserve(kFramesTimed);
  for (auto _ : state) {
    device.Pump();
    if (newFrame) {
      device.Clear();
      RenderFrame(nullptr);
    }
    TimeFrame(state, frameMilliseconds, [&] {
      device.Present();
      if (roundTrip) RoundTripToX11Server();
    });
  }
  const char* const work = roundTrip  ? "Present+XSync of a new frame, "
                           : newFrame ? "Present of a new frame, "
                                      : "Present, ";
  Record(work + std::string(kDriverTitles[driver]), kStill, frameMilliseconds);
}

void Levels(benchmark::internal::Benchmark* benchmark) {
  for (const int level : {0, 1, 2, 3, 4, 9}) benchmark->Arg(level);
}

// What a 30-bit screen adds to each frame: the back buffer converted to ten
// bits a channel (into memory; the X server's copy is in Present's row).
uint32_t convertedFrame[kParticleCount];

void ConvertTo30Bits(benchmark::State& state) {
  MemoryFrame frame;
  StartField(9);
  RenderFrame(nullptr);
  PixelLayout layout;
  LayoutForMasks(0x3FF00000u, 0x000FFC00u, 0x000003FFu, &layout);
  std::vector<double> frameMilliseconds;
  frameMilliseconds.reserve(kFramesTimed);
  for (auto _ : state) {
    TimeFrame(state, frameMilliseconds, [&] {
      ConvertPixels({frame.Pixels(), kFieldWidth * 4, kFieldWidth, kFieldHeight},
                    {convertedFrame, kFieldWidth * 4, kFieldWidth, kFieldHeight}, layout);
      benchmark::DoNotOptimize(convertedFrame);
      benchmark::ClobberMemory();
    });
  }
  Record("frame converted to 30 bits", kStill, frameMilliseconds);
}

// What a screen of scale 2 adds to each frame: the back buffer with every
// pixel a 2 x 2 block (into memory; the compositor's share is in Present's
// row).
std::vector<uint32_t> doubledFrame(kParticleCount * 4);

void DoubleFrame(benchmark::State& state) {
  MemoryFrame frame;
  StartField(9);
  RenderFrame(nullptr);
  const FrameTarget target{reinterpret_cast<uint8_t*>(doubledFrame.data()), kFieldWidth * 2,
                           kFieldHeight * 2, kFieldWidth * 8};
  std::vector<double> frameMilliseconds;
  frameMilliseconds.reserve(kFramesTimed);
  for (auto _ : state) {
    TimeFrame(state, frameMilliseconds, [&] {
      ScaleNearest(*frame.graphics.backBuffer, target);
      benchmark::DoNotOptimize(doubledFrame.data());
      benchmark::ClobberMemory();
    });
  }
  Record("frame doubled each way (scale 2)", kStill, frameMilliseconds);
}

// A PNG of a full frame as the snapshot tool writes it, against
// ImageMagick's convert making one of the same frame from a PPM file (the
// whole process: start, read, encode, write). The frame is key 5's after 60
// frames on the counting clock, as in the gallery: runs of black and of
// colour, the hardest for the encoder.
constexpr int kPngRepeats = 10;
std::string pngWork;
std::string convertWork;

// Runs convert FROM TO and returns whether it succeeded.
bool RunConvert(const std::string& from, const std::string& to) {
  const char* const arguments[] = {"convert", from.c_str(), to.c_str(), nullptr};
  pid_t child;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int failed = posix_spawnp(&child, "convert", &actions, nullptr,
                                  const_cast<char* const*>(arguments), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

size_t FileSize(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size < 0 ? 0 : static_cast<size_t>(size);
}

void PngOfAFrame(benchmark::State& state) {
  MemoryFrame frame;
  StartField(4);
  millisecondClock = SnapshotClockFunction(SnapshotClock::Count);
  const ClockPassMarks marks = clockPassMarks;
  clockPassMarks = {[] {}, [] {}};
  for (int step = 0; step < 60; ++step) {
    frame.Clear();
    RenderFrame(nullptr);
  }
  millisecondClock = timeGetTime;
  clockPassMarks = marks;
  const PictureRows rows{frame.Pixels(), kFieldWidth, kFieldHeight, kFieldWidth * 4};
  std::vector<double> frameMilliseconds;
  std::vector<uint8_t> png;
  for (auto _ : state) {
    TimeFrame(state, frameMilliseconds, [&] {
      png.clear();
      std::string problem;
      if (!EncodePng(rows, png, problem)) state.SkipWithError(problem.c_str());
    });
  }
  pngWork = "PNG of a key-5 frame, " + std::to_string(png.size()) + " B";
  Record(pngWork, kStill, frameMilliseconds);

  char directory[] = "/tmp/motefield-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr) return;
  const std::string ppmPath = std::string(directory) + "/frame.ppm";
  const std::string pngPath = std::string(directory) + "/frame.png";
  const std::vector<uint8_t> ppm = EncodePpm(rows);
  if (FILE* file = std::fopen(ppmPath.c_str(), "wb")) {
    std::fwrite(ppm.data(), 1, ppm.size(), file);
    std::fclose(file);
  }
  std::vector<double> convertMilliseconds;
  for (int repeat = 0; repeat < kPngRepeats; ++repeat) {
    const Clock::time_point start = Clock::now();
    if (!RunConvert(ppmPath, pngPath)) break;
    convertMilliseconds.push_back(Elapsed(start));
  }
  if (convertMilliseconds.size() == kPngRepeats) {
    convertWork = "convert x.ppm x.png, " + std::to_string(FileSize(pngPath)) + " B";
    Record(convertWork, kStill, convertMilliseconds);
  } else {
    std::fprintf(stderr,
                 "motefield-bench: ImageMagick's convert did not run; its row is left out\n");
  }
  std::remove(ppmPath.c_str());
  std::remove(pngPath.c_str());
  rmdir(directory);
}

// The picture shown again, then a new one each time, then a new one with
// the X server's work counted, at scale 1 and 2.
void DriversAndFrames(benchmark::internal::Benchmark* benchmark) {
  for (const int newFrame : {0, 1}) {
    benchmark->Args({kOffscreen, newFrame, 0});
    if (HaveDisplay(kXvfb)) benchmark->Args({kXvfb, newFrame, 0});
    if (HaveDisplay(kXvfb30)) benchmark->Args({kXvfb30, newFrame, 0});
    if (HaveDisplay(kXvfb2x)) benchmark->Args({kXvfb2x, newFrame, 0});
    if (HaveDisplay(kWayland)) benchmark->Args({kWayland, newFrame, 0});
    if (HaveDisplay(kWayland2x)) benchmark->Args({kWayland2x, newFrame, 0});
  }
  for (const Driver driver : {kXvfb, kXvfb2x}) {
    if (HaveDisplay(driver)) benchmark->Args({driver, 1, 1});
  }
}

void LevelsOnDrivers(benchmark::internal::Benchmark* benchmark) {
  for (const int driver : {kOffscreen, kXvfb, kWayland}) {
    if (driver != kOffscreen && !HaveDisplay(static_cast<Driver>(driver))) continue;
    for (const int level : {0, 1, 2, 3, 4, 9}) benchmark->Args({level, driver});
  }
}

// The floors first and last; a filtered run runs them around its own
// choice (see main), by these names.
bool Floors(const char* when) {
  benchmark::RegisterBenchmark((std::string("Floor/") + when).c_str(), Floor)
      ->Iterations(kFramesTimed)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((std::string("MainMemoryFloor/") + when).c_str(), MainMemoryFloor)
      ->Iterations(kFramesTimed)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}

const bool firstFloors = Floors("first");
const char* const kFirstFloors = "^(MainMemory)?Floor/first/";
const char* const kLastFloors = "^(MainMemory)?Floor/last/";

BENCHMARK(FrameCopy)->Iterations(kFramesTimed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StoreBound)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kFramesTimed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateParticles)
    ->Apply(Levels)
    ->Iterations(kFramesTimed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RenderFrameIntoMemory)
    ->Apply(Levels)
    ->Iterations(kFramesTimed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WholeFrame)
    ->Apply(LevelsOnDrivers)
    ->Iterations(kFramesTimed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertTo30Bits)
    ->Iterations(kFramesTimed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DoubleFrame)->Iterations(kFramesTimed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PresentOnly)
    ->Apply(DriversAndFrames)
    ->Iterations(kFramesTimed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PngOfAFrame)->Iterations(kPngRepeats)->UseManualTime()->Unit(benchmark::kMillisecond);
const bool lastFloors = Floors("last");

// The most a RenderFrame of each level may cost, in floors, from five runs
// on a quiet machine (about the highest of them): levels 1 to 3 and 9 near
// the bare loops' store pattern, level 0 with its rotations above that.
// Level 4 is held to five times level 1 instead (see PrintTable).
double RenderTarget(int level) {
  switch (level) {
    case 0:
      return 3.8;
    case 9:
      return 2.5;
    default:
      return 2.9;
  }
}

// The most a whole frame in the real window may cost, in floors, at every
// level but 4, which has no target of its own; from the same runs.
double WindowFrameTarget(int level) { return level == 0 ? 4.5 : 3.4; }

double MillisecondsOf(const std::string& work, int level = kStill) {
  for (const Result& result : results) {
    if (result.work == work && result.level == level) return result.milliseconds;
  }
  return 0.0;
}

std::string TargetCell(double ratio, double most, const char* of) {
  char text[48];
  std::snprintf(text, sizeof text, "<= %.1f x %s: %s", most, of, ratio <= most ? "met" : "MISSED");
  return text;
}

void PrintTable() {
  const double floor = MillisecondsOf(kFloor);
  const double frameCopy = MillisecondsOf(kFrameCopy);
  if (floor <= 0.0) return;
  std::printf("\n%-38s %5s %10s %9s %8s  %s\n", "work per frame", "level", "ms (med)", "frames/s",
              "x floor", "target");
  for (const Result& result : results) {
    const double ratio = result.milliseconds / floor;
    std::string target;
    const double levelOne = MillisecondsOf("RenderFrame", 1);
    if (result.work == "RenderFrame" && result.level != 4)
      target = TargetCell(ratio, RenderTarget(result.level), "floor");
    if (result.work == "RenderFrame" && result.level == 4 && levelOne > 0.0)
      target = TargetCell(result.milliseconds / levelOne, 5.0, "level 1");
    if (result.work == "frame, Xvfb" && result.level != 4)
      target = TargetCell(ratio, WindowFrameTarget(result.level), "floor");
    if (result.work == "Present, Xvfb" && frameCopy > 0.0) {
      target = TargetCell(result.milliseconds / frameCopy, 5.0, "frame memcpy");
    }
    if (result.work == "Present of a new frame, Xvfb" && frameCopy > 0.0) {
      target = TargetCell(result.milliseconds / frameCopy, 1.5, "frame memcpy");
    }
    const double convert = MillisecondsOf(convertWork);
    if (result.work == pngWork && convert > 0.0) {
      target = TargetCell(result.milliseconds / convert, 1.5, "convert");
    }
    const double xFrame = MillisecondsOf("frame, Xvfb", result.level);
    if (result.work == "frame, Wayland" && xFrame > 0.0) {
      target = TargetCell(result.milliseconds / xFrame, 1.5, "X frame");
    }
    // Each pixel a 2 x 2 block: four times the pixels at most four times
    // the cost.
    const double unscaled = MillisecondsOf("Present of a new frame, Wayland", result.level);
    if (result.work == "Present of a new frame, Wayland 2x" && unscaled > 0.0) {
      target = TargetCell(result.milliseconds / unscaled, 4.0, "1x present");
    }
    // On X the present leaves the server's copy (at 2x, its enlargement) to
    // go on beside the next frame's composition, so the comparison is made
    // where the server's share is inside both rows: until its round trip.
    const double unscaledXSync = MillisecondsOf("Present+XSync of a new frame, Xvfb");
    if (result.work == "Present+XSync of a new frame, Xvfb 2x" && unscaledXSync > 0.0) {
      target = TargetCell(result.milliseconds / unscaledXSync, 4.0, "1x present");
    }
    const std::string level = result.level == kStill ? "-" : std::to_string(result.level);
    std::printf("%-38s %5s %10.3f %9.0f %8.2f  %s\n", result.work.c_str(), level.c_str(),
                result.milliseconds, 1000.0 / result.milliseconds, ratio, target.c_str());
  }
}

}  // namespace

// Google Benchmark's own report goes to stderr as progress; stdout gets only
// the table. A run filtered to some rows (--benchmark_filter) still times
// the floors first and last, so its table has its ratios.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Level 4 reads the clock the window program reads.
  millisecondClock = timeGetTime;
  clockPassMarks = {BeginClockPass, EndClockPass};
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::ConsoleReporter progress;
  progress.SetOutputStream(&std::cerr);
  progress.SetErrorStream(&std::cerr);
  const std::string filter = benchmark::GetBenchmarkFilter();
  if (filter.empty() || filter == "." || filter == "all") {
    benchmark::RunSpecifiedBenchmarks(&progress);
  } else {
    benchmark::RunSpecifiedBenchmarks(&progress, kFirstFloors);
    benchmark::RunSpecifiedBenchmarks(&progress, filter);
    benchmark::RunSpecifiedBenchmarks(&progress, kLastFloors);
  }
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
