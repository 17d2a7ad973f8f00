/*
 * One X event at a time becomes a change of the window's flags or size, or passes on to the
 * keyboard, the mouse, the repainting or the window manager's answers. Changes of activity go
 * through one helper, which hands the record and its present activity to the activation code. The
 * shown, mapped and minimized flags live in the X11Window and outlast the event, so that a later
 * event is judged against them and a state heard twice is told once.
 */
#include "x11/window_events.h"

#include "common/activation.h"
#include "common/window_record.h"
#include "x11/atoms.h"
#include "x11/iconic_state.h"
#include "x11/keyboard.h"
#include "x11/mouse.h"
#include "x11/presenting.h"
#include "x11/window_manager_messages.h"
#include "x11/x11_window.h"

namespace {

void Change(X11Window& window, WindowChange change) {
  TakeActivityChange(window.record, window.record->activity, change);
}

// Minimizing can touch both state properties and unmap the window too, and each of these events
// leads here. The stored flag lets the first one through and stops the others, so the activation
// hears one change.
void FollowIconic(X11Window& window, const X11Atoms& atoms) {
  const bool iconic = X11WindowIconic(window, atoms);
  if (iconic == window.minimized) return;
  window.minimized = iconic;
  Change(window, iconic ? WindowChange::Minimized : WindowChange::Restored);
}

// Focus moving within the window, or for a grab, is no change of focus.
bool FocusChanges(const XFocusChangeEvent& focus) {
  return focus.mode != NotifyGrab && focus.mode != NotifyUngrab && focus.detail != NotifyInferior &&
         focus.detail != NotifyPointer;
}

}  // namespace

void MarkX11WindowShown(X11Window& window) {
  if (window.shown) return;
  window.shown = true;
  Change(window, WindowChange::Shown);
}

void TakeX11WindowEvent(X11Window& window, XEvent& event, const X11Atoms& atoms,
                        X11Keyboard& keyboard) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      keyboard.Take(&window, event.xkey);
      break;
    case ButtonPress:
    case ButtonRelease:
      TakeX11Button(event.xbutton);
      break;
    case MotionNotify:
      TakeX11Pointer(window, event.xmotion.x, event.xmotion.y, event.xmotion.x_root,
                     event.xmotion.y_root, true);
      break;
    case EnterNotify:
      TakeX11Pointer(window, event.xcrossing.x, event.xcrossing.y, event.xcrossing.x_root,
                     event.xcrossing.y_root, false);
      break;
    case FocusIn:
      if (FocusChanges(event.xfocus)) Change(window, WindowChange::FocusGained);
      break;
    case FocusOut:
      if (!FocusChanges(event.xfocus)) break;
      keyboard.FocusLeft(&window);
      Change(window, WindowChange::FocusLost);
      break;
    case MapNotify:
      window.mapped = true;
      MarkX11WindowShown(window);
      FollowIconic(window, atoms);
      break;
    case UnmapNotify:
      window.mapped = false;
      // Hide clears the shown flag before this event is read, so a window the program hid is not
      // taken for a minimized one.
      if (window.shown) FollowIconic(window, atoms);
      break;
    case PropertyNotify:
      if (event.xproperty.atom == atoms.wmState || event.xproperty.atom == atoms.state) {
        FollowIconic(window, atoms);
      }
      break;
    case Expose:
      // The count tells how many exposures still follow: three uncovered rectangles come as 2, 1,
      // 0 and cost one repaint.
      if (event.xexpose.count == 0 && X11WindowVisible(window)) RepaintX11Window(window);
      break;
    case ConfigureNotify:
      // A move alone also comes as this event, and leaves the images and the back buffer where
      // they are.
      if (event.xconfigure.width != window.width || event.xconfigure.height != window.height) {
        // The images are made anew at the next frame; the back buffer
        // leaves them first.
        TakeFrameOutOfImages(window);
        window.width = event.xconfigure.width;
        window.height = event.xconfigure.height;
      }
      break;
    case ClientMessage:
      AnswerWindowManager(window, atoms, event.xclient);
      break;
    default:
      break;
  }
}
