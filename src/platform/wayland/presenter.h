// Presenting through two shared-memory buffers of our own on the window's
// surface, taking turns: a buffer is drawn into again only once the
// compositor has released it, and each commit damages exactly the frame.
// The buffers are the window's size times its integer scale, so that each
// surface unit shows scale x scale buffer pixels, unblurred.
#pragma once

#include <cstdint>
#include <string>

#include "platform/direct3d9.h"
#include "wayland/session.h"

// Window creation: buffers of the window's own size at its scale. False,
// with the reason in *why, when no shared memory can be made for them.
bool PrepareWaylandBuffers(WaylandSession& session, WaylandWindow& window, std::string* why);
// Before the window goes.
void DropWaylandBuffers(WaylandBuffers& buffers);
// A frame, scaled by nearest pixel into the window's size at its scale.
// Committed at once, or where the compositor has not yet shown the last
// commit's picture (no frame callback since), kept for when it has: the
// program makes frames faster than any compositor shows them.
HRESULT PresentOnWayland(WaylandSession& session, WaylandWindow& window,
                         const IDirect3DSurface9& frame);
// After the compositor's events: a kept frame committed, once the frame
// callback came.
void CommitUnsentPicture(WaylandSession& session, WaylandWindow& window);
// When the surface loses its role or goes: no frame callback awaited.
void DropFrameCallback(WaylandWindow& window);
// One colour (0xAARRGGBB) over the whole client area, committed as a frame is.
void PaintOnWayland(WaylandSession& session, WaylandWindow& window, uint32_t color);
// A configure acknowledged, a toplevel made anew or a scale changed while
// no frame came: the last picture again, taken by nearest pixel into
// buffers of the window's size and scale (opaque black before the first).
// Committed at once, whatever frame callback is awaited: the compositor
// waits for a picture after a configure or a new role.
void RecommitLastPicture(WaylandSession& session, WaylandWindow& window);
// True when the buffers are not of the window's size and scale now.
bool BuffersOutOfDate(const WaylandSession& session, const WaylandWindow& window);
