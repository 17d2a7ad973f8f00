// Which window of the application has the focus, and what changes when that
// moves: WM_ACTIVATEAPP for every window, and held keys and buttons count as
// released. Foreground input devices ask FocusLosses to know whether they
// still hold their acquisition.
#pragma once

#include <cstdint>

#include "common/event_translation.h"
#include "platform/windows_types.h"

// Device acquisition, error boxes and window destruction: the live window
// that has the focus, or null.
HWND ActiveWindow();
// Event intake, the test seam and window destruction: the focus moves to
// `window` (null: the application lost it). With `announce`, every live
// window is sent WM_ACTIVATEAPP when the application's state changes.
void MoveActivation(HWND window, bool announce);
// Foreground input devices: how many times the focus has left a window of
// the application; a device acquired before the latest loss has lost its
// acquisition.
uint32_t FocusLosses();
// Event intake, for a live window: its `activity` after `change`; the focus
// moves to the window when it becomes active, and away when it stops being
// so.
void TakeActivityChange(HWND window, WindowActivity& activity, WindowChange change);
// Error boxes and ShowWindow: the window in front, the one ShowWindow brought
// forward until the window system reports the focus somewhere; then the
// active window.
HWND ForegroundWindow();
void BringForward(HWND window);
// DestroyWindow, before the window hears of its destruction: the focus and
// the front leave it; the active window is sent its deactivation first (the
// other windows get theirs queued), while it is still known, so that no stale
// focus is left for a later window at the same address.
void LeaveDestroyedWindow(HWND window);
