#include "snapshot/snapshot_clocks.h"

#include "platform/windows_services.h"

namespace {

uint32_t EvenClock() { return 0; }

uint32_t OddClock() { return 1; }

// 0, 1, 2, ... one tick per read, so particles alternate between the rules.
uint32_t CountingClock() {
  static uint32_t reads = 0;
  return reads++;
}

}  // namespace

MillisecondClock SnapshotClockFunction(SnapshotClock clock) {
  switch (clock) {
    case SnapshotClock::Even:
      return EvenClock;
    case SnapshotClock::Odd:
      return OddClock;
    case SnapshotClock::Count:
      return CountingClock;
    case SnapshotClock::Real:
      break;
  }
  // The same clock the window program reads.
  return timeGetTime;
}
