// xdg-shell, xdg-decoration and libdecor for the window's toplevel.
#include "wayland/toplevel.h"

#include <libdecor.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>

#include "common/message_queue.h"
#include "common/window_record.h"
#include "wayland/connection.h"
#include "wayland/presenter.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

constexpr const char* kAppId = "motefield";
// How long ShowWindow waits for the first configure.
constexpr int kConfigureWaitMs = 5000;

// The listeners below get the WaylandWindow itself as user data, so it must keep its address while
// its toplevel or frame lives. The session holds each window through a unique_ptr, so growth of
// the vector does not move it.
WaylandWindow& WindowOf(void* data) { return *static_cast<WaylandWindow*>(data); }

// The size a configure gives: where the window floats or is maximised, its
// own (it is of fixed size, and a compositor that maximises all windows,
// cage, centres it); tiled or full-screen, what the compositor says (its
// own in a dimension left at 0).
void TakeSize(WaylandWindow& window, int32_t width, int32_t height, bool floating) {
  // With a record of 640 x 480, a tiled configure of 800 x 0 gives 800 x 480; the same configure
  // floating gives 640 x 480.
  const WindowRecord& record = *window.record;
  window.width = !floating && width > 0 ? width : record.width;
  window.height = !floating && height > 0 ? height : record.height;
}

// --- our own toplevel ---

void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  WaylandWindow& window = WindowOf(data);
  // The acknowledgement has to go out before the commit that answers this configure. No picture is
  // committed here: needsPicture leaves that to the event intake or to Show.
  xdg_surface_ack_configure(surface, serial);
  TakeSize(window, window.pending.width, window.pending.height, window.pending.floating);
  window.configured = true;
  window.needsPicture = true;
}

const xdg_surface_listener surfaceListener{OnSurfaceConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                         wl_array* states) {
  WaylandPendingConfigure& pending = WindowOf(data).pending;
  // Each configure lists all states in force, so floating starts at true again and a window that
  // leaves its tile floats with nothing kept from before.
  pending = {width, height, true};
  const auto* state = static_cast<const uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof *state; ++i) {
    // The four tiled states have consecutive values in xdg-shell, so a range covers them.
    // Maximised is not tested for and leaves floating true.
    if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN ||
        (state[i] >= XDG_TOPLEVEL_STATE_TILED_LEFT &&
         state[i] <= XDG_TOPLEVEL_STATE_TILED_BOTTOM)) {
      pending.floating = false;
    }
  }
}

// Nothing is destroyed in the handler: the toplevel stays until HideToplevel or a remake drops it.
void OnToplevelClose(void* data, xdg_toplevel*) { PostCloseOnce(WindowOf(data).record); }

// libwayland aborts on an event whose listener entry is null, so events of no interest need a
// function too.
void OnConfigureBounds(void*, xdg_toplevel*, int32_t, int32_t) {}

void OnWmCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener toplevelListener{OnToplevelConfigure, OnToplevelClose,
                                             OnConfigureBounds, OnWmCapabilities};

// The answer is only noted. Changing to libdecor destroys this very decoration object, so it waits
// for WaitForConfigure or FollowDecorations, outside the handler.
void OnDecorationMode(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
  WindowOf(data).clientSide = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
}

const zxdg_toplevel_decoration_v1_listener decorationListener{OnDecorationMode};

