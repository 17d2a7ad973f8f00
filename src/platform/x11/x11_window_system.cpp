// The X window system: one connection, a top-level window per program
// window, and the window's events turned into the program's messages,
// activation and input state, each concept in its own file beside this one.
#include <poll.h>

#include <memory>
#include <vector>

#include "common/activation.h"
#include "common/window_record.h"
#include "common/window_registry.h"
#include "common/window_system.h"
#include "x11/atoms.h"
#include "x11/density.h"
#include "x11/display.h"
#include "x11/events.h"
#include "x11/frame.h"
#include "x11/keyboard.h"
#include "x11/mouse.h"
#include "x11/pointer.h"
#include "x11/presenting.h"
#include "x11/request_time.h"
#include "x11/round_trip.h"
#include "x11/screen_saver.h"
#include "x11/shared_frames.h"
#include "x11/window_events.h"
#include "x11/window_manager_messages.h"
#include "x11/window_mapping.h"
#include "x11/window_properties.h"
#include "x11/x11_window.h"

namespace {

// The running X window system's connection, for the benchmarks' round trip.
Display* runningDisplay = nullptr;

// Owns the connection and the X11Window of each program window, and finds one from its record or
// from its X id. Calls from the program come in by record, events by X id; a call for a record
// with no X window does nothing or gives a plain default. Requests that need no answer are flushed
// at once, since Xlib would otherwise hold them in its buffer.
class X11WindowSystem final : public WindowSystem {
 public:
  explicit X11WindowSystem(Display* display) { Start(display); }
  ~X11WindowSystem() override {
    // Cleared before the connection closes, so that a round trip asked for later finds null and
    // not a closed display.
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
    // Errors are watched before the keyboard and the atoms start to use the connection.
    WatchX11Errors();
    keyboard_.Start(display_);
    atoms_ = InternX11Atoms(display_);
  }

  // The window joins the list last, when all its parts are made, so lookups do not find a
  // half-made one. A failure on the way undoes what was made before it and leaves the reason in
  // *why.
  bool MakeWindow(WindowRecord& record, std::string* why) override {
    auto window = std::make_unique<X11Window>();
    window->record = &record;
    window->display = display_;
    window->scale = X11DensityScale(display_);
    // On a high-density desktop the client area grows by the desktop's
    // scale; the program keeps seeing the size it asked for.
    window->width = record.width * window->scale;
    // At scale 2 a record of 640 by 480 gets a client area of 1280 by 960, and ClientSize divides
    // it back to 640 by 480.
    window->height = record.height * window->scale;
    if (!CreateX11Window(*window, record, atoms_, &colormap_)) {
      *why = "the X server could not make the window";
      return false;
    }
    // Null here is no failure: the converted image takes the frames then, which is why that one
    // must exist.
    window->shared = MakeX11SharedFrames(*window, window->scale);
    window->converted = MakeX11Frame(*window, why);
    if (window->converted == nullptr) {
      FreeX11SharedFrames(window->shared);
      DestroyX11Window(*window);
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
    // The order matters: the back buffer's pixels leave the images before these are freed, and the
    // images go before the X window they read. The list entry goes last, as it owns the X11Window
    // used until then.
    TakeFrameOutOfImages(*window);
    FreeX11Frame(window->converted);
    FreeX11SharedFrames(window->shared);
    NoteProgramWindow(window->window, false);
    DestroyX11Window(*window);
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
    // A window already shown skips the mapping and is just raised and activated again. After a
    // failed map nothing is marked as shown, so a later call tries again.
    if (!window->shown && !MapWindowOnX(display_, window->window)) return false;
    // The MapNotify is still in the queue. Marking the window now tells the activation at once,
    // and the event then finds the flag set and does not tell it again.
    MarkX11WindowShown(*window);
    // The window manager activates on request, with the server's time;
    // without one, the focus is taken directly.
    const Time now = ServerTimeOnX(display_, window->window);
    XRaiseWindow(display_, window->window);
    AskToActivate(*window, atoms_, now);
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
    // Cleared before the events are next taken in, so that the UnmapNotify this causes is not
    // followed up as minimizing.
    window->shown = false;
    TakeActivityChange(&record, record.activity, WindowChange::Hidden);
  }

  void Retitle(WindowRecord& record) override {
    if (X11Window* window = Of(record)) {
      SetX11WindowTitle(*window, atoms_, record.title);
      XFlush(display_);
    }
  }

  HRESULT Present(WindowRecord& record, IDirect3DSurface9& surface) override {
    X11Window* window = Of(record);
    // Without an X window there is nowhere to show the frame, and that counts as success.
    return window != nullptr ? PresentOnX11Window(*window, surface) : D3D_OK;
  }

  void Paint(WindowRecord& record, uint32_t color) override {
    if (X11Window* window = Of(record)) PaintX11Window(*window, color);
  }

  void BackBufferEnds(WindowRecord& record, IDirect3DSurface9& backBuffer) override {
    X11Window* window = Of(record);
    // Another surface may be the one in the images; its pixels stay there when this back buffer
    // ends.
    if (window != nullptr && window->frameInImages == &backBuffer) TakeFrameOutOfImages(*window);
  }

  void ClientSize(WindowRecord& record, int* width, int* height) override {
    const X11Window* window = Of(record);
    *width = window != nullptr ? window->width / window->scale : record.width;
    *height = window != nullptr ? window->height / window->scale : record.height;
  }

  void SetFullScreen(WindowRecord& record, bool fullScreen) override {
    X11Window* window = Of(record);
    if (window == nullptr) return;
    AskForFullScreen(*window, atoms_, fullScreen);
    XFlush(display_);
  }

  void HoldScreenOn(WindowRecord&, bool hold) override { HoldX11ScreenSaver(display_, hold); }

  void TakeInEvents() override {
    // XPending also flushes the requests and reads what has arrived, so the loop ends when nothing
    // more is at hand, without waiting.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Take(event);
    }
  }

