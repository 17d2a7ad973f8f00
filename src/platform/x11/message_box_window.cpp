// Error boxes on X: a small window of our own with the caption as its
// title, the text and an OK button, drawn with the server's core font (so
// that it reads also where fontconfig finds no font, the font's own error).
// Enter, Escape, Space, a click on OK and the close box end it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/window_system.h"

namespace {

// Runs one modal box from start to finish: ShowX11MessageBox opens a connection, measures the
// text, creates and describes the window, then handles events until one dismisses it. Drawing and
// click testing take the button's place from the same Box methods, so the two agree. The size is
// fixed before the window is created and not computed again. Errors that Xlib reports do not come
// back as return values: the two handlers leave the process.
constexpr int Margin = 16;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 26;
constexpr int MinimumWidth = 200;

// The box lives in a child process of its own: whatever goes wrong with its
// connection ends that process, which the program then takes for a box not
// shown.
int OnBoxConnectionLost(Display*) { _exit(1); }
// Requests are buffered, so the server's refusal of one arrives during some later call; leaving
// from here covers them wherever they surface.
int OnBoxError(Display*, XErrorEvent*) { _exit(1); }

// What measuring, drawing and click testing share. It has no destructor: the window, GC and font
// go when the connection closes. TextWidth and LineHeight need the font alone, while the button's
// place and Draw also need the final width and height.
struct Box {
  Display* display;
  Window window;
  GC gc;
  XFontStruct* font;
  std::vector<std::string> lines;
  int width;
  int height;
  unsigned long background;
  unsigned long foreground;

  int LineHeight() const { return font->ascent + font->descent; }
  int TextWidth(const std::string& line) const {
    return XTextWidth(font, line.c_str(), static_cast<int>(line.size()));
  }
  int ButtonLeft() const { return (width - ButtonWidth) / 2; }
  int ButtonTop() const { return height - Margin - ButtonHeight; }
  bool OnButton(int x, int y) const {
    return x >= ButtonLeft() && x < ButtonLeft() + ButtonWidth && y >= ButtonTop() &&
           y < ButtonTop() + ButtonHeight;
  }

  void Draw() const {
    XSetForeground(display, gc, foreground);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // XDrawString takes the baseline, not the top of the text, hence the added ascent.
      const int y = Margin + font->ascent + static_cast<int>(i) * LineHeight();
      XDrawString(display, window, gc, (width - TextWidth(lines[i])) / 2, y, lines[i].c_str(),
                  static_cast<int>(lines[i].size()));
    }
    // X outlines a rectangle one pixel wider and higher than asked, so 1 is taken off to stay
    // within the area OnButton tests.
    XDrawRectangle(display, window, gc, ButtonLeft(), ButtonTop(), ButtonWidth - 1,
                   ButtonHeight - 1);
    const char label[] = "OK";
    const int labelWidth = XTextWidth(font, label, 2);
    // Centres the label by its baseline: with ascent 11 and descent 2 it lies (26 + 11 - 2) / 2 =
    // 17 below the button's top, leaving 6 pixels above and 7 below.
    XDrawString(display, window, gc, ButtonLeft() + (ButtonWidth - labelWidth) / 2,
                ButtonTop() + (ButtonHeight + font->ascent - font->descent) / 2, label, 2);
    XFlush(display);
  }
};

// Splits at newlines, keeping blank lines inside the text but dropping those at its end:
// "a\n\nb\n" gives "a", "" and "b". Empty text still gives one empty line.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The comparison includes the size so that the piece after the last newline is taken too; that
  // piece sets start to size + 1, which ends the loop.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

Atom AtomNamed(Display* display, const char* name) { return XInternAtom(display, name, False); }

