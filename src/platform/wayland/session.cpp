/*
 * Finds a window by comparing surface pointers in turn; null matches none.
 */
#include "wayland/session.h"

WaylandWindow* WindowOfSurface(WaylandSession& session, wl_surface* surface) {
  for (const auto& window : session.windows) {
    if (window->surface == surface && surface != nullptr) return window.get();
  }
  return nullptr;
}
