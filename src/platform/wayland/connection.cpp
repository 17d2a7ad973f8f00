// Connecting, binding the globals, and reading the compositor's events
// with bounded waits.
#include "wayland/connection.h"

#include <fcntl.h>
#include <libdecor.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "wayland/input.h"
#include "wayland/outputs.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for any live compositor on a loaded machine; a silent one
// then ends the start-up with a reason instead of a wait for ever.
constexpr int kAnswerSeconds = 5;

// Kept at file level because libwayland's log handler is given no user data, so OnLog has nowhere
// else to learn whether to print.
bool quietLog = false;

void OnLog(const char* format, va_list arguments) {
  if (!quietLog) std::vfprintf(stderr, format, arguments);
}

// The compositor takes a client that leaves pings unanswered for hung. The answer goes out from
// inside event dispatch, so the program has to keep calling ReadWaylandEvents while its windows
// are up.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

const xdg_wm_base_listener wmBaseListener{OnPing};

template <typename Proxy>
Proxy* Bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered,
            uint32_t most) {
  // The version our listeners are written for, and the library knows.
  const uint32_t version = std::min({offered, most, static_cast<uint32_t>(interface.version)});
  // With 6 offered, 5 as `most` and 6 known to the library, version 5 is bound. Binding above what
  // the compositor offers is a protocol error, and binding above what the listeners cover could
  // bring events they have no entry for.
  return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, version));
}

// Runs once per global during the first round trip, and again for globals that appear later. Apart
// from outputs, the null checks keep the first global of a kind and ignore further ones; a second
// seat, for instance, is not bound. A global that matches no branch is skipped, and ConnectWayland
// decides afterwards which missing ones matter.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  auto& session = *static_cast<WaylandSession*>(data);
  const auto is = [&](const wl_interface& known) {
    return std::strcmp(interface, known.name) == 0;
  };
  if (is(wl_compositor_interface) && session.compositor == nullptr) {
    // Version 6 brings preferred_buffer_scale, but libwayland-client 1.21
    // knows wl_surface up to version 5, and the surface's listener is written
    // for that: the scale comes from the outputs.
    session.compositor = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 5);
  } else if (is(wl_shm_interface) && session.shm == nullptr) {
    session.shm = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
  } else if (is(xdg_wm_base_interface) && session.wmBase == nullptr) {
    session.wmBase = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 5);
    xdg_wm_base_add_listener(session.wmBase, &wmBaseListener, &session);
  } else if (is(wl_seat_interface) && session.seat == nullptr) {
    AddSeat(session, Bind<wl_seat>(registry, name, wl_seat_interface, version, 5));
  } else if (is(wl_output_interface)) {
    // The registry name goes along because it is the one thing OnGlobalRemove is told when an
    // output is unplugged.
    AddOutput(session, Bind<wl_output>(registry, name, wl_output_interface, version, 4), name);
  } else if (is(zxdg_decoration_manager_v1_interface) && session.decorationManager == nullptr) {
    session.decorationManager = Bind<zxdg_decoration_manager_v1>(
        registry, name, zxdg_decoration_manager_v1_interface, version, 1);
  } else if (is(zwp_idle_inhibit_manager_v1_interface) && session.idleManager == nullptr) {
    session.idleManager = Bind<zwp_idle_inhibit_manager_v1>(
        registry, name, zwp_idle_inhibit_manager_v1_interface, version, 1);
  }
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  RemoveOutput(*static_cast<WaylandSession*>(data), name);
}

const wl_registry_listener registryListener{OnGlobal, OnGlobalRemove};

void OnDone(void* data, wl_callback* callback, uint32_t) {
  *static_cast<bool*>(data) = true;
  // A sync callback fires once, so it is destroyed here. RoundTrip destroys it itself when `done`
  // was not set, and the two must not both do so.
  wl_callback_destroy(callback);
}

const wl_callback_listener doneListener{OnDone};

