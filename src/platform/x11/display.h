// The X display as a whole: a lost server ends the program at once, and a
// display that cannot be used is named with the reason.
#pragma once

#include <string>

// The video system's start: losing the X server ends the program with one
// line on stderr and 1.
void EndOnLostDisplay();
// After XOpenDisplay failed with errno `error`: which X display failed and
// why.
std::string XOpenFailure(int error);
// After the display opened but a system call the window needs failed with
// errno `error`.
std::string XUseFailure(int error);
