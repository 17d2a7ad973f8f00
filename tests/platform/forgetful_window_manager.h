// A window manager that misses the first request to map each window, as one
// does that is still starting up when the request comes, and maps on every
// later one: for the test of showing a window past such a manager.
#pragma once

// Runs in a child process, for ever: writes one byte to
// `readyFd` once it holds the root window, and one byte to `requestsFd` per
// request to map that it gets.
[[noreturn]] void RunForgetfulManager(int readyFd, int requestsFd);
