// Asking the compositor for a keyboard before SDL's Wayland driver starts.
#include "wayland/seat.h"

#include <strings.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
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

bool NamesWayland(const char* driverList) {
  std::string_view rest(driverList);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    if (name.size() == 7 && strncasecmp(name.data(), "wayland", 7) == 0) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

bool WaylandDriverUsable(const char* driverList, std::string* refusal) {
  if (driverList == nullptr || !NamesWayland(driverList)) return true;
  // A connection handed over by a launcher (WAYLAND_SOCKET) can be taken
  // only once, and SDL needs it.
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return true;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return true;
  SeatQuery query;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &query);
  // The first round trip brings the globals, the second the seats'
  // capabilities.
  const bool answered = wl_display_roundtrip(display) >= 0 && wl_display_roundtrip(display) >= 0;
  for (wl_seat* seat : query.seats) wl_seat_destroy(seat);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered || query.keyboard) return true;
  *refusal = query.seats.empty() ? "the Wayland compositor has no input seat, so no keyboard"
                                 : "the Wayland compositor's seat has no keyboard";
  return false;
}
