// What the program holds of its connection to a Wayland compositor: the
// globals it bound (each at the version its listeners are written for), the
// outputs, the seat's keyboard and pointer, and the one window record per
// window. Every listener on these objects is the program's own.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct libdecor;
struct libdecor_frame;
struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_cursor_theme;
struct wl_display;
struct wl_event_queue;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct WindowRecord;

struct WaylandOutput {
  wl_output* output = nullptr;
  uint32_t name = 0;
  int pendingScale = 1;  // announced, in force at the next done
  int scale = 1;
};

struct WaylandBuffer {
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;
  bool busy = false;  // committed and not yet released
};

// Two shared-memory buffers of one size and scale, taking turns.
struct WaylandBuffers {
  int width = 0;  // in buffer pixels
  int height = 0;
  int scale = 1;  // buffer pixels per surface unit, each way
  void* memory = nullptr;
  std::size_t bytes = 0;
  WaylandBuffer buffers[2];
  int shown = -1;       // holding the newest picture
  bool unsent = false;  // that picture is not committed yet (the frame callback is awaited)
  // The size and scale that could not be had (no memory for them): not
  // tried again, the buffers there are kept.
  int refusedWidth = 0;
  int refusedHeight = 0;
  int refusedScale = 0;
};

// A toplevel's configure, in force with the surface's configure after it.
struct WaylandPendingConfigure {
  int32_t width = 0;
  int32_t height = 0;
  bool floating = true;
};

struct WaylandWindow {
  WindowRecord* record = nullptr;
  wl_surface* surface = nullptr;
  // Our own toplevel, with the compositor's decorations where it draws them.
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  zxdg_toplevel_decoration_v1* decoration = nullptr;
  // libdecor's frame, where the compositor draws none.
  libdecor_frame* frame = nullptr;
  bool clientSide = false;    // the compositor asked for decorations of our own
  bool shown = false;         // ShowWindow asked for it, a toplevel is there
  bool configured = false;    // the first configure came and was acknowledged
  bool needsPicture = false;  // a configure acknowledged, no buffer since
  bool fullScreen = false;
  WaylandPendingConfigure pending;
  // The client area in surface units: the configured size, else the own one.
  int width = 0;
  int height = 0;
  std::vector<wl_output*> outputs;  // entered and not left
  WaylandBuffers buffers;
  // Asked with the last commit: done once the compositor would show another.
  wl_callback* frameCallback = nullptr;
  std::chrono::steady_clock::time_point frameAskedAt;
  zwp_idle_inhibitor_v1* inhibitor = nullptr;
};

struct WaylandKeyboard {
  wl_keyboard* keyboard = nullptr;
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
  bool rightAltIsAltGr = false;
  WaylandWindow* focus = nullptr;
  // Client-side repeat, from repeat_info: the key held and when it repeats.
  int32_t rate = 25;       // per second, 0: none
  int32_t delay = 600;     // ms
  uint32_t repeatKey = 0;  // evdev code + 1, 0: none
  int64_t nextRepeatMs = 0;
  // Left and right Alt held, as the keys went.
  bool leftAlt = false;
  bool rightAlt = false;
};

struct WaylandPointer {
  wl_pointer* pointer = nullptr;
  WaylandWindow* focus = nullptr;
  uint32_t enterSerial = 0;
  double x = 0;
  double y = 0;
  wl_cursor_theme* theme = nullptr;
  int themeScale = 0;
  wl_surface* cursor = nullptr;
};

struct WaylandSession {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  // The buffers' releases, read apart from every other event while a
  // frame waits for a buffer.
  wl_event_queue* bufferQueue = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wmBase = nullptr;
  wl_seat* seat = nullptr;
  uint32_t seatCapabilities = 0;
  bool seatAnswered = false;
  zxdg_decoration_manager_v1* decorationManager = nullptr;
  zwp_idle_inhibit_manager_v1* idleManager = nullptr;
  libdecor* decor = nullptr;
  std::vector<WaylandOutput> outputs;
  WaylandKeyboard keyboard;
  WaylandPointer pointer;
  std::vector<std::unique_ptr<WaylandWindow>> windows;
};

// The window the surface belongs to, or null.
WaylandWindow* WindowOfSurface(WaylandSession& session, wl_surface* surface);