void MakeOwnToplevel(WaylandSession& session, WaylandWindow& window) {
  const WindowRecord& record = *window.record;
  window.xdgSurface = xdg_wm_base_get_xdg_surface(session.wmBase, window.surface);
  xdg_surface_add_listener(window.xdgSurface, &surfaceListener, &window);
  window.toplevel = xdg_surface_get_toplevel(window.xdgSurface);
  xdg_toplevel_add_listener(window.toplevel, &toplevelListener, &window);
  xdg_toplevel_set_title(window.toplevel, record.title.c_str());
  xdg_toplevel_set_app_id(window.toplevel, kAppId);
  xdg_toplevel_set_min_size(window.toplevel, record.width, record.height);
  xdg_toplevel_set_max_size(window.toplevel, record.width, record.height);
  // The wish outlives the toplevel: a window set full-screen while hidden, or made anew, comes up
  // full-screen. The null output leaves the choice of screen to the compositor.
  if (window.fullScreen) xdg_toplevel_set_fullscreen(window.toplevel, nullptr);
  if (session.decorationManager != nullptr) {
    // The decoration object must be made before the surface has a buffer, else it is a protocol
    // error. The mode set below is a request; the compositor's decision arrives in
    // OnDecorationMode.
    window.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(
        session.decorationManager, window.toplevel);
    zxdg_toplevel_decoration_v1_add_listener(window.decoration, &decorationListener, &window);
    zxdg_toplevel_decoration_v1_set_mode(window.decoration,
                                         ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  // This commit carries no buffer, as xdg-shell demands: the compositor answers it with the first
  // configure, and a buffer attached before that is a protocol error.
  wl_surface_commit(window.surface);
}

// --- libdecor's frame ---

void OnDecorError(libdecor*, libdecor_error, const char* message) {
  std::fprintf(stderr, "The window's frame cannot be drawn: %s\n", message);
}

// The tables have reserved entries, left empty.
libdecor_interface DecorInterface() {
  libdecor_interface table{};
  table.error = OnDecorError;
  return table;
}

// libdecor keeps the pointer to this table and takes it non-const, hence a mutable object that
// lasts as long as the process.
libdecor_interface decorInterface = DecorInterface();

// Does for libdecor what the two configure handlers above do together: size and states come in one
// event, and libdecor_frame_commit acknowledges it through the configuration passed along.
void OnFrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
  WaylandWindow& window = WindowOf(data);
  int width = 0;
  int height = 0;
  if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) {
    // Without a content size in the configuration, zeros make TakeSize fall back to the record's
    // size in both dimensions.
    width = height = 0;
  }
  libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
  libdecor_configuration_get_window_state(configuration, &state);
  const bool floating =
      (state & (LIBDECOR_WINDOW_STATE_FULLSCREEN | LIBDECOR_WINDOW_STATE_TILED_LEFT |
                LIBDECOR_WINDOW_STATE_TILED_RIGHT | LIBDECOR_WINDOW_STATE_TILED_TOP |
                LIBDECOR_WINDOW_STATE_TILED_BOTTOM)) == 0;
  TakeSize(window, width, height, floating);
  // The frame is told the size TakeSize chose, not the one offered, so that it fits the picture: a
  // floating 640 x 480 window offered 800 x 600 answers 640 x 480.
  libdecor_state* content = libdecor_state_new(window.width, window.height);
  libdecor_frame_commit(frame, content, configuration);
  libdecor_state_free(content);
  window.configured = true;
  window.needsPicture = true;
}

void OnFrameClose(libdecor_frame*, void* data) { PostCloseOnce(WindowOf(data).record); }

// libdecor asks for this when its decorations changed, so that the change takes effect with the
// window's surface.
void OnFrameCommit(libdecor_frame*, void* data) { wl_surface_commit(WindowOf(data).surface); }

void OnDismissPopup(libdecor_frame*, const char*, void*) {}

libdecor_frame_interface FrameInterface() {
  libdecor_frame_interface table{};
  table.configure = OnFrameConfigure;
  table.close = OnFrameClose;
  table.commit = OnFrameCommit;
  table.dismiss_popup = OnDismissPopup;
  return table;
}

libdecor_frame_interface frameInterface = FrameInterface();

void MakeFrame(WaylandSession& session, WaylandWindow& window) {
  const WindowRecord& record = *window.record;
  // Made with the first frame and kept in the session for later ones.
  if (session.decor == nullptr) session.decor = libdecor_new(session.display, &decorInterface);
  window.frame = libdecor_decorate(session.decor, window.surface, &frameInterface, &window);
  libdecor_frame_set_title(window.frame, record.title.c_str());
  libdecor_frame_set_app_id(window.frame, kAppId);
  libdecor_frame_set_min_content_size(window.frame, record.width, record.height);
  libdecor_frame_set_max_content_size(window.frame, record.width, record.height);
  libdecor_frame_unset_capabilities(window.frame, LIBDECOR_ACTION_RESIZE);
  if (window.fullScreen) libdecor_frame_set_fullscreen(window.frame, nullptr);
  // Mapping comes last, so that the title, the limits and the full-screen wish are in place before
  // the first configure is asked for.
  libdecor_frame_map(window.frame);
}