// One wait for the compositor's events, bounded by `deadline`, then
// dispatched: false when the connection failed or the deadline passed.
bool ReadUntil(wl_display* display, Clock::time_point deadline, wl_event_queue* queue = nullptr) {
  const auto dispatch = [&] {
    return queue != nullptr ? wl_display_dispatch_queue_pending(display, queue)
                            : wl_display_dispatch_pending(display);
  };
  // Events read earlier are taken first, without waiting for more.
  int dispatched = 0;
  // libwayland refuses to prepare a read while the queue still holds undispatched events, so they
  // are dispatched until it agrees. From then on every way out has to either read the events or
  // cancel the read, or other readers of this display would wait for this one.
  while ((queue != nullptr ? wl_display_prepare_read_queue(display, queue)
                           : wl_display_prepare_read(display)) != 0) {
    const int count = dispatch();
    if (count < 0) return false;
    dispatched += count;
  }
  // Events that were already here count as the result of this call, so it returns without polling.
  // The flush still sends whatever requests their handlers made, such as a pong.
  if (dispatched > 0) {
    wl_display_cancel_read(display);
    return wl_display_flush(display) >= 0 || errno == EAGAIN;
  }
  // EAGAIN means the socket is full and the rest stays buffered for a later flush. EPIPE goes on
  // to the read, because the compositor may have sent a protocol error before it closed, and
  // reading it is how wl_display_get_error learns the cause.
  if (wl_display_flush(display) < 0 && errno != EAGAIN && errno != EPIPE) {
    wl_display_cancel_read(display);
    return false;
  }
  int polled = -1;
  do {
    // Worked out anew on each turn, so a signal that interrupts poll does not lengthen the wait. A
    // deadline already past gives 0, which still picks up events that are ready.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    polled = poll(&ready, 1, left > 0 ? static_cast<int>(left) : 0);
  } while (polled < 0 && errno == EINTR);
  if (polled <= 0) {
    wl_display_cancel_read(display);
    // A quiet timeout returns true, and a failed poll false. ReadWaylandEvents relies on this,
    // since it ends the program on false; RoundTrip looks at the clock itself to stop at its
    // deadline.
    return polled == 0;
  }
  // Reading sorts the socket's events into the queues they belong to, but only the chosen queue is
  // dispatched. Events for the others stay there until their own queue is read.
  return wl_display_read_events(display) >= 0 && dispatch() >= 0;
}

// wl_display_roundtrip, bounded: false when the deadline passed or the
// connection failed first.
bool RoundTrip(wl_display* display, Clock::time_point deadline) {
  bool done = false;
  wl_callback* callback = wl_display_sync(display);
  if (callback == nullptr) return false;
  wl_callback_add_listener(callback, &doneListener, &done);
  while (!done && Clock::now() < deadline && ReadUntil(display, deadline)) {
  }
  // The callback holds a pointer to the local `done`. Left alive after a timeout, a late answer
  // would write into a stack frame that is gone.
  if (!done) wl_callback_destroy(callback);
  return done;
}

// The display libwayland connects to: WAYLAND_DISPLAY, or wayland-0.
std::string DisplayName() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name != nullptr && name[0] != '\0' ? name : "wayland-0";
}

// Why the display cannot be connected to, as far as its socket tells.
std::string Unreachable(int connectError) {
  const std::string name = DisplayName();
  std::string path = name;
  // A relative name is looked up in the runtime directory: "wayland-1" with "/run/user/1000" gives
  // "/run/user/1000/wayland-1". A name starting with a slash is the whole path already.
  if (name[0] != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
      return "cannot open Wayland display " + name + ": XDG_RUNTIME_DIR is not set";
    }
    path = std::string(runtime) + "/" + name;
  }
  struct stat socket {};
  if (stat(path.c_str(), &socket) != 0) {
    return "cannot open Wayland display " + path + ": " + std::strerror(errno);
  }
  if (!S_ISSOCK(socket.st_mode)) return "cannot open Wayland display " + path + ": not a socket";
  // The socket file exists, so the reason is the one the connection attempt gave. It comes in as a
  // parameter because the calls above may have changed errno since.
  return "cannot open Wayland display " + path + ": " + std::strerror(connectError);
}

// A connection handed over by a launcher: a number naming an open stream
// socket with a peer. "" when it is one, else why not.
std::string HandedOverProblem(const char* handed) {
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(handed, &end, 10);
  // Refuses an empty value (nothing parsed), trailing text such as "12abc", and numbers out of
  // range. The upper bound makes the narrowing to int below lossless.
  if (errno != 0 || end == handed || *end != '\0' || number < 0 || number > 1 << 30) {
    return std::string("cannot use WAYLAND_SOCKET '") + handed + "': not a descriptor number";
  }
  const int descriptor = static_cast<int>(number);
  const std::string prefix = std::string("cannot use WAYLAND_SOCKET ") + handed + ": ";
  // Asking for the descriptor's flags changes nothing and fails when the number names no open
  // descriptor.
  if (fcntl(descriptor, F_GETFD) == -1) return prefix + std::strerror(errno);
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) != 0) {
    return prefix + (errno == ENOTSOCK ? std::string("not a socket") : std::strerror(errno));
  }
  if (type != SOCK_STREAM) return prefix + "not a stream socket";
  return "";
}

// Which compositor the reasons name.
std::string CompositorName(bool handedOver) {
  return handedOver ? std::string("WAYLAND_SOCKET ") + std::getenv("WAYLAND_SOCKET")
                    : DisplayName();
}

}  // namespace

