// Taking the page's events in: keys on the canvas, the document's focus and
// visibility. Each becomes queued messages, keyboard state or a change of
// activation, and wakes a program waiting for a message.
#pragma once

#include "common/event_translation.h"

struct WindowRecord;

// Window creation: the page's events go to `window` from now on.
void TakePageEventsFor(WindowRecord* window);
// Window destruction: the page's events go nowhere any more.
void StopPageEvents();
// ShowWindow, and the document's focus and visibility: the window's state
// after `change`; the application is active while the window is shown and
// the document has the focus and is visible.
void TakeWindowChange(WindowRecord& window, WindowChange change);
