// The application's icon on an X window (_NET_WM_ICON), so that task bars
// and window lists show the demo's own picture: the installed icons of 16,
// 32, 48 and 64 pixels, built into the program.
#pragma once

struct SDL_Window;

// Window creation, for a class with the application's icon. Nothing off X.
void SetX11WindowIcon(SDL_Window* window);
