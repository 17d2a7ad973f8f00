// What the platform layer itself asks of the test seam: whether a failure
// point is armed, and where to note what the program did. Only the platform
// layer includes this.
#pragma once

#include <string>

#include "platform/test_seam.h"

// True when a test armed `point`; an armed call counts against `times`.
bool SeamShouldFail(FailurePoint point);

// Appends one line to the journal.
void SeamRecord(std::string line);

// True while tests take message boxes into the journal only.
bool SeamMessageBoxesCaptured();
