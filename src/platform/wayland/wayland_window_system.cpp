// Windows, events, frames and the screen hold on Wayland.
#include "wayland/wayland_window_system.h"

#include <wayland-client.h>

#include <algorithm>

#include "common/activation.h"
#include "common/event_translation.h"
#include "common/window_record.h"
#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "wayland/connection.h"
#include "wayland/input.h"
#include "wayland/outputs.h"
#include "wayland/presenter.h"
#include "wayland/toplevel.h"

namespace {

// Holds the one session and finds a window's Wayland side by its record on each call. Requests are
// queued by libwayland, so methods that change a window flush at their end instead of leaving them
// until the next read. What the compositor changes is noted by the listeners and acted on in
// Follow, after the events were read.
class WaylandWindowSystem final : public WindowSystem {
 public:
  WaylandWindowSystem() = default;
  ~WaylandWindowSystem() override { DisconnectWayland(session_); }
  WaylandWindowSystem(const WaylandWindowSystem&) = delete;
  WaylandWindowSystem& operator=(const WaylandWindowSystem&) = delete;

  bool Connect(std::string* why, bool* refused) {
    // Quiet only while connecting: success and failure both pass the second call, so later
    // messages are written again.
    QuietWaylandLog(true);
    const bool connected = ConnectWayland(session_, why, refused);
    QuietWaylandLog(false);
    return connected;
  }

  bool MakeWindow(WindowRecord& record, std::string* why) override {
    auto window = std::make_unique<WaylandWindow>();
    window->record = &record;
    // The buffers made below take their size from the window, so it needs the record's size before
    // any configure has come.
    window->width = record.width;
    window->height = record.height;
    window->surface = wl_compositor_create_surface(session_.compositor);
    FollowSurfaceOutputs(session_, *window);
    if (!PrepareWaylandBuffers(session_, *window, why)) {
      // The window is not in the session yet, so only the surface has to be destroyed by hand; the
      // unique_ptr frees the rest.
      wl_surface_destroy(window->surface);
      return false;
    }
    // From here on Of finds the window. Its surface has no role until Show makes a toplevel.
    session_.windows.push_back(std::move(window));
    FlushWayland(session_);
    return true;
  }

  void DropWindow(WindowRecord& record) override {
    WaylandWindow* window = Of(record);
    if (window == nullptr) return;
    // The order matters: the inhibitor and the toplevel go before the surface they belong to, the
    // buffers once HideToplevel has detached them, and the WaylandWindow last, since all the steps
    // before use it.
    EndInhibitor(*window);
    HideToplevel(session_, *window);
    // The keyboard and the pointer hold plain pointers to the window in focus, which would dangle
    // after the erase below.
    ForgetInputFocus(session_, *window);
    DropWaylandBuffers(window->buffers);
    wl_surface_destroy(window->surface);
    FlushWayland(session_);
    std::erase_if(session_.windows, [&](const auto& known) { return known.get() == window; });
  }

  bool Shown(const WindowRecord& record) override {
    const WaylandWindow* window = Of(record);
    return window != nullptr && window->shown;
  }

  bool Show(WindowRecord& record) override {
    WaylandWindow* window = Of(record);
    if (window == nullptr) return false;
    // A compositor maps a window only once it has a picture: the last one
    // presented, or black before the first, whether or not it is active.
    if (ShowToplevel(session_, *window)) RecommitLastPicture(session_, *window);
    // Reported even where no configure came in time: the window counts as shown, and Follow gives
    // it its picture once the configure arrives.
    TakeActivityChange(&record, record.activity, WindowChange::Shown);
    return true;
  }

  void Hide(WindowRecord& record) override {
    WaylandWindow* window = Of(record);
    // A window already hidden reports no second Hidden change.
    if (window == nullptr || !window->shown) return;
    HideToplevel(session_, *window);
    TakeActivityChange(&record, record.activity, WindowChange::Hidden);
  }

  void Retitle(WindowRecord& record) override {
    if (WaylandWindow* window = Of(record)) {
      RetitleToplevel(*window, record.title.c_str());
      FlushWayland(session_);
    }
  }

  HRESULT Present(WindowRecord& record, IDirect3DSurface9& surface) override {
    WaylandWindow* window = Of(record);
    // A frame for a hidden window is dropped as a success, so the program runs on. Before the
    // first configure is acknowledged no buffer may be attached; that holds again after a remake
    // through libdecor.
    if (window == nullptr || !window->shown || !window->configured) return D3D_OK;
    return PresentOnWayland(session_, *window, surface);
  }

