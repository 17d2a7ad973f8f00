// Asking the compositor for a keyboard before SDL's Wayland driver starts.
#include "wayland/seat.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct SeatQuery {
  std::vector<wl_seat*> seats;
  bool keyboard = false;
};

void OnCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  if (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) static_cast<SeatQuery*>(data)->keyboard = true;
}

void OnName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener{OnCapabilities, OnName};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
  auto* query = static_cast<SeatQuery*>(data);
  // Version 2 is the first with the seat's name; capabilities are in 1.
  auto* seat = static_cast<wl_seat*>(
      wl_registry_bind(registry, name, &wl_seat_interface, version < 2 ? version : 2));
  wl_seat_add_listener(seat, &seatListener, query);
  query->seats.push_back(seat);
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{OnGlobal, OnGlobalRemove};

// Long enough for any live compositor on a loaded machine; a silent one
// then ends the start-up with a reason instead of a wait for ever.
constexpr std::chrono::seconds kAnswerTime{5};

bool quietLog = false;

void OnLog(const char* format, va_list arguments) {
  if (!quietLog) std::vfprintf(stderr, format, arguments);
}

void OnDone(void* data, wl_callback* callback, uint32_t) {
  *static_cast<bool*>(data) = true;
  wl_callback_destroy(callback);
}

const wl_callback_listener doneListener{OnDone};

// One wait for the compositor's answers, bounded: false when the
// connection fails or the deadline passes first.
bool ReadAnswers(wl_display* display, std::chrono::steady_clock::time_point deadline) {
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  if (wl_display_flush(display) < 0 && errno != EAGAIN) {
    wl_display_cancel_read(display);
    return false;
  }
  int polled = -1;
  do {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
  } while (polled < 0 && errno == EINTR);
  if (polled <= 0) {
    wl_display_cancel_read(display);
    return false;
  }
  return wl_display_read_events(display) >= 0 && wl_display_dispatch_pending(display) >= 0;
}

// wl_display_roundtrip, bounded.
bool RoundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline) {
  bool done = false;
  wl_callback* callback = wl_display_sync(display);
  if (callback == nullptr) return false;
  wl_callback_add_listener(callback, &doneListener, &done);
  while (!done && ReadAnswers(display, deadline)) {
  }
  // The answer destroys the callback; without one it is ours to destroy.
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
  return "cannot open Wayland display " + path + ": " + std::strerror(connectError);
}

}  // namespace

bool IsWaylandDriver(const char* driver) {
  return driver != nullptr && strcasecmp(driver, "wayland") == 0;
}

bool WaylandDriverUsable(const char* driver, std::string* reason, bool* refused) {
  if (!IsWaylandDriver(driver)) return true;
  // A connection handed over by a launcher (WAYLAND_SOCKET) can be taken
  // only once, and SDL needs it.
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return true;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    *reason = Unreachable(errno);
    return false;
  }
  SeatQuery query;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &query);
  // The first round trip brings the globals, the second the seats'
  // capabilities.
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
  const bool answered = RoundTrip(display, deadline) && RoundTrip(display, deadline);
  const int error = wl_display_get_error(display);
  for (wl_seat* seat : query.seats) wl_seat_destroy(seat);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (answered && query.keyboard) return true;
  *refused = true;
  if (!answered) {
    *reason =
        "the Wayland compositor on " + DisplayName() +
        (error != 0 ? std::string(" failed: ") + std::strerror(error)
                    : " did not answer within " + std::to_string(kAnswerTime.count()) + " seconds");
  } else {
    *reason = query.seats.empty() ? "the Wayland compositor has no input seat, so no keyboard"
                                  : "the Wayland compositor's seat has no keyboard";
  }
  return false;
}

std::string WaylandDisplayFailure(const std::string& driverError) {
  const char* handed = std::getenv("WAYLAND_SOCKET");
  if (handed != nullptr) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(handed, &end, 10);
    if (errno != 0 || end == handed || *end != '\0' || number < 0 || number > 1 << 30) {
      return std::string("cannot use WAYLAND_SOCKET '") + handed + "': not a descriptor number";
    }
    if (fcntl(static_cast<int>(number), F_GETFD) == -1) {
      return std::string("cannot use WAYLAND_SOCKET ") + handed + ": " + std::strerror(errno);
    }
    return std::string("cannot use the Wayland connection in WAYLAND_SOCKET ") + handed + ": " +
           driverError;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return Unreachable(errno);
  wl_display_disconnect(display);
  return "cannot use Wayland display " + DisplayName() + ": " + driverError;
}

void QuietWaylandLog(bool quiet) {
  quietLog = quiet;
  wl_log_set_handler_client(OnLog);
}
