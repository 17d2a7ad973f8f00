// What SDL's X11 driver leaves aside of the X events and errors: another
// client destroying a window of the program, whether the layout's right Alt
// is AltGr, and clicks where no window manager hands out the focus.
#pragma once

struct SDL_SysWMmsg;

// From the video system's start on the X11 driver until its stop: every
// error on the program's requests ends it with one line on stderr.
void WatchX11Errors();
void StopWatchingX11Errors();
// Each window-system event SDL hands over: true when it was an X event,
// taken here and not to be queued.
bool TakeX11Event(SDL_SysWMmsg& message);
// The right Alt key last pressed was the layout's AltGr (ISO_Level3_Shift),
// not an Alt key.
bool RightAltIsAltGr();
