// Ctrl+C and SIGTERM become a close request for the main window. While a
// request waits to be taken, the next signal ends the process as usual; so
// does one that arrives while no window exists. While an error box is up,
// the signal takes the box down first.
#pragma once

// The video system's start: SIGINT and SIGTERM are caught from now on, unless
// they were ignored (a background job of a shell).
void InstallCloseSignals();
// The video system's stop: the handlers that were there before come back, and
// a request not yet taken is dropped.
void RemoveCloseSignals();
// Window creation and destruction: whether any window exists, which decides
// whether a signal is a close request or ends the process.
void SetWindowsExist(bool exist);
// The message pump: true once for each close request caught since the last
// call (safe against the handler on any thread).
bool TakeCloseRequest();
