// The millisecond clocks the snapshot tool offers level 4, so a picture of
// the random motion can be made again exactly.
#pragma once

#include "app/snapshot_options.h"
#include "sim/millisecond_clock.h"

MillisecondClock SnapshotClockFunction(SnapshotClock clock);
