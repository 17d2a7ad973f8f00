/*
 * Keeps the session's list of outputs with their scales and, in each window, the outputs its
 * surface has entered. Compositor events update both, with the session as listener data, and each
 * handler looks its record up by proxy, so no listener points into the list. WindowScale then
 * computes a buffer scale from both when asked.
 */
#include "wayland/outputs.h"

#include <wayland-client.h>

#include <algorithm>

namespace {

WaylandOutput* Find(WaylandSession& session, wl_output* output) {
  for (WaylandOutput& known : session.outputs) {
    if (known.output == output) return &known;
  }
  return nullptr;
}

// Left empty, but still needed: libwayland aborts when an event arrives whose handler is null.
void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t) {}

void OnMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}

void OnDone(void* data, wl_output* output) {
  if (WaylandOutput* known = Find(*static_cast<WaylandSession*>(data), output)) {
    known->scale = known->pendingScale;
  }
}

void OnScale(void* data, wl_output* output, int32_t factor) {
  if (WaylandOutput* known = Find(*static_cast<WaylandSession*>(data), output)) {
    known->pendingScale = std::clamp(factor, 1, kMostScale);
  }
}

void OnName(void*, wl_output*, const char*) {}

void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener outputListener{OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnEnter(void* data, wl_surface* surface, wl_output* output) {
  auto& session = *static_cast<WaylandSession*>(data);
  WaylandWindow* window = WindowOfSurface(session, surface);
  // Only listed outputs are noted, so RemoveOutput can clear each pointer before its proxy goes.
  if (window != nullptr && Find(session, output) != nullptr) window->outputs.push_back(output);
}

void OnLeave(void* data, wl_surface* surface, wl_output* output) {
  WaylandWindow* window = WindowOfSurface(*static_cast<WaylandSession*>(data), surface);
  if (window != nullptr) std::erase(window->outputs, output);
}

const wl_surface_listener surfaceListener{OnEnter, OnLeave};

}  // namespace

void AddOutput(WaylandSession& session, wl_output* output, uint32_t name) {
  session.outputs.push_back({output, name});
  wl_output_add_listener(output, &outputListener, &session);
}

void RemoveOutput(WaylandSession& session, uint32_t name) {
  for (auto known = session.outputs.begin(); known != session.outputs.end(); ++known) {
    if (known->name != name) continue;
    // Must come before the proxy is destroyed: a later output could get the same address and pass
    // for one the window is on.
    for (const auto& window : session.windows) std::erase(window->outputs, known->output);
    // Release also tells the compositor, but older versions lack that request; destroy frees only
    // the client's side.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(known->output)) >=
        WL_OUTPUT_RELEASE_SINCE_VERSION) {
      wl_output_release(known->output);
    } else {
      wl_output_destroy(known->output);
    }
    session.outputs.erase(known);
    return;
  }
}

void DropOutputs(WaylandSession& session) {
  while (!session.outputs.empty()) RemoveOutput(session, session.outputs.back().name);
}

void FollowSurfaceOutputs(WaylandSession& session, WaylandWindow& window) {
  wl_surface_add_listener(window.surface, &surfaceListener, &session);
}

int WindowScale(const WaylandSession& session, const WaylandWindow& window) {
  int scale = 0;
  for (const WaylandOutput& output : session.outputs) {
    const bool on = std::find(window.outputs.begin(), window.outputs.end(), output.output) !=
                    window.outputs.end();
    // With outputs at 1 and 2, a window on the first gets 1, and one that has entered none gets 2.
    if (on || window.outputs.empty()) scale = std::max(scale, output.scale);
  }
  // With no outputs at all, scale is still 0 here and becomes 1.
  return std::clamp(scale, 1, kMostScale);
}
