// Standing in for libwayland-client's wl_proxy_add_listener.
#include "wayland/listeners.h"

#include <dlfcn.h>
#include <wayland-client.h>

#include <cstring>

#include "wayland/keyboard_guard.h"
#include "wayland/output_scale.h"
#include "wayland/toplevel_watch.h"

namespace {

using AddListener = int (*)(wl_proxy*, void (**)(void), void*);

// RTLD_NEXT searches the libraries loaded after this program, so it skips the definition below. A
// plain lookup by name could find that one, and the call would then recurse without end. The
// static keeps the address after the first call.
AddListener LibraryAddListener() {
  static const auto library =
      reinterpret_cast<AddListener>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
  return library;
}

}  // namespace

extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
  const char* kind = wl_proxy_get_class(proxy);
  if (std::strcmp(kind, wl_keyboard_interface.name) == 0) {
    // The guard needs the address of data because it swaps in its own record, and the call at the
    // end must pass that record on with the new listener.
    implementation = GuardKeyboard(implementation, &data);
  } else if (std::strcmp(kind, "xdg_toplevel") == 0) {
    implementation = WatchToplevel(proxy, implementation, &data);
  } else if (std::strcmp(kind, wl_output_interface.name) == 0) {
    implementation = WatchOutput(proxy, implementation);
  } else if (std::strcmp(kind, wl_surface_interface.name) == 0) {
    implementation = WatchSurface(proxy, implementation);
  }
  return LibraryAddListener()(proxy, implementation, data);
}
