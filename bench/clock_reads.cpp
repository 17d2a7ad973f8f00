// What level 4's clock costs a read and how closely it follows the
// millisecond count while a pass reads it, run by hand (no display needed):
//
//   build/release/bin/motefield-clock-reads
//
// First the cost of one timeGetTime outside a pass (every read looks at the
// clock) and inside one (most reads give the value the last look found).
// Then 600 frames of level 4 under the bench's schedule, every read of the
// passes watched: each time the value changes, by how many milliseconds
// (one means the lowest bit changed in every millisecond) and how long after
// the new millisecond began the pass first saw it. The same with every read
// looking, for comparison.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/windows_services.h"
#include "sim/millisecond_clock.h"
#include "sim/particle_field.h"
#include "sim/random_sequence.h"

namespace {

constexpr int kReads = 20'000'000;
constexpr int kFrames = 600;
constexpr int kFramesPerCycle = 300;
constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;

int64_t MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double NanosecondsPerRead(bool inPass) {
  if (inPass) BeginClockPass();
  uint32_t sum = 0;
  const int64_t start = MonotonicNanoseconds();
  for (int read = 0; read < kReads; ++read) sum += timeGetTime();
  const int64_t elapsed = MonotonicNanoseconds() - start;
  if (inPass) EndClockPass();
  // Keeps the reads from being left out.
  if (sum == 1) std::puts("");
  return static_cast<double>(elapsed) / kReads;
}

// What the passes' reads showed.
struct Watch {
  bool seen = false;  // a value has been read in this pass
  long reads = 0;
  uint32_t last = 0;
  std::map<uint32_t, long> steps;  // change in milliseconds -> how often
  std::vector<double> lagMicroseconds;
};

Watch watch;

uint32_t WatchedRead() {
  const uint32_t value = timeGetTime();
  ++watch.reads;
  if (watch.seen && value != watch.last) {
    const int64_t now = MonotonicNanoseconds();
    // The millisecond the value stands for, in full: the one of now, less
    // how far the 32-bit value lags behind now's own.
    const int64_t nowMilliseconds = now / kNanosecondsPerMillisecond;
    const uint32_t behind = static_cast<uint32_t>(nowMilliseconds) - value;
    const int64_t began = (nowMilliseconds - behind) * kNanosecondsPerMillisecond;
    ++watch.steps[value - watch.last];
    watch.lagMicroseconds.push_back(static_cast<double>(now - began) / 1000.0);
  }
  watch.seen = true;
  watch.last = value;
  return value;
}

void BeginWatchedPass() {
  watch.seen = false;
  BeginClockPass();
}

void BeginWatchedExactPass() { watch.seen = false; }

void NoMark() {}

double Quantile(std::vector<double>& values, double share) {
  if (values.empty()) return 0.0;
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * values.size()));
  std::nth_element(values.begin(), values.begin() + at, values.end());
  return values[at];
}

void WatchPasses(const char* title, ClockPassMarks marks) {
  watch = {};
  millisecondClock = WatchedRead;
  clockPassMarks = marks;
  randomSequence = RandomSequence{};
  for (Particle& particle : particleField.particles) particle.angle = 0.0f;
  particleField.SeedParticles();
  particleField.SetLevel(4);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame != 0 && frame % kFramesPerCycle == 0) {
      particleField.ResetParticles();
      particleField.SetLevel(4);
    }
    particleField.UpdateParticles();
  }
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  long changes = 0;
  for (const auto& [step, count] : watch.steps) changes += count;
  // Every particle takes one read, a moved one a second.
  std::printf(
      "%s: %d passes, %.2f ms a pass, %.0f particles moved a pass, %ld changes of the "
      "value within the passes\n",
      title, kFrames, elapsed.count() / kFrames,
      static_cast<double>(watch.reads) / kFrames - kParticleCount, changes);
  // Steps of more than one are pauses of the whole process (another task
  // on its core), which hold up every read alike.
  const struct {
    uint32_t least, most;
  } kBands[] = {{1, 1}, {2, 2}, {3, 9}, {10, 99}, {100, UINT32_MAX}};
  for (const auto& band : kBands) {
    long count = 0;
    for (const auto& [step, times] : watch.steps) {
      if (step >= band.least && step <= band.most) count += times;
    }
    std::printf("  by %u", band.least);
    if (band.most != band.least && band.most != UINT32_MAX) std::printf(" to %u", band.most);
    std::printf(" ms%s: %ld (%.3f %%)\n", band.most == UINT32_MAX ? " or more" : "", count,
                100.0 * count / changes);
  }
  std::printf(
      "  seen after the millisecond began (us): median %.2f, 99 %% %.2f, 99.9 %% %.2f, max %.1f\n",
      Quantile(watch.lagMicroseconds, 0.5), Quantile(watch.lagMicroseconds, 0.99),
      Quantile(watch.lagMicroseconds, 0.999), Quantile(watch.lagMicroseconds, 1.0));
}

}  // namespace

int main() {
  // The clock learns the counter's rate over its first 100 ms.
  const int64_t start = MonotonicNanoseconds();
  while (MonotonicNanoseconds() - start < 150 * kNanosecondsPerMillisecond) timeGetTime();
  std::printf("timeGetTime outside a pass: %.2f ns a read\n", NanosecondsPerRead(false));
  std::printf("timeGetTime inside a pass:  %.2f ns a read\n", NanosecondsPerRead(true));
  WatchPasses("level 4, every read looks", {BeginWatchedExactPass, NoMark});
  WatchPasses("level 4, as the program reads", {BeginWatchedPass, EndClockPass});
  return 0;
}
