/*
 * Makes the X window unmapped and gives it its properties before returning, so that they are in
 * place when the window is first mapped and the window manager looks at it. The client area's size
 * and the display must already be in the X11Window; the place, title, style and icon come from the
 * record. The title has its own function, which creation and later retitling share.
 */
#include "x11/window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "common/window_record.h"
#include "x11/atoms.h"
#include "x11/identity_colormap.h"
#include "x11/window_icon.h"
#include "x11/x11_window.h"

namespace {

// The structure mask brings the map, unmap and configure events, and the property mask the changes
// of iconic state. An event type handled in the event intake may need its mask here too, or the
// server does not send it.
constexpr long WindowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | EnterWindowMask | FocusChangeMask |
                              StructureNotifyMask | ExposureMask | PropertyChangeMask;

}  // namespace

bool CreateX11Window(X11Window& window, const WindowRecord& record, const X11Atoms& atoms,
                     Colormap* colormap) {
  Display* display = window.display;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.border_pixel = 0;
  attributes.event_mask = WindowEvents;
  unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask;
  if (visual->c_class == DirectColor) {
    *colormap = MakeIdentityColormap(display, visual);
    // The colormap has to be in the attributes and its bit in the mask before the window is made.
    // With other visuals *colormap keeps the value it had.
    attributes.colormap = *colormap;
    mask |= CWColormap;
  }
  window.window =
      XCreateWindow(display, DefaultRootWindow(display), record.left, record.top,
                    static_cast<unsigned>(window.width), static_cast<unsigned>(window.height), 0,
                    CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
  if (window.window == 0) return false;
  window.left = record.left;
  window.top = record.top;
  // A fixed size: the window manager offers no resizing.
  XSizeHints* size = XAllocSizeHints();
  XWMHints* hints = XAllocWMHints();
  XClassHint* kind = XAllocClassHint();
  // The X window exists by now, and the caller cleans up nothing after a false, so it is destroyed
  // here.
  if (size == nullptr || hints == nullptr || kind == nullptr) {
    XFree(size);
    XFree(hints);
    XFree(kind);
    DestroyX11Window(window);
    return false;
  }
  // Equal least and greatest sizes fix the size. USPosition marks the place as the user's choice,
  // which window managers tend to keep instead of choosing their own.
  size->flags = PMinSize | PMaxSize | USPosition;
  size->min_width = size->max_width = window.width;
  size->min_height = size->max_height = window.height;
  size->x = record.left;
  size->y = record.top;
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  // The desktop matches the window to its entry by WM_CLASS, whatever the
  // executable is called.
  char className[] = "motefield";
  kind->res_name = className;
  kind->res_class = className;
  // Also WM_CLIENT_MACHINE, the host's name.
  XSetWMProperties(display, window.window, nullptr, nullptr, nullptr, 0, size, hints, kind);
  XFree(size);
  XFree(hints);
  XFree(kind);
  SetX11WindowTitle(window, atoms, record.title);
  // Xlib reads 32-bit properties as an array of `long`, 8 bytes each on 64-bit Linux, so the
  // process id is widened before its address is passed.
  const long pid = getpid();
  XChangeProperty(display, window.window, atoms.pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XChangeProperty(display, window.window, atoms.windowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&atoms.normalType), 1);
  Atom protocols[] = {atoms.deleteWindow, atoms.ping};
  XSetWMProtocols(display, window.window, protocols, 2);
  if (record.style & WS_POPUP) {
    // Motif's hints, which window managers read: no decorations.
    const long motif[5] = {2, 0, 0, 0, 0};
    // The 2 says that the third field, the decorations, is set; its 0 asks for none.
    XChangeProperty(display, window.window, atoms.motifHints, atoms.motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
  }
  if (record.windowClass->icon != nullptr) SetX11WindowIcon(display, window.window);
  return true;
}

void DestroyX11Window(X11Window& window) {
  XDestroyWindow(window.display, window.window);
  // Zero marks the X window as gone. The request may still sit in Xlib's buffer, and callers flush
  // it.
  window.window = 0;
}

void SetX11WindowTitle(const X11Window& window, const X11Atoms& atoms, const std::string& title) {
  const auto* text = reinterpret_cast<const unsigned char*>(title.c_str());
  // The length counts bytes, not characters, and leaves out the ending null: a two-byte UTF-8
  // letter counts as 2.
  const int length = static_cast<int>(title.size());
  for (const Atom name : {XA_WM_NAME, XA_WM_ICON_NAME}) {
    XChangeProperty(window.display, window.window, name, atoms.utf8, 8, PropModeReplace, text,
                    length);
  }
  for (const Atom name : {atoms.name, atoms.iconName}) {
    XChangeProperty(window.display, window.window, name, atoms.utf8, 8, PropModeReplace, text,
                    length);
  }
}
