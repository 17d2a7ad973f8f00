// What a device read needs from the backend: the window system's events
// delivered so far, taken in, so that a read sees a focus lost since the last
// message call. Each backend defines it in its own way.
#pragma once

// Device reads: takes in, without waiting, whatever the window system has
// delivered and not yet been taken in.
void TakeInPendingEvents();
