// Window classes: registered once by name (compared without regard to case),
// kept for the life of the process.
#pragma once

struct WindowClass;

// Window creation: the class registered under `name`, or null.
const WindowClass* FindWindowClass(const char* name);