// Connects, binds the globals through OnGlobal and then judges what arrived. The session's address
// is handed to the listeners, so it must stay in place until DisconnectWayland. *refused is raised
// here but not lowered, so the caller sets it to false beforehand.
bool ConnectWayland(WaylandSession& session, std::string* why, bool* refused) {
  const char* handed = std::getenv("WAYLAND_SOCKET");
  const bool handedOver = handed != nullptr;
  // Copied before connecting, because wl_display_connect takes WAYLAND_SOCKET out of the
  // environment and the reasons further down still need its value.
  const std::string name = CompositorName(handedOver);
  if (handedOver) {
    *why = HandedOverProblem(handed);
    if (!why->empty()) return false;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    *why = handedOver ? "cannot use the Wayland connection in " + name + ": " + std::strerror(errno)
                      : Unreachable(errno);
    return false;
  }
  session.display = display;
  session.bufferQueue = wl_display_create_queue(display);
  session.registry = wl_display_get_registry(display);
  wl_registry_add_listener(session.registry, &registryListener, &session);
  // The first round trip brings the globals, the second the seat's
  // capabilities and the outputs' scales.
  const auto deadline = Clock::now() + std::chrono::seconds(kAnswerSeconds);
  // Both round trips share one deadline, so the start-up waits about five seconds in all, not five
  // for each.
  const bool heard = RoundTrip(display, deadline);
  const bool answered = heard && RoundTrip(display, deadline);
  const int error = wl_display_get_error(display);
  // A compositor that has answered and then breaks the connection (killed)
  // is lost as at any later moment, not one that refuses the program.
  if (heard && error != 0) EndWithLostDisplay();
  std::string reason;
  // Silence or an error is checked first: without an answer, missing globals say nothing about
  // what the compositor offers. The seat is checked for null before its capabilities are judged.
  if (!answered) {
    reason = "the Wayland compositor on " + name +
             (error != 0 ? std::string(" failed: ") + std::strerror(error)
                         : " did not answer within " + std::to_string(kAnswerSeconds) + " seconds");
  } else if (session.seat == nullptr) {
    reason = "the Wayland compositor has no input seat, so no keyboard";
  } else if (!(session.seatCapabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
    reason = "the Wayland compositor's seat has no keyboard";
  } else if (session.compositor == nullptr || session.wmBase == nullptr) {
    reason = "the Wayland compositor on " + name + " offers no windows (xdg-shell)";
  } else if (session.shm == nullptr) {
    reason = "the Wayland compositor offers no shared memory for frames";
  }
  if (reason.empty()) return true;
  *why = reason;
  *refused = true;
  DisconnectWayland(session);
  return false;
}

// Objects made from the connection go first and the display last, since destroying them still uses
// it. The null checks let ConnectWayland call this with only some globals bound, and the reset at
// the end turns a second call into a no-op.
void DisconnectWayland(WaylandSession& session) {
  if (session.display == nullptr) return;
  if (session.decor != nullptr) libdecor_unref(session.decor);
  DropInput(session);
  DropOutputs(session);
  if (session.idleManager != nullptr) zwp_idle_inhibit_manager_v1_destroy(session.idleManager);
  if (session.decorationManager != nullptr) {
    zxdg_decoration_manager_v1_destroy(session.decorationManager);
  }
  if (session.wmBase != nullptr) xdg_wm_base_destroy(session.wmBase);
  if (session.shm != nullptr) wl_shm_destroy(session.shm);
  if (session.compositor != nullptr) wl_compositor_destroy(session.compositor);
  wl_registry_destroy(session.registry);
  wl_event_queue_destroy(session.bufferQueue);
  wl_display_disconnect(session.display);
  session = WaylandSession{};
}

void ReadWaylandEvents(WaylandSession& session, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  if (!ReadUntil(session.display, deadline) || wl_display_get_error(session.display) != 0) {
    EndWithLostDisplay();
  }
}

void ReadWaylandQueue(WaylandSession& session, wl_event_queue* queue, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  if (!ReadUntil(session.display, deadline, queue) || wl_display_get_error(session.display) != 0) {
    EndWithLostDisplay();
  }
}

void FlushWayland(WaylandSession& session) {
  // A full socket is no loss: the unsent requests stay in libwayland's buffer and go out with a
  // later flush.
  if (wl_display_flush(session.display) < 0 && errno != EAGAIN) EndWithLostDisplay();
}

void EndWithLostDisplay() {
  static const char message[] = "The connection to the display was lost.\n";
  // Written straight to the descriptor, without stdio's buffers, which _exit would not flush. The
  // size less one leaves out the terminating zero.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
  _exit(1);
}

void QuietWaylandLog(bool quiet) {
  quietLog = quiet;
  // Until the first call libwayland uses its own handler. Afterwards OnLog stays installed, and
  // the flag alone decides whether a message is printed.
  wl_log_set_handler_client(OnLog);
}
