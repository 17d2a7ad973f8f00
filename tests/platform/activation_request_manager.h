// A window manager that maps every window and reports the time of each
// request for the focus (_NET_ACTIVE_WINDOW) a client sends it: for the test
// that the program's requests carry a real time.
#pragma once

// Runs in a child process, for ever: writes one byte to `readyFd` once it
// holds the root window, and the 32-bit time of each request to `timesFd`.
[[noreturn]] void RunActivationRequestManager(int readyFd, int timesFd);
