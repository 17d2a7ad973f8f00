// The X display as a whole, before and beside SDL's X11 driver: a lost
// server ends the program at once, and a display that cannot be used is
// named with the reason.
#pragma once

#include <string>

// The video system's start, before SDL: losing the X server (also while SDL
// itself starts on it) ends the program with one line on stderr and 1.
void EndOnLostDisplay();
// The video system, when no driver started while DISPLAY is set: which X
// display failed and why, beside the X11 driver's complaint.
std::string XDisplayFailure(const std::string& driverError);
