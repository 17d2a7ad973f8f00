// Windows, events, frames and the screen hold on X, through Xlib: one
// connection, a top-level window per program window with the properties
// window managers and task bars read, and the window's events turned into
// the program's messages, activation and input state.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <vector>

#include "common/activation.h"
#include "common/evdev_keys.h"
#include "common/event_translation.h"
#include "common/input_state.h"
#include "common/memory_surface.h"
#include "common/message_queue.h"
#include "common/window_record.h"
#include "common/window_registry.h"
#include "common/window_system.h"
#include "x11/density.h"
#include "x11/display.h"
#include "x11/events.h"
#include "x11/frame.h"
#include "x11/pointer.h"
#include "x11/request_time.h"
#include "x11/round_trip.h"
#include "x11/screen_saver.h"
#include "x11/shared_frames.h"
#include "x11/window_icon.h"
#include "x11/window_mapping.h"
#include "x11/x11_window.h"

namespace {

// The wheel moves this much per notch in the mouse state, as on the original.
constexpr int32_t WheelStep = 120;
// X numbers a key as its Linux input code plus this.
constexpr unsigned EvdevOffset = 8;
// Linux input codes of the modifier keys whose state the strokes carry.
constexpr unsigned LeftCtrl = 29;
constexpr unsigned LeftShift = 42;
constexpr unsigned RightShift = 54;
constexpr unsigned LeftAlt = 56;
constexpr unsigned RightCtrl = 97;
constexpr unsigned RightAlt = 100;

constexpr long WindowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | EnterWindowMask | FocusChangeMask |
                              StructureNotifyMask | ExposureMask | PropertyChangeMask;

// Rounded towards minus infinity: left of or above the corner the first
// `scale` device pixels are the program's pixel -1, as on the other side
// the first ones are its pixel 0.
int Shrunk(int offset, int scale) {
  const int quotient = offset / scale;
  return quotient * scale > offset ? quotient - 1 : quotient;
}

// The layout's character for a key symbol: Latin-1 symbols are their
// characters, Unicode ones carry theirs; 0 for the rest.
uint32_t CharacterOf(KeySym symbol) {
  if (symbol >= 0x20 && symbol <= 0xFF) return static_cast<uint32_t>(symbol);
  if ((symbol & 0xFF000000UL) == 0x01000000UL) return static_cast<uint32_t>(symbol & 0xFFFFFF);
  return 0;
}

// The running X window system's connection, for the benchmarks' round trip.
Display* runningDisplay = nullptr;

struct Atoms {
  Atom deleteWindow;
  Atom protocols;
  Atom ping;
  Atom name;
  Atom iconName;
  Atom utf8;
  Atom pid;
  Atom windowType;
  Atom normalType;
  Atom motifHints;
  Atom state;
  Atom hidden;
  Atom fullScreen;
  Atom wmState;
  Atom activeWindow;
};

// The display DISPLAY names, or null with the reason in *why. Nothing of
// the window system is made before the display is known to serve it: the
// sanitizer build's type checks on it need descriptors of their own.
Display* ConnectX11(std::string* why) {
  EndOnLostDisplay();
  errno = 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    *why = XOpenFailure(errno);
    return nullptr;
  }
  // The frames' memory handed to the server and an error box's own
  // connection each need a descriptor beside this one: a process at its
  // limit stops here, with the limit named, and the box can still show.
  const int spare = dup(ConnectionNumber(display));
  if (spare < 0) {
    *why = XUseFailure(errno);
    XCloseDisplay(display);
    return nullptr;
  }
  close(spare);
  return display;
}

class X11WindowSystem final : public WindowSystem {
 public:
  explicit X11WindowSystem(Display* display) { Start(display); }
  ~X11WindowSystem() override {
    runningDisplay = nullptr;
    StopWatchingX11Errors();
    XCloseDisplay(display_);
  }
  X11WindowSystem(const X11WindowSystem&) = delete;
  X11WindowSystem& operator=(const X11WindowSystem&) = delete;

