// What SDL's X11 driver leaves aside of the X events and errors: another
// client destroying a window of the program, whether the layout's right Alt
// is AltGr, and clicks where no window manager hands out the focus.
#pragma once

// From the video system's start on the X11 driver until its stop.
void WatchX11Events();
void StopWatchingX11Events();
// The right Alt key last pressed was the layout's AltGr (ISO_Level3_Shift),
// not an Alt key.
bool RightAltIsAltGr();