// Title, class, dialog type, owner, the close box's protocol and a fixed
// size, as a window manager expects of a dialog.
void Describe(const Box& box, const std::string& caption, unsigned long owner) {
  Display* display = box.display;
  // The title is set twice: as the older WM_NAME here, and below as the UTF-8 property that window
  // managers following EWMH read.
  XStoreName(display, box.window, caption.c_str());
  const auto* title = reinterpret_cast<const unsigned char*>(caption.c_str());
  const int titleLength = static_cast<int>(caption.size());
  XChangeProperty(display, box.window, AtomNamed(display, "_NET_WM_NAME"),
                  AtomNamed(display, "UTF8_STRING"), 8, PropModeReplace, title, titleLength);
  XClassHint classHint{const_cast<char*>("motefield"), const_cast<char*>("motefield")};
  XSetClassHint(display, box.window, &classHint);
  const Atom dialog = AtomNamed(display, "_NET_WM_WINDOW_TYPE_DIALOG");
  // Xlib reads format 32 data as an array of longs, even where a long has 64 bits; an Atom has
  // that size, so its address can be passed directly.
  XChangeProperty(display, box.window, AtomNamed(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
  if (owner != 0) XSetTransientForHint(display, box.window, static_cast<Window>(owner));
  Atom close = AtomNamed(display, "WM_DELETE_WINDOW");
  XSetWMProtocols(display, box.window, &close, 1);
  XSizeHints* size = XAllocSizeHints();
  if (size != nullptr) {
    size->flags = PMinSize | PMaxSize;
    // Equal minimum and maximum ask the window manager not to resize the box, whose layout is not
    // adapted to a new size.
    size->min_width = size->max_width = box.width;
    size->min_height = size->max_height = box.height;
    XSetWMNormalHints(display, box.window, size);
    XFree(size);
  }
  XWMHints* hints = XAllocWMHints();
  if (hints != nullptr) {
    hints->flags = InputHint;
    // Tells the window manager that the box wants keyboard input, so that it gives it the focus.
    hints->input = True;
    XSetWMHints(display, box.window, hints);
    XFree(hints);
  }
}

// Index 0 takes the key's symbol without modifiers, so Shift+Enter dismisses the box as Enter
// does.
bool Dismisses(XKeyEvent& key) {
  const KeySym symbol = XLookupKeysym(&key, 0);
  return symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_Escape || symbol == XK_space;
}

}  // namespace

bool X11DisplayReachable() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

// Blocks until the box is dismissed. False comes back only before the window exists; an X error or
// a lost connection later ends the process with status 1 instead. The handlers set here hold for
// the whole process.
bool ShowX11MessageBox(const std::string& caption, const std::string& text, unsigned long owner) {
  XSetIOErrorHandler(OnBoxConnectionLost);
  XSetErrorHandler(OnBoxError);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const int screen = DefaultScreen(display);
  XFontStruct* font = XLoadQueryFont(display, "fixed");
  if (font == nullptr) font = XQueryFont(display, XGContextFromGC(DefaultGC(display, screen)));
  if (font == nullptr) return false;
  Box box{display, 0, nullptr, font, LinesOf(text), 0, 0, 0xD9D9D9, BlackPixel(display, screen)};
  int textWidth = 0;
  for (const std::string& line : box.lines) textWidth = std::max(textWidth, box.TextWidth(line));
  // Text 300 pixels wide gives 332, text 100 wide gives the minimum of 200, and the screen's width
  // is the upper limit; lines are not wrapped.
  box.width =
      std::min(std::max(MinimumWidth, textWidth + 2 * Margin), DisplayWidth(display, screen));
  box.height = Margin + static_cast<int>(box.lines.size()) * box.LineHeight() + Margin +
               ButtonHeight + Margin;
  // Over the middle of the screen; a window manager places it over its owner.
  const int x = std::max(0, (DisplayWidth(display, screen) - box.width) / 2);
  // A box higher than the screen starts at 0, which keeps its first lines in view.
  const int y = std::max(0, (DisplayHeight(display, screen) - box.height) / 2);
  box.window = XCreateSimpleWindow(
      display, RootWindow(display, screen), x, y, static_cast<unsigned>(box.width),
      static_cast<unsigned>(box.height), 0, box.foreground, box.background);
  box.gc = XCreateGC(display, box.window, 0, nullptr);
  XSetFont(display, box.gc, font->fid);
  Describe(box, caption, owner);
  // Selected before mapping, or the first MapNotify and Expose could be missed. The close box's
  // ClientMessage needs no mask.
  XSelectInput(
      display, box.window,
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  XMapRaised(display, box.window);
  const Atom close = AtomNamed(display, "WM_DELETE_WINDOW");
  bool pressedOnButton = false;
  // A window manager following ICCCM owns the selection WM_S plus the screen number, such as
  // WM_S0; no owner is taken to mean that none is running.
  const std::string manager = "WM_S" + std::to_string(screen);
  Window focusBefore = None;
  int revertBefore = RevertToParent;
  for (bool done = false; !done;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case MapNotify:
        // Where no window manager hands out the focus, the box takes it,
        // and gives it back when it goes.
        if (XGetSelectionOwner(display, AtomNamed(display, manager.c_str())) == None) {
          // Done on MapNotify because focusing a window that is not yet viewable is an X error,
          // which would end the process.
          XGetInputFocus(display, &focusBefore, &revertBefore);
          XSetInputFocus(display, box.window, RevertToParent, CurrentTime);
        }
        break;
      case Expose:
        // The count tells how many Expose events of the same series follow; waiting for 0 draws
        // the whole box once.
        if (event.xexpose.count == 0) box.Draw();
        break;
      case KeyPress:
        done = Dismisses(event.xkey);
        break;
      case ButtonPress:
        // Remembers where the press began: OK counts when both press and release are on it, so
        // dragging off the button cancels the click.
        pressedOnButton =
            event.xbutton.button == Button1 && box.OnButton(event.xbutton.x, event.xbutton.y);
        break;
      case ButtonRelease:
        done = pressedOnButton && event.xbutton.button == Button1 &&
               box.OnButton(event.xbutton.x, event.xbutton.y);
        pressedOnButton = false;
        break;
      case ClientMessage:
        done = static_cast<Atom>(event.xclient.data.l[0]) == close;
        break;
      default:
        break;
    }
  }
  // Still None when the box did not take the focus itself. Closing the connection afterwards also
  // sends this request.
  if (focusBefore != None) XSetInputFocus(display, focusBefore, revertBefore, CurrentTime);
  XCloseDisplay(display);
  return true;
}
