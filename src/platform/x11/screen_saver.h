// Letting the X screen saver run again once the active window stops
// holding it off. Without a session bus SDL 2.26 holds it off through
// MIT-SCREEN-SAVER's suspension, and never ends that suspension: its call
// to let the saver run returns early, at the session bus it does not have,
// so the screen would never blank again once the demo had been active.
#pragma once

struct SDL_Window;

// After SDL was told to let the screen saver run: ends this client's
// suspension of the X screen saver. The server counts each client's
// suspensions and ignores the end of one that does not hold any (SDL went
// through the session bus instead, or already let go). Nothing off X.
void LetX11ScreenSaverRun(SDL_Window* window);
