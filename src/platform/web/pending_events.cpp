// The page's events are taken in as they come, while the program waits for
// the browser's turn: nothing is left pending for a device read.
#include "common/pending_events.h"

void TakeInPendingEvents() {}
