// Presenting on Wayland through shared-memory buffers of our own. SDL 2.26
// has no window framebuffer of its own there: its window surface and its
// renderer both go through OpenGL (software-rendered without a GPU) and cost
// several milliseconds per frame. Two wl_shm buffers of the window's size
// take turns on the window's wl_surface; a buffer is drawn into again only
// once the compositor has released it.
#pragma once

struct SDL_Surface;
struct SDL_Window;
struct WaylandPresenter;

// Window creation: a presenter for a window on SDL's Wayland driver, null
// for a window elsewhere (X, headless). *failure is set, with null returned,
// when the window is on Wayland but the compositor offers no shared memory.
WaylandPresenter* CreateWaylandPresenter(SDL_Window* window, bool* failure);
// Before the window goes.
void DestroyWaylandPresenter(WaylandPresenter* presenter);
// The window presenter, per frame: a buffer of the given size that the
// compositor no longer reads, as a surface to draw into; null when none is
// released within a second (the frame is then left unshown). Keeps the
// buffers at that size, committed with that buffer scale (on an output of
// integer scale s, s times the window's size in each direction: each
// surface unit then shows s x s buffer pixels, unblurred).
SDL_Surface* FreeWaylandBuffer(WaylandPresenter& presenter, int width, int height, int scale);
// The largest integer scale among the outputs the window's surface is on, as
// the compositor last announced it; 0 before the surface is on any.
int WaylandOutputScale(const WaylandPresenter& presenter);
// Events were taken in: when the buffers are of another scale than the
// given one and a picture is shown, that picture taken by nearest pixel into
// buffers of the given size and scale, and committed. A window that makes no
// frames (inactive) follows its outputs' scale so.
void RescaleWaylandPicture(WaylandPresenter& presenter, int width, int height, int scale);
// Shows the buffer FreeWaylandBuffer last gave, whole.
void CommitWaylandBuffer(WaylandPresenter& presenter);
// The window was just shown: a compositor maps it only once a buffer is
// committed, so the last frame is committed again (at the scale it was
// drawn for), or opaque black of the given size and scale before the first.
void CommitWaylandFrameAgain(WaylandPresenter& presenter, int width, int height, int scale);