  // A display that ConnectX11 opened.
  void Start(Display* display) {
    display_ = display;
    runningDisplay = display;
    WatchX11Errors();
    // Held keys repeat as presses alone, without a release before each.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display_, True, &detectable);
    const char* names[] = {"WM_DELETE_WINDOW",
                           "WM_PROTOCOLS",
                           "_NET_WM_PING",
                           "_NET_WM_NAME",
                           "_NET_WM_ICON_NAME",
                           "UTF8_STRING",
                           "_NET_WM_PID",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_MOTIF_WM_HINTS",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_FULLSCREEN",
                           "WM_STATE",
                           "_NET_ACTIVE_WINDOW"};
    Atom atoms[std::size(names)];
    XInternAtoms(display_, const_cast<char**>(names), static_cast<int>(std::size(names)), False,
                 atoms);
    atoms_ = {atoms[0], atoms[1], atoms[2],  atoms[3],  atoms[4],  atoms[5],  atoms[6], atoms[7],
              atoms[8], atoms[9], atoms[10], atoms[11], atoms[12], atoms[13], atoms[14]};
    numLockMask_ = XkbKeysymToModifiers(display_, XK_Num_Lock);
  }

  bool MakeWindow(WindowRecord& record, std::string* why) override {
    auto window = std::make_unique<X11Window>();
    window->record = &record;
    window->display = display_;
    window->scale = X11DensityScale(display_);
    // On a high-density desktop the client area grows by the desktop's
    // scale; the program keeps seeing the size it asked for.
    window->width = record.width * window->scale;
    window->height = record.height * window->scale;
    if (!CreateXWindow(*window, record)) {
      *why = "the X server could not make the window";
      return false;
    }
    window->shared = MakeX11SharedFrames(*window, window->scale);
    window->converted = MakeX11Frame(*window, why);
    if (window->converted == nullptr) {
      FreeX11SharedFrames(window->shared);
      DestroyXWindow(*window);
      return false;
    }
    NoteProgramWindow(window->window, true);
    windows_.push_back(std::move(window));
    XFlush(display_);
    return true;
  }

  void DropWindow(WindowRecord& record) override {
    X11Window* window = Of(record);
    if (window == nullptr) return;
    TakeFrameOut(*window);
    FreeX11Frame(window->converted);
    FreeX11SharedFrames(window->shared);
    NoteProgramWindow(window->window, false);
    DestroyXWindow(*window);
    XFlush(display_);
    std::erase_if(windows_, [&](const auto& known) { return known.get() == window; });
  }

  bool Shown(const WindowRecord& record) override {
    const X11Window* window = Of(record);
    return window != nullptr && window->shown;
  }

