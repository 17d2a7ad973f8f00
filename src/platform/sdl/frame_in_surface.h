// A back buffer whose pixels live in a window's own pixels (the window
// surface or a shared image) for as long as it is presented there.
#pragma once

struct WindowRecord;

// Window painting and destruction, the device's end and size changes, before
// those pixels are painted or go: the back buffer moves back into its own
// memory, its pixels unchanged.
void TakeFrameOutOfSurface(WindowRecord& window);
