// Holding the screen saver off for the active window.
#include "sdl/screen_saver.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "sdl/window_record.h"

namespace {

// The compositor's inhibitor manager, bound once over a queue of our own.
struct IdleManager {
  wl_display* display = nullptr;
  zwp_idle_inhibit_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* idle = static_cast<IdleManager*>(data);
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
  if (idle->display == display) return *idle;
  idle->display = display;
  idle->manager = nullptr;
  wl_event_queue* queue = wl_display_create_queue(display);
  wl_registry* registry = wl_display_get_registry(display);
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(registry), queue);
  wl_registry_add_listener(registry, &registryListener, idle);
  wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  // The manager has no events: it can stay on a queue nobody reads.
  if (idle->manager != nullptr) {
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(idle->manager), nullptr);
  }
  wl_event_queue_destroy(queue);
  return *idle;
}

void HoldOnWayland(WindowRecord& window, wl_display* display, wl_surface* surface, bool hold) {
  auto* inhibitor = static_cast<zwp_idle_inhibitor_v1*>(window.idleInhibitor);
  if (!hold) {
    if (inhibitor != nullptr) zwp_idle_inhibitor_v1_destroy(inhibitor);
    window.idleInhibitor = nullptr;
  } else if (inhibitor == nullptr) {
    IdleManager& idle = ManagerFor(display);
    if (idle.manager == nullptr) return;
    window.idleInhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(idle.manager, surface);
  }
  wl_display_flush(display);
}

}  // namespace

void HoldScreenOn(WindowRecord& window, bool hold) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window.sdl, &info) && info.subsystem == SDL_SYSWM_WAYLAND) {
    HoldOnWayland(window, info.info.wl.display, info.info.wl.surface, hold);
  } else if (hold) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}
