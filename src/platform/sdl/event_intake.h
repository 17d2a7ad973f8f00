// Taking the window system's events in: each becomes queued messages,
// keyboard and mouse state, or a change of activation.
#pragma once

// The SDL window system, for the message calls and device reads: everything
// the window system has delivered so far, without waiting.
void TakeInSdlEvents();
// The SDL window system, for WaitMessage: sleeps until the window system
// delivers something or timeoutMs pass, then takes in everything delivered.
void WaitForSdlEvents(int timeoutMs);
