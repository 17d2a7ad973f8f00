// The platform layer's test seam: tests make any failure point the program
// handles fail on demand, and read back, in order, what the program did to
// the platform (releases, unacquires, message boxes, debugger output). Only
// code can reach it: nothing on the command line or in the environment turns
// it on, and while no test arms it every call behaves normally.
//
// What this layer offers (journal and failure points in platform/common/,
// the parts that reach windows and input in the window systems beside it):
//  [x] a failure point for every platform call whose failure the program
//      handles, failing until cleared or for the next n calls
//  [x] the journal of releases, unacquires, message boxes and debugger output
//  [x] message boxes captured into the journal only
//  [x] messages and mouse movement as the window system would deliver them
//      (headless drivers deliver no focus and no pointer)
//  [x] a window's title
//  [x] how often the millisecond clock has looked at the time
// Where it differs from the original desktop: the original has no such seam;
// it is this layer's own, for tests.
// In a browser page (platform/web/) the failure points and the journal work
// as on the desktop; the messages, mouse and title calls are not built there
// (its tests drive a real browser instead).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows_types.h"

enum class FailurePoint {
  CreateWindowExA,
  Direct3DCreate9,
  CreateDevice,  // the 3D device
  GetBackBuffer,
  D3DXCreateFontA,
  DirectInput8Create,
  KeyboardCreateDevice,
  KeyboardSetDataFormat,
  KeyboardSetCooperativeLevel,
  KeyboardAcquire,
  KeyboardGetDeviceState,
  MouseCreateDevice,
  MouseSetDataFormat,
  MouseSetCooperativeLevel,
  MouseAcquire,
  MouseGetDeviceState,
  LockRect,
  Present,
};

// From now on, calls at `point` fail until SeamClear. With `times` > 0, only
// the next `times` calls fail.
void SeamFail(FailurePoint point, int times = 0);

// Every failure point back to normal, the cursor back to where the window
// system has it, and the journal emptied.
void SeamClear();

// What the program did, in order, one line each, for example
// "Release keyboard", "Unacquire mouse", "Release font", "Release back buffer",
// "Release device", "Release Direct3D", "Release DirectInput",
// "MessageBox Error !: Couldnt create window!.\n", "Debug: Failed to aquire keyboard.\n".
std::vector<std::string> SeamJournal();

// Message boxes go only to the journal, never to the screen or stderr, while
// set (so tests under a display never block on a dialog).
void SeamCaptureMessageBoxes(bool capture);

// Queues a message as the window system would (headless drivers deliver no
// focus events, so tests bring activation themselves). WM_ACTIVATEAPP given
// this way also moves the input focus, as a real focus change does.
void SeamPostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Moves the mouse as the window system's events would (headless drivers
// have no pointer): `dx`, `dy` and `wheel` add to the movement the next read
// of an acquired mouse delivers, `buttons` are held (0x80) or not (0) from
// now on, and GetCursorPos reports `cursor` until SeamClear. The movement
// counts only from the mouse's acquisition on, as real movement does.
void SeamMoveMouse(LONG dx, LONG dy, LONG wheel, const BYTE (&buttons)[4], POINT cursor);

// The text of a live window (its title), empty for any other handle.
std::string SeamWindowTitle(HWND window);

// How many reads of timeGetTime so far have looked at the time; the other
// reads, inside a clock pass, gave the value the pass's last look found.
uint32_t SeamClockLooks();
