// SDL's video system: started when the first window or Direct3D object needs
// it, shut down when the last one is gone. At process exit the program
// releases its objects from an exit handler; windows it leaves are taken away
// once nothing else holds the video system.
#pragma once

#include <string>

// False, holding nothing, when the video system cannot start; the reason is
// then in VideoFailure().
bool HoldVideo(bool forWindow);
void LetGoVideo(bool forWindow);
bool VideoRunning();
std::string VideoFailure();
// True when SDL_VIDEODRIVER names a driver without a screen (offscreen,
// dummy): nothing the user could see or answer can be shown.
bool HeadlessVideo();
