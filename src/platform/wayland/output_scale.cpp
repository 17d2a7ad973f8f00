// Each output's scale and each surface's outputs, as the compositor tells
// SDL.
#include "wayland/output_scale.h"

#include <wayland-client.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

struct OutputRecord {
  wl_proxy* output;
  const wl_output_listener* listener;
  int pendingScale = 1;  // announced, in force at the next done
  int scale = 1;
};

struct SurfaceRecord {
  wl_proxy* surface;
  const wl_surface_listener* listener;
  std::vector<wl_proxy*> outputs;  // entered and not left
};

// Never freed: the listeners may be called until the process ends, and
// nothing tells when an output or a surface is destroyed.
std::deque<OutputRecord>& Outputs() {
  static auto* outputs = new std::deque<OutputRecord>;
  return *outputs;
}

std::deque<SurfaceRecord>& Surfaces() {
  static auto* surfaces = new std::deque<SurfaceRecord>;
  return *surfaces;
}

// A newer object may have the address of one destroyed before it: the
// newest record counts.
template <typename Record>
Record* Find(std::deque<Record>& records, const void* proxy, wl_proxy* Record::*key) {
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if ((*record).*key == proxy) return &*record;
  }
  return nullptr;
}

OutputRecord& OutputOf(wl_output* output) {
  return *Find(Outputs(), output, &OutputRecord::output);
}

SurfaceRecord& SurfaceOf(wl_surface* surface) {
  return *Find(Surfaces(), surface, &SurfaceRecord::surface);
}

void OnGeometry(void* data, wl_output* output, int32_t x, int32_t y, int32_t physicalWidth,
                int32_t physicalHeight, int32_t subpixel, const char* make, const char* model,
                int32_t transform) {
  OutputOf(output).listener->geometry(data, output, x, y, physicalWidth, physicalHeight, subpixel,
                                      make, model, transform);
}

void OnMode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height,
            int32_t refresh) {
  OutputOf(output).listener->mode(data, output, flags, width, height, refresh);
}

void OnDone(void* data, wl_output* output) {
  OutputRecord& record = OutputOf(output);
  record.scale = record.pendingScale;
  record.listener->done(data, output);
}

void OnScale(void* data, wl_output* output, int32_t factor) {
  OutputRecord& record = OutputOf(output);
  record.pendingScale = std::max(1, factor);
  record.listener->scale(data, output, factor);
}

// Sent only to outputs of the versions that have them, whose listener then
// has them too.
void OnName(void* data, wl_output* output, const char* name) {
  OutputOf(output).listener->name(data, output, name);
}

void OnDescription(void* data, wl_output* output, const char* description) {
  OutputOf(output).listener->description(data, output, description);
}

const wl_output_listener outputWatch{OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnEnter(void* data, wl_surface* surface, wl_output* output) {
  SurfaceRecord& record = SurfaceOf(surface);
  record.outputs.push_back(reinterpret_cast<wl_proxy*>(output));
  record.listener->enter(data, surface, output);
}

void OnLeave(void* data, wl_surface* surface, wl_output* output) {
  SurfaceRecord& record = SurfaceOf(surface);
  std::erase(record.outputs, reinterpret_cast<wl_proxy*>(output));
  record.listener->leave(data, surface, output);
}

const wl_surface_listener surfaceWatch{OnEnter, OnLeave};

}  // namespace

// libwayland refuses a second listener on a proxy: one already there keeps
// the watch it has.
ListenerTable WatchOutput(wl_proxy* output, ListenerTable listener) {
  if (wl_proxy_get_listener(output) != nullptr) return listener;
  Outputs().push_back({output, reinterpret_cast<const wl_output_listener*>(listener)});
  return reinterpret_cast<ListenerTable>(const_cast<wl_output_listener*>(&outputWatch));
}

ListenerTable WatchSurface(wl_proxy* surface, ListenerTable listener) {
  if (wl_proxy_get_listener(surface) != nullptr) return listener;
  Surfaces().push_back({surface, reinterpret_cast<const wl_surface_listener*>(listener), {}});
  return reinterpret_cast<ListenerTable>(const_cast<wl_surface_listener*>(&surfaceWatch));
}

int SurfaceOutputScale(wl_proxy* surface) {
  const SurfaceRecord* record = Find(Surfaces(), surface, &SurfaceRecord::surface);
  if (record == nullptr) return 0;
  int scale = 0;
  for (wl_proxy* output : record->outputs) {
    // An output bound without a listener tells nothing: scale 1.
    const OutputRecord* known = Find(Outputs(), output, &OutputRecord::output);
    scale = std::max(scale, known != nullptr ? known->scale : 1);
  }
  return scale;
}