  bool Show(WindowRecord& record) override {
    X11Window* window = Of(record);
    if (window == nullptr) return false;
    if (!window->shown && !MapWindowOnX(display_, window->window)) return false;
    MarkShown(*window);
    // The window manager activates on request, with the server's time;
    // without one, the focus is taken directly.
    const Time now = ServerTimeOnX(display_, window->window);
    XRaiseWindow(display_, window->window);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window->window;
    request.xclient.message_type = atoms_.activeWindow;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // from an application
    request.xclient.data.l[1] = static_cast<long>(now);
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &request);
    XSetInputFocus(display_, window->window, RevertToNone, now);
    // ShowWindow returns once the server has taken the requests, as it does
    // once the window is mapped.
    XSync(display_, False);
    return true;
  }

  void Hide(WindowRecord& record) override {
    X11Window* window = Of(record);
    if (window == nullptr || !window->shown) return;
    XWithdrawWindow(display_, window->window, DefaultScreen(display_));
    XFlush(display_);
    window->shown = false;
    TakeActivityChange(&record, record.activity, WindowChange::Hidden);
  }

  void Retitle(WindowRecord& record) override {
    if (X11Window* window = Of(record)) {
      SetTitle(*window, record.title);
      XFlush(display_);
    }
  }

  HRESULT Present(WindowRecord& record, IDirect3DSurface9& surface) override {
    X11Window* window = Of(record);
    if (window == nullptr || !Visible(*window)) return D3D_OK;
    if (window->shared != nullptr) {
      if (window->frameInImages != &surface) TakeFrameOut(*window);
      if (FitSharedFrames(*window->shared, surface)) {
        PutSharedFrame(*window->shared, surface);
        window->frameInImages = &surface;
        return D3D_OK;
      }
      TakeFrameOut(*window);
      ForgetSharedFrame(*window->shared);
    }
    PutX11Frame(*window->converted, surface.Pixels(), surface.Pitch(),
                static_cast<int>(surface.Width()), static_cast<int>(surface.Height()));
    return D3D_OK;
  }

  void Paint(WindowRecord& record, uint32_t color) override {
    X11Window* window = Of(record);
    if (window == nullptr) return;
    TakeFrameOut(*window);
    if (window->shared != nullptr) {
      if (PaintSharedFrame(*window->shared, color)) return;
      ForgetSharedFrame(*window->shared);
    }
    PaintX11Frame(*window->converted, color);
  }

  void BackBufferEnds(WindowRecord& record, IDirect3DSurface9& backBuffer) override {
    X11Window* window = Of(record);
    if (window != nullptr && window->frameInImages == &backBuffer) TakeFrameOut(*window);
  }

  void ClientSize(WindowRecord& record, int* width, int* height) override {
    const X11Window* window = Of(record);
    *width = window != nullptr ? window->width / window->scale : record.width;
    *height = window != nullptr ? window->height / window->scale : record.height;
  }

  void SetFullScreen(WindowRecord& record, bool fullScreen) override {
    X11Window* window = Of(record);
    if (window == nullptr) return;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window->window;
    request.xclient.message_type = atoms_.state;
    request.xclient.format = 32;
    request.xclient.data.l[0] = fullScreen ? 1 : 0;  // add or remove
    request.xclient.data.l[1] = static_cast<long>(atoms_.fullScreen);
    request.xclient.data.l[3] = 1;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &request);
    XFlush(display_);
  }

  void HoldScreenOn(WindowRecord&, bool hold) override { HoldX11ScreenSaver(display_, hold); }

  void TakeInEvents() override {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Take(event);
    }
  }

  void WaitForEvents(int timeoutMs) override {
    XFlush(display_);
    if (XPending(display_) == 0) {
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, timeoutMs);
    }
    TakeInEvents();
  }

  unsigned long BoxOwner(const WindowRecord& record) override {
    const X11Window* window = Of(record);
    return window != nullptr ? window->window : 0;
  }

  bool CursorPosition(POINT* point) override {
    // The scale is the desktop's, the same for every window: the oldest
    // one's window gives the corner the pixels shrink towards.
    const WindowRecord* record = LiveWindow(MainWindow());
    const X11Window* window = record != nullptr ? Of(*record) : nullptr;
    const Window asked = window != nullptr ? window->window : DefaultRootWindow(display_);
    int x = 0;
    int y = 0;
    int inX = 0;
    int inY = 0;
    if (!X11PointerOnScreen(display_, asked, &x, &y, &inX, &inY)) return false;
    if (window == nullptr || window->scale == 1) {
      *point = {x, y};
    } else {
      *point = {x - inX + Shrunk(inX, window->scale), y - inY + Shrunk(inY, window->scale)};
    }
    return true;
  }

 private:
  X11Window* Of(const WindowRecord& record) const {
    for (const auto& window : windows_) {
      if (window->record == &record) return window.get();
    }
    return nullptr;
  }

  X11Window* OfXWindow(Window xWindow) const {
    for (const auto& window : windows_) {
      if (window->window == xWindow) return window.get();
    }
    return nullptr;
  }

  static bool Visible(const X11Window& window) { return window.shown && !window.minimized; }

  static void TakeFrameOut(X11Window& window) {
    if (window.frameInImages == nullptr) return;
    MoveSurfacePixels(*window.frameInImages, nullptr);
    window.frameInImages = nullptr;
  }

  // A DirectColor screen's colormap that maps every value to itself, so
  // that the window takes pixels as a TrueColor one does.
  Colormap IdentityColormap(Visual* visual) {
    const Colormap colormap =
        XCreateColormap(display_, DefaultRootWindow(display_), visual, AllocAll);
    const int entries = visual->map_entries;
    std::vector<XColor> colors(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
      const auto level = static_cast<unsigned short>(entries > 1 ? i * 65535 / (entries - 1) : 0);
      const auto shift = [](unsigned long mask) { return std::countr_zero(mask); };
      XColor& color = colors[static_cast<std::size_t>(i)];
      color.pixel =
          (static_cast<unsigned long>(i) << shift(visual->red_mask) & visual->red_mask) |
          (static_cast<unsigned long>(i) << shift(visual->green_mask) & visual->green_mask) |
          (static_cast<unsigned long>(i) << shift(visual->blue_mask) & visual->blue_mask);
      color.red = color.green = color.blue = level;
      color.flags = DoRed | DoGreen | DoBlue;
    }
    XStoreColors(display_, colormap, colors.data(), entries);
    return colormap;
  }

  bool CreateXWindow(X11Window& window, const WindowRecord& record) {
    const int screen = DefaultScreen(display_);
    Visual* visual = DefaultVisual(display_, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display_, screen);
    attributes.border_pixel = 0;
    attributes.event_mask = WindowEvents;
    unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask;
    if (visual->c_class == DirectColor) {
      colormap_ = IdentityColormap(visual);
      attributes.colormap = colormap_;
      mask |= CWColormap;
    }
    window.window =
        XCreateWindow(display_, DefaultRootWindow(display_), record.left, record.top,
                      static_cast<unsigned>(window.width), static_cast<unsigned>(window.height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    if (window.window == 0) return false;
    window.left = record.left;
    window.top = record.top;
    // A fixed size: the window manager offers no resizing.
    XSizeHints* size = XAllocSizeHints();
    XWMHints* hints = XAllocWMHints();
    XClassHint* kind = XAllocClassHint();
    if (size == nullptr || hints == nullptr || kind == nullptr) {
      XFree(size);
      XFree(hints);
      XFree(kind);
      DestroyXWindow(window);
      return false;
    }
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
    XSetWMProperties(display_, window.window, nullptr, nullptr, nullptr, 0, size, hints, kind);
    XFree(size);
    XFree(hints);
    XFree(kind);
    SetTitle(window, record.title);
    const long pid = getpid();
    XChangeProperty(display_, window.window, atoms_.pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(display_, window.window, atoms_.windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms_.normalType), 1);
    Atom protocols[] = {atoms_.deleteWindow, atoms_.ping};
    XSetWMProtocols(display_, window.window, protocols, 2);
    if (record.style & WS_POPUP) {
      // Motif's hints, which window managers read: no decorations.
      const long motif[5] = {2, 0, 0, 0, 0};
      XChangeProperty(display_, window.window, atoms_.motifHints, atoms_.motifHints, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(motif), 5);
    }
    if (record.windowClass->icon != nullptr) SetX11WindowIcon(display_, window.window);
    return true;
  }

  void DestroyXWindow(X11Window& window) {
    XDestroyWindow(display_, window.window);
    window.window = 0;
  }

  void SetTitle(X11Window& window, const std::string& title) {
    const auto* text = reinterpret_cast<const unsigned char*>(title.c_str());
    const int length = static_cast<int>(title.size());
    for (const Atom name : {XA_WM_NAME, XA_WM_ICON_NAME}) {
      XChangeProperty(display_, window.window, name, atoms_.utf8, 8, PropModeReplace, text, length);
    }
    for (const Atom name : {atoms_.name, atoms_.iconName}) {
      XChangeProperty(display_, window.window, name, atoms_.utf8, 8, PropModeReplace, text, length);
    }
  }

  void MarkShown(X11Window& window) {
    if (window.shown) return;
    window.shown = true;
    TakeActivityChange(window.record, window.record->activity, WindowChange::Shown);
  }

  void Change(X11Window& window, WindowChange change) {
    TakeActivityChange(window.record, window.record->activity, change);
  }

  // Iconic by the window manager's word: WM_STATE or _NET_WM_STATE.
  bool Iconic(const X11Window& window) {
    bool iconic = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window.window, atoms_.wmState, 0, 2, False, atoms_.wmState,
                           &type, &format, &count, &left, &data) == Success &&
        data != nullptr) {
      if (format == 32 && count >= 1) {
        iconic = reinterpret_cast<const long*>(data)[0] == IconicState;
      }
      XFree(data);
    }
    data = nullptr;
    if (XGetWindowProperty(display_, window.window, atoms_.state, 0, 64, False, XA_ATOM, &type,
                           &format, &count, &left, &data) == Success &&
        data != nullptr) {
      if (format == 32) {
        const auto* states = reinterpret_cast<const Atom*>(data);
        iconic = iconic || std::find(states, states + count, atoms_.hidden) != states + count;
      }
      XFree(data);
    }
    return iconic;
  }

  void FollowIconic(X11Window& window) {
    const bool iconic = Iconic(window);
    if (iconic == window.minimized) return;
    window.minimized = iconic;
    Change(window, iconic ? WindowChange::Minimized : WindowChange::Restored);
  }

  void PassKey(X11Window* window, unsigned code, unsigned state, bool pressed, bool repeat) {
    const unsigned evdev = code >= EvdevOffset ? code - EvdevOffset : 0;
    if (evdev == LeftAlt) leftAlt_ = pressed;
    if (evdev == RightAlt) rightAlt_ = pressed;
    if (evdev == LeftCtrl || evdev == RightCtrl) ctrl_[evdev == RightCtrl] = pressed;
    if (evdev == LeftShift || evdev == RightShift) shift_[evdev == RightShift] = pressed;
    const KeySym symbol =
        XkbKeycodeToKeysym(display_, static_cast<KeyCode>(code), XkbGroupForCoreState(state), 0);
    // Right Alt that the layout uses as AltGr is Ctrl+Alt, as on the
    // original: a key pressed with it is an ordinary key, not a system key.
    const bool altGr = rightAlt_ && RightAltIsAltGr();
    const KeyStroke stroke{UsageOfEvdevCode(evdev),
                           CharacterOf(symbol),
                           pressed,
                           repeat,
                           leftAlt_ || rightAlt_,
                           ctrl_[0] || ctrl_[1] || altGr,
                           shift_[0] || shift_[1],
                           (state & numLockMask_) != 0};
    const KeyMessage translated = TranslateKey(stroke);
    if (translated.directInputKey != 0) {
      SharedInput().keys[translated.directInputKey] = pressed ? 0x80 : 0x00;
    }
    if (window != nullptr && translated.message != WM_NULL) {
      PostToQueue(window->record, translated.message, translated.virtualKey, translated.lParam);
    }
  }

  void TakeKey(X11Window* window, const XKeyEvent& key) {
    const bool pressed = key.type == KeyPress;
    const unsigned code = key.keycode & 0xFF;
    const bool repeat = pressed && down_[code];
    down_[code] = pressed;
    PassKey(window, code, key.state, pressed, repeat);
  }

  // Keys held when the focus goes are released, as the keyboard is no
  // longer the window's.
  void ReleaseHeldKeys(X11Window* window) {
    for (unsigned code = 0; code < down_.size(); ++code) {
      if (!down_[code]) continue;
      down_[code] = false;
      PassKey(window, code, 0, false, false);
    }
  }

  static int ButtonIndex(unsigned button) {
    switch (button) {
      case Button1:
        return 0;
      case Button3:
        return 1;
      case Button2:
        return 2;
      case 8:  // the first side button
        return 3;
      default:
        return -1;
    }
  }

  void TakeButton(const XButtonEvent& button) {
    const bool pressed = button.type == ButtonPress;
    if (button.button == Button4 || button.button == Button5) {
      if (pressed) SharedInput().wheel += (button.button == Button4 ? 1 : -1) * WheelStep;
      return;
    }
    const int index = ButtonIndex(button.button);
    if (index >= 0) SharedInput().buttons[index] = pressed ? 0x80 : 0;
  }

  void TakePointer(X11Window& window, int x, int y, int rootX, int rootY, bool moved) {
    if (moved && window.pointerKnown) {
      InputState& input = SharedInput();
      input.moveX += x - window.pointerX;
      input.moveY += y - window.pointerY;
    }
    window.pointerKnown = true;
    window.pointerX = x;
    window.pointerY = y;
    const int left = rootX - x;
    const int top = rootY - y;
    NoteCursor({left + Shrunk(x, window.scale), top + Shrunk(y, window.scale)});
  }

  void Answer(X11Window& window, XClientMessageEvent& message) {
    if (message.message_type != atoms_.protocols || message.format != 32) return;
    const auto protocol = static_cast<Atom>(message.data.l[0]);
    if (protocol == atoms_.deleteWindow) {
      PostCloseOnce(window.record);
    } else if (protocol == atoms_.ping) {
      // The window manager asks whether the program still answers.
      XEvent reply{};
      reply.xclient = message;
      reply.xclient.window = DefaultRootWindow(display_);
      XSendEvent(display_, DefaultRootWindow(display_), False,
                 SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    }
  }

  // Focus moving within the window, or for a grab, is no change of focus.
  static bool FocusChanges(const XFocusChangeEvent& focus) {
    return focus.mode != NotifyGrab && focus.mode != NotifyUngrab &&
           focus.detail != NotifyInferior && focus.detail != NotifyPointer;
  }

  void Take(XEvent& event) {
    TakeX11Event(event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      return;
    }
    X11Window* window = OfXWindow(event.xany.window);
    if (window == nullptr) return;
    switch (event.type) {
      case KeyPress:
      case KeyRelease:
        TakeKey(window, event.xkey);
        break;
      case ButtonPress:
      case ButtonRelease:
        TakeButton(event.xbutton);
        break;
      case MotionNotify:
        TakePointer(*window, event.xmotion.x, event.xmotion.y, event.xmotion.x_root,
                    event.xmotion.y_root, true);
        break;
      case EnterNotify:
        TakePointer(*window, event.xcrossing.x, event.xcrossing.y, event.xcrossing.x_root,
                    event.xcrossing.y_root, false);
        break;
      case FocusIn:
        if (FocusChanges(event.xfocus)) Change(*window, WindowChange::FocusGained);
        break;
      case FocusOut:
        if (!FocusChanges(event.xfocus)) break;
        ReleaseHeldKeys(window);
        leftAlt_ = rightAlt_ = false;
        Change(*window, WindowChange::FocusLost);
        break;
      case MapNotify:
        window->mapped = true;
        MarkShown(*window);
        FollowIconic(*window);
        break;
      case UnmapNotify:
        window->mapped = false;
        if (window->shown) FollowIconic(*window);
        break;
      case PropertyNotify:
        if (event.xproperty.atom == atoms_.wmState || event.xproperty.atom == atoms_.state) {
          FollowIconic(*window);
        }
        break;
      case Expose:
        if (event.xexpose.count == 0 && Visible(*window)) Repaint(*window);
        break;
      case ConfigureNotify:
        if (event.xconfigure.width != window->width || event.xconfigure.height != window->height) {
          // The images are made anew at the next frame; the back buffer
          // leaves them first.
          TakeFrameOut(*window);
          window->width = event.xconfigure.width;
          window->height = event.xconfigure.height;
        }
        break;
      case ClientMessage:
        Answer(*window, event.xclient);
        break;
      default:
        break;
    }
  }

  static void Repaint(X11Window& window) {
    if (window.shared == nullptr || !RepaintSharedFrame(*window.shared)) {
      RepaintX11Frame(*window.converted);
    }
  }

  Display* display_ = nullptr;
  Atoms atoms_{};
  Colormap colormap_ = 0;
  unsigned numLockMask_ = 0;
  std::vector<std::unique_ptr<X11Window>> windows_;
  std::bitset<256> down_;
  bool leftAlt_ = false;
  bool rightAlt_ = false;
  bool ctrl_[2] = {false, false};
  bool shift_[2] = {false, false};
};

}  // namespace

std::unique_ptr<WindowSystem> StartX11WindowSystem(std::string* why) {
  Display* display = ConnectX11(why);
  if (display == nullptr) return nullptr;
  return std::make_unique<X11WindowSystem>(display);
}

void RoundTripToX11Server() {
  if (runningDisplay != nullptr) XSync(runningDisplay, False);
}
