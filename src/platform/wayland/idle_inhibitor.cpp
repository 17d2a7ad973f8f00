// An idle inhibitor on the active window's surface.
#include "wayland/idle_inhibitor.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"

namespace {

// The compositor's inhibitor manager, bound once over a queue of our own.
struct IdleManager {
  wl_display* display = nullptr;
  zwp_idle_inhibit_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* idle = static_cast<IdleManager*>(data);
  // Runs inside ManagerFor's round trip, once per global the compositor announces; the first
  // manager is kept.
  if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0 &&
      idle->manager == nullptr) {
    idle->manager = static_cast<zwp_idle_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{OnGlobal, OnGlobalRemove};

// Never freed: the connection is SDL's and lives until the process ends.
IdleManager& ManagerFor(wl_display* display) {
  static auto* idle = new IdleManager;
  // The answer is kept per display, a missing manager included, so a compositor without one is not
  // asked again for every window.
  if (idle->display == display) return *idle;
  idle->display = display;
  idle->manager = nullptr;
  // With a queue of its own, the round trip dispatches the registry's events without running SDL's
  // handlers in the middle of this call.
  wl_event_queue* queue = wl_display_create_queue(display);
  wl_registry* registry = wl_display_get_registry(display);
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(registry), queue);
  wl_registry_add_listener(registry, &registryListener, idle);
  wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  // The manager has no events: it can stay on a queue nobody reads.
  if (idle->manager != nullptr) {
    // Null means the display's default queue. The manager has to leave ours before it is destroyed
    // below.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(idle->manager), nullptr);
  }
  wl_event_queue_destroy(queue);
  return *idle;
}

// Fills both handles only for a Wayland window; otherwise they keep the caller's values.
bool WaylandHandles(SDL_Window* window, wl_display** display, wl_surface** surface) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the structure.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  *display = info.info.wl.display;
  *surface = info.info.wl.surface;
  return true;
}

}  // namespace

// The caller owns the result and hands it back to EndIdleInhibitor.
zwp_idle_inhibitor_v1* InhibitIdle(SDL_Window* window) {
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;
  if (!WaylandHandles(window, &display, &surface)) return nullptr;
  IdleManager& idle = ManagerFor(display);
  if (idle.manager == nullptr) return nullptr;
  zwp_idle_inhibitor_v1* inhibitor =
      zwp_idle_inhibit_manager_v1_create_inhibitor(idle.manager, surface);
  // Creating the inhibitor just queues a request; the flush sends it without waiting for SDL's
  // next one.
  wl_display_flush(display);
  return inhibitor;
}

void EndIdleInhibitor(SDL_Window* window, zwp_idle_inhibitor_v1* inhibitor) {
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;
  if (inhibitor == nullptr) return;
  // Destroyed even if the window no longer yields its handles, which are needed for the flush
  // alone.
  zwp_idle_inhibitor_v1_destroy(inhibitor);
  if (WaylandHandles(window, &display, &surface)) wl_display_flush(display);
}
