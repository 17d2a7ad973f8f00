// The toplevel SDL hands over, and each toplevel's states as the compositor
// configures it.
#include "wayland/toplevel_watch.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <deque>

namespace {

// The toplevel's events, as xdg-shell defines them.
struct ToplevelListener {
  void (*configure)(void* data, wl_proxy* toplevel, int32_t width, int32_t height,
                    wl_array* states);
  void (*close)(void* data, wl_proxy* toplevel);
  void (*configureBounds)(void* data, wl_proxy* toplevel, int32_t width, int32_t height);
  void (*wmCapabilities)(void* data, wl_proxy* toplevel, wl_array* capabilities);
};

// xdg_toplevel's states that place the window for it.
constexpr uint32_t Maximized = 1;
constexpr uint32_t Fullscreen = 2;
constexpr uint32_t TiledLeft = 5;
constexpr uint32_t TiledBottom = 8;

struct ToplevelRecord {
  wl_proxy* toplevel;
  const ToplevelListener* listener;
  void* data;
  bool floats = true;
};

// Never freed: the toplevels' listeners may be called until the process
// ends, and nothing tells when a toplevel is destroyed.
std::deque<ToplevelRecord>& Records() {
  static auto* records = new std::deque<ToplevelRecord>;
  return *records;
}

ToplevelRecord& Of(void* data) { return *static_cast<ToplevelRecord*>(data); }

bool Floating(const wl_array& states) {
  const auto* state = static_cast<const uint32_t*>(states.data);
  for (std::size_t i = 0; i < states.size / sizeof *state; ++i) {
    if (state[i] == Maximized || state[i] == Fullscreen ||
        (state[i] >= TiledLeft && state[i] <= TiledBottom)) {
      return false;
    }
  }
  return true;
}

void OnConfigure(void* data, wl_proxy* toplevel, int32_t width, int32_t height, wl_array* states) {
  ToplevelRecord& record = Of(data);
  record.floats = Floating(*states);
  record.listener->configure(record.data, toplevel, width, height, states);
}

void OnClose(void* data, wl_proxy* toplevel) {
  ToplevelRecord& record = Of(data);
  record.listener->close(record.data, toplevel);
}

// Sent only to a toplevel of the versions that have them, whose listener then
// has them too.
void OnConfigureBounds(void* data, wl_proxy* toplevel, int32_t width, int32_t height) {
  ToplevelRecord& record = Of(data);
  if (record.listener->configureBounds != nullptr) {
    record.listener->configureBounds(record.data, toplevel, width, height);
  }
}

void OnWmCapabilities(void* data, wl_proxy* toplevel, wl_array* capabilities) {
  ToplevelRecord& record = Of(data);
  if (record.listener->wmCapabilities != nullptr) {
    record.listener->wmCapabilities(record.data, toplevel, capabilities);
  }
}

const ToplevelListener watchListener{OnConfigure, OnClose, OnConfigureBounds, OnWmCapabilities};

}  // namespace

wl_proxy* WaylandToplevel(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  return reinterpret_cast<wl_proxy*>(info.info.wl.xdg_toplevel);
}

ListenerTable WatchToplevel(wl_proxy* toplevel, ListenerTable listener, void** data) {
  Records().push_back({toplevel, reinterpret_cast<const ToplevelListener*>(listener), *data});
  *data = &Records().back();
  return reinterpret_cast<ListenerTable>(const_cast<ToplevelListener*>(&watchListener));
}

bool ToplevelFloats(wl_proxy* toplevel) {
  // A newer toplevel may have the address of one destroyed before it.
  for (auto record = Records().rbegin(); record != Records().rend(); ++record) {
    if (record->toplevel == toplevel) return record->floats;
  }
  return true;
}
