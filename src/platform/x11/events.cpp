#include "x11/events.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool rightAltIsAltGr = false;
std::vector<Window> programWindows;
XErrorHandler previousErrorHandler = nullptr;

bool IsProgramWindow(Window window) {
  return window != 0 &&
         std::find(programWindows.begin(), programWindows.end(), window) != programWindows.end();
}

// Nothing of the program can go on without its window: exit handlers would
// only meet more errors about it.
[[noreturn]] void EndForLostWindow() {
  static const char message[] = "The window was destroyed by another program.\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}

// Any other error on the program's requests leaves it showing what it
// cannot vouch for. Xlib's own handler would call exit, whose handlers then
// release the windows from inside this handler and wait on the server for
// ever: one line here instead, and out at once.
[[noreturn]] void EndForXError(Display* display, const XErrorEvent& error) {
  char name[128] = "";
  XGetErrorText(display, error.error_code, name, sizeof name);
  char line[320];
  const int length = std::snprintf(
      line, sizeof line,
      "The X server refused a request of the program (%s, error %d on request %d.%d); it cannot "
      "go on.\n",
      name, error.error_code, error.request_code, error.minor_code);
  const auto size = static_cast<std::size_t>(std::clamp(length, 0, int{sizeof line} - 1));
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, size);
  _exit(1);
}

int OnXError(Display* display, XErrorEvent* error) {
  const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (aboutWindow && IsProgramWindow(error->resourceid)) EndForLostWindow();
  EndForXError(display, *error);
}

// Where no client owns the screen's window-manager selection, nobody moves
// the focus on a click: the window takes it.
void FocusOnClickWithoutManager(XButtonEvent& click) {
  const std::string selection =
      "WM_S" + std::to_string(XScreenNumberOfScreen(XDefaultScreenOfDisplay(click.display)));
  const Atom manager = XInternAtom(click.display, selection.c_str(), False);
  if (XGetSelectionOwner(click.display, manager) != None) return;
  if (!IsProgramWindow(click.window)) return;
  XRaiseWindow(click.display, click.window);
  XSetInputFocus(click.display, click.window, RevertToParent, click.time);
}

}  // namespace

void NoteProgramWindow(Window window, bool live) {
  std::erase(programWindows, window);
  if (live) programWindows.push_back(window);
}

void WatchX11Errors() { previousErrorHandler = XSetErrorHandler(OnXError); }

void StopWatchingX11Errors() {
  XSetErrorHandler(previousErrorHandler);
  previousErrorHandler = nullptr;
}

void TakeX11Event(XEvent& x) {
  switch (x.type) {
    case DestroyNotify:
      if (IsProgramWindow(x.xdestroywindow.window)) EndForLostWindow();
      break;
    case KeyPress: {
      const KeySym symbol = XLookupKeysym(&x.xkey, 0);
      if (symbol == XK_ISO_Level3_Shift) rightAltIsAltGr = true;
      if (symbol == XK_Alt_R) rightAltIsAltGr = false;
      break;
    }
    case ButtonPress:
      FocusOnClickWithoutManager(x.xbutton);
      break;
    default:
      break;
  }
}

bool RightAltIsAltGr() { return rightAltIsAltGr; }
