// Taking the window system's events in: each becomes queued messages,
// keyboard and mouse state, or a change of activation.
#pragma once

// The message pump and device reads, while the video system runs: everything
// the window system has delivered so far, without waiting.
void TakeInEvents();
// WaitMessage, while the video system runs: sleeps until the window system
// delivers something or timeoutMs pass, then takes in everything delivered.
void WaitForEvents(int timeoutMs);
