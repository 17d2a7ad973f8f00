// The time a request for the focus carries on X. SDL asks the window manager
// to activate a window (_NET_ACTIVE_WINDOW) with the time of the last event
// it has seen on it, and 0 before it has seen any; window managers take 0
// for a buggy client (mutter says so) and may refuse the request.
#pragma once

struct SDL_Window;

// ShowWindow, before asking for the focus: makes the X server send an event
// with its current time to the window; SDL is then to take its events in.
// False, with nothing sent, off X.
bool AskServerTimeOnX(SDL_Window* window);
