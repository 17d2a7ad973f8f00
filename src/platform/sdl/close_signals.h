// Ctrl+C and SIGTERM become a close request for the main window. While a
// request waits to be taken (a modal box is up, say), the next signal ends
// the process as usual; so does one that arrives while no window exists.
#pragma once

void InstallCloseSignals();
void RemoveCloseSignals();
void SetWindowsExist(bool exist);
bool TakeCloseRequest();
