// What the platform layer itself asks of the test seam: whether a failure
// point is armed, and where to note what the program did. Only the platform
// layer includes this.
#pragma once

#include <string>

#include "platform/test_seam.h"

// Every call with a failure point, before it does anything: true when a test
// armed `point`; an armed call counts against `times`.
bool SeamShouldFail(FailurePoint point);

// Releases, unacquires, message boxes and debugger output: appends one line
// to the journal.
void SeamRecord(std::string line);

// MessageBoxA: true while tests take message boxes into the journal only.
bool SeamMessageBoxesCaptured();

// SeamMoveMouse: GetCursorPos reports `cursor` from now on, until SeamClear.
void SeamPlaceCursor(POINT cursor);

// GetCursorPos: true while a test has placed the cursor (SeamMoveMouse), with
// its position in `position`.
bool SeamPlacedCursor(POINT* position);
