// The outputs and their integer scales, and the scale a window's buffers
// take: the largest scale among the outputs its surface is on, capped.
#pragma once

#include <cstdint>

#include "wayland/session.h"

// The registry: an output announced, or gone (any other global's name is
// ignored). A window on a removed output goes on at the scale of the
// outputs it is still on.
void AddOutput(WaylandSession& session, wl_output* output, uint32_t name);
void RemoveOutput(WaylandSession& session, uint32_t name);
// The connection's end.
void DropOutputs(WaylandSession& session);
// Window creation: the surface's enter and leave are followed from now on.
void FollowSurfaceOutputs(WaylandSession& session, WaylandWindow& window);
// The window's buffer scale: the largest scale of the outputs it is on, or
// (before its first enter) the largest of all outputs; at least 1, at most
// kMostScale.
int WindowScale(const WaylandSession& session, const WaylandWindow& window);

// As on X: larger announced scales (a typo, 25 for 2.5) are taken as 8.
constexpr int kMostScale = 8;