  void Paint(WindowRecord& record, uint32_t color) override {
    WaylandWindow* window = Of(record);
    if (window != nullptr && window->shown && window->configured) {
      PaintOnWayland(session_, *window, color);
    }
  }

  // Boxes on Wayland are zenity's, which takes no owner.
  unsigned long BoxOwner(const WindowRecord&) override { return 0; }

  // The back buffer never lives in the buffers: each frame is copied.
  void BackBufferEnds(WindowRecord&, IDirect3DSurface9&) override {}

  // A tiled or full-screen window can differ from its record: one of 640 x 480 tiled at 800 x 600
  // reports 800 x 600.
  void ClientSize(WindowRecord& record, int* width, int* height) override {
    const WaylandWindow* window = Of(record);
    *width = window != nullptr ? window->width : record.width;
    *height = window != nullptr ? window->height : record.height;
  }

  void SetFullScreen(WindowRecord& record, bool fullScreen) override {
    if (WaylandWindow* window = Of(record)) {
      SetToplevelFullScreen(*window, fullScreen);
      FlushWayland(session_);
    }
  }

  // An idle inhibitor on the active window's surface.
  void HoldScreenOn(WindowRecord& record, bool hold) override {
    WaylandWindow* window = Of(record);
    if (window == nullptr) return;
    // Repeated calls change nothing: a second hold finds the inhibitor there, and a release
    // without one destroys nothing. Without the compositor's idle manager a hold is passed over.
    if (!hold) {
      EndInhibitor(*window);
    } else if (window->inhibitor == nullptr && session_.idleManager != nullptr) {
      window->inhibitor =
          zwp_idle_inhibit_manager_v1_create_inhibitor(session_.idleManager, window->surface);
    }
    FlushWayland(session_);
  }

  void TakeInEvents() override {
    ReadWaylandEvents(session_, 0);
    Follow();
  }

  void WaitForEvents(int timeoutMs) override {
    // A held key's repeats are made by the client and no event announces them, so the wait is
    // bounded by the next one due; at 25 per second that is every 40 ms.
    ReadWaylandEvents(session_, UntilNextRepeat(session_, timeoutMs));
    Follow();
  }

  bool CursorPosition(POINT* point) override {
    int32_t x = 0;
    int32_t y = 0;
    // Without a pointer position *point is left as it was.
    if (!PointerPosition(session_, &x, &y)) return false;
    *point = {x, y};
    return true;
  }

 private:
  // Compares addresses, so a record must not move while its window exists. Null for a record with
  // no window, which the callers check for.
  WaylandWindow* Of(const WindowRecord& record) {
    for (const auto& window : session_.windows) {
      if (window->record == &record) return window.get();
    }
    return nullptr;
  }

  static void EndInhibitor(WaylandWindow& window) {
    if (window.inhibitor != nullptr) zwp_idle_inhibitor_v1_destroy(window.inhibitor);
    window.inhibitor = nullptr;
  }

  // After the compositor's events: what they changed for each window that
  // makes no frame of its own now (inactive) is followed at once, and a
  // frame kept for the frame callback is committed once it came.
  void Follow() {
    for (const auto& window : session_.windows) {
      // Comes first because a remake clears configured: the test below then skips the window until
      // its new frame is configured.
      FollowDecorations(session_, *window);
      if (!window->shown || !window->configured) continue;
      // One or the other, so that a round commits a window's picture at most once. A picture owed
      // after a configure goes ahead of a kept frame, which has to wait for its callback.
      if (window->needsPicture || BuffersOutOfDate(session_, *window)) {
        RecommitLastPicture(session_, *window);
      } else {
        CommitUnsentPicture(session_, *window);
      }
    }
    // Runs whether or not events came, since repeats fall due by the clock.
    RepeatHeldKey(session_);
  }

  WaylandSession session_;
};

}  // namespace

std::unique_ptr<WindowSystem> StartWaylandWindowSystem(std::string* why, bool* refused) {
  auto system = std::make_unique<WaylandWindowSystem>();
  // On failure the destructor still runs DisconnectWayland, which therefore has to cope with a
  // session connected only in part.
  if (!system->Connect(why, refused)) return nullptr;
  return system;
}