void DropToplevel(WaylandWindow& window) {
  // The order is the protocols' own: the decoration goes before its toplevel, and the toplevel
  // before its xdg_surface; otherwise the compositor may end the connection with an error.
  if (window.frame != nullptr) libdecor_frame_unref(window.frame);
  if (window.decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(window.decoration);
  if (window.toplevel != nullptr) xdg_toplevel_destroy(window.toplevel);
  if (window.xdgSurface != nullptr) xdg_surface_destroy(window.xdgSurface);
  window.frame = nullptr;
  window.decoration = nullptr;
  window.toplevel = nullptr;
  window.xdgSurface = nullptr;
  // The next role has to be configured afresh. Until then the window system commits no frames, and
  // WaitForConfigure does not take the old configure for the new one.
  window.configured = false;
  // A surface that is to get a new role holds no buffer, and awaits no
  // frame callback: the compositor shows an unmapped surface no frames.
  DropFrameCallback(window);
  wl_surface_attach(window.surface, nullptr, 0, 0);
  wl_surface_commit(window.surface);
}

bool WaitForConfigure(WaylandSession& session, WaylandWindow& window) {
  // One deadline covers both attempts: if the change to libdecor comes after 2000 ms, its
  // configure has the remaining 3000 ms.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kConfigureWaitMs);
  for (;;) {
    // The compositor may ask for our own decorations before the first
    // configure (cage): the frame is made at once.
    if (window.clientSide && window.frame == nullptr) {
      DropToplevel(window);
      MakeFrame(session, window);
    }
    // Tested before the time left, so that a configure taken in by the last read still counts.
    if (window.configured) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    // Requests only queue up in libwayland. Unsent, those of a frame just made would get no
    // answer, and the wait would run out.
    FlushWayland(session);
    ReadWaylandEvents(session, static_cast<int>(left));
  }
}

}  // namespace

bool ShowToplevel(WaylandSession& session, WaylandWindow& window) {
  // clientSide is kept from an earlier showing, so a compositor that once asked for our own
  // decorations gets libdecor's frame directly.
  if (session.decorationManager != nullptr && !window.clientSide) {
    MakeOwnToplevel(session, window);
  } else {
    MakeFrame(session, window);
  }
  // Set whether or not the configure comes in time: a late one is then still answered with a
  // picture by the event intake.
  window.shown = true;
  FlushWayland(session);
  return WaitForConfigure(session, window);
}

void HideToplevel(WaylandSession& session, WaylandWindow& window) {
  // DropWindow calls this without asking whether the window is shown; a hidden one has no toplevel
  // to drop.
  if (!window.shown) return;
  window.shown = false;
  DropToplevel(window);
  FlushWayland(session);
}

void RetitleToplevel(WaylandWindow& window, const char* title) {
  // With neither object there, nothing is sent: the next toplevel takes its title from the record.
  if (window.toplevel != nullptr) xdg_toplevel_set_title(window.toplevel, title);
  if (window.frame != nullptr) libdecor_frame_set_title(window.frame, title);
}

void SetToplevelFullScreen(WaylandWindow& window, bool fullScreen) {
  // Kept even without a toplevel, for the next one made. The window's size does not change here
  // but with the configure that follows.
  window.fullScreen = fullScreen;
  if (window.toplevel != nullptr) {
    if (fullScreen) {
      xdg_toplevel_set_fullscreen(window.toplevel, nullptr);
    } else {
      xdg_toplevel_unset_fullscreen(window.toplevel);
    }
  }
  if (window.frame != nullptr) {
    if (fullScreen) {
      libdecor_frame_set_fullscreen(window.frame, nullptr);
    } else {
      libdecor_frame_unset_fullscreen(window.frame);
    }
  }
}

void FollowDecorations(WaylandSession& session, WaylandWindow& window) {
  // An existing frame ends the matter, so the remake happens once. Unlike ShowToplevel this does
  // not wait: configured is false after the drop, and the frame's configure is picked up by a
  // later event intake.
  if (!window.shown || !window.clientSide || window.frame != nullptr) return;
  DropToplevel(window);
  MakeFrame(session, window);
  FlushWayland(session);
}