  void WaitForEvents(int timeoutMs) override {
    XFlush(display_);
    // An earlier reply may have brought events into Xlib's own queue, where the socket no longer
    // shows them. Polling without this check could sleep through the timeout with events at hand.
    if (XPending(display_) == 0) {
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      // A timeout or a signal ends the wait too; the intake below then simply finds no events.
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
    // Both positions are asked for: on the screen, and within the window. Their difference is the
    // window's corner, which stays in device pixels while the part inside shrinks. At scale 2,
    // with the pointer at 500 on the screen and 200 in the window, the corner is 300, and the 200
    // shrunk to 100 gives 400.
    if (!X11PointerOnScreen(display_, asked, &x, &y, &inX, &inY)) return false;
    if (window == nullptr || window->scale == 1) {
      *point = {x, y};
    } else {
      *point = {x - inX + ShrunkToProgramPixels(inX, window->scale),
                y - inY + ShrunkToProgramPixels(inY, window->scale)};
    }
    return true;
  }

 private:
  // Records are matched by address, so a record must stay where it is from MakeWindow to
  // DropWindow.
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

  void Take(XEvent& event) {
    // Sees each event first, including those for windows not in the list, which go no further than
    // this function.
    TakeX11Event(event);
    // A changed keyboard layout concerns the whole client and not one window: Xlib's stored key
    // tables are renewed, and no window hears of it.
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      return;
    }
    if (X11Window* window = OfXWindow(event.xany.window)) {
      TakeX11WindowEvent(*window, event, atoms_, keyboard_);
    }
  }

  Display* display_ = nullptr;
  X11Atoms atoms_{};
  // Set when a window is made on a DirectColor screen, else zero.
  Colormap colormap_ = 0;
  X11Keyboard keyboard_;
  // Each window has its own allocation, so pointers to it stay good when the list grows or another
  // window is dropped.
  std::vector<std::unique_ptr<X11Window>> windows_;
};

}  // namespace

// From here the window system owns the display and closes it at its end.
std::unique_ptr<WindowSystem> StartX11WindowSystem(std::string* why) {
  Display* display = ConnectX11(why);
  if (display == nullptr) return nullptr;
  return std::make_unique<X11WindowSystem>(display);
}

void RoundTripToX11Server() {
  // XSync returns once the server has worked through the requests sent so far. False keeps the
  // events that arrive meanwhile in the queue for the next intake.
  if (runningDisplay != nullptr) XSync(runningDisplay, False);
}
