// The millisecond clocks the snapshot tool offers level 4, so a picture of
// the random motion can be made again exactly.
#pragma once

#include "sim/millisecond_clock.h"
#include "snapshot/snapshot_options.h"

MillisecondClock SnapshotClockFunction(SnapshotClock clock);
