// Two shared-memory buffers on the window's Wayland surface.
#include "wayland/presenter.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "wayland/connection.h"
#include "wayland/output_scale.h"

namespace {

// The wait bounds the whole of WaitForFreeBuffer, not each poll in it.
constexpr int ReleaseWaitMs = 1000;
constexpr int BufferCount = 2;

struct Buffer {
  wl_buffer* buffer = nullptr;
  SDL_Surface* pixels = nullptr;  // the buffer's memory, for drawing
  bool busy = false;              // committed and not yet released
};

}  // namespace

// A frame goes through FreeWaylandBuffer, which picks a free buffer, rebuilding both when size or
// scale changes, and notes it in `drawn`; then through CommitWaylandBuffer, which attaches it,
// marks it busy and records it in `shown`. The buffer listeners hold pointers into `buffers`, so a
// presenter must stay at one address from MakeBuffers to FreeBuffers.
struct WaylandPresenter {
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;
  wl_event_queue* queue = nullptr;  // ours, apart from SDL's
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  int width = 0;
  int height = 0;
  int scale = 1;  // the buffers' pixels per surface unit, each way
  void* memory = nullptr;
  std::size_t bytes = 0;
  Buffer buffers[BufferCount];
  int drawn = -1;  // handed out by FreeWaylandBuffer
  int shown = -1;  // last committed
};

namespace {

// Counts presenters that got their shared memory; when the last of them goes, the display watch is
// ended.
int presenters = 0;

// Runs only while our queue is dispatched, so `busy` can still be true for a buffer whose release
// has been read but not handled.
void OnRelease(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

const wl_buffer_listener bufferListener{OnRelease};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* presenter = static_cast<WaylandPresenter*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && presenter->shm == nullptr) {
    presenter->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}

// The handler does nothing but must exist: libwayland aborts on an event whose handler is null.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registryListener{OnGlobal, OnGlobalRemove};

// Also the reset after a failed MakeBuffers. With width and height at 0, the next
// FreeWaylandBuffer sees a difference from any valid size and tries again.
void FreeBuffers(WaylandPresenter& presenter) {
  for (Buffer& buffer : presenter.buffers) {
    if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
    // The surface only borrows its pixels from the mapping, so this frees no frame memory; the
    // munmap below does that for both buffers at once.
    SDL_FreeSurface(buffer.pixels);
    buffer = Buffer{};
  }
  if (presenter.memory != nullptr) munmap(presenter.memory, presenter.bytes);
  presenter.memory = nullptr;
  presenter.bytes = 0;
  presenter.width = presenter.height = 0;
  presenter.scale = 1;
  presenter.drawn = presenter.shown = -1;
}

bool MakeBuffers(WaylandPresenter& presenter, int width, int height, int scale) {
  FreeBuffers(presenter);
  const int pitch = width * 4;
  // Both buffers lie end to end in one mapping. At 800 x 600 the pitch is 3200 bytes and each
  // buffer 1,920,000, so the second starts at byte 1,920,000 of 3,840,000.
  const std::size_t each = std::size_t(pitch) * height;
  const int descriptor = memfd_create("motefield-frames", MFD_CLOEXEC);
  if (descriptor < 0) return false;
  const std::size_t bytes = each * BufferCount;
  void* memory = MAP_FAILED;
  if (ftruncate(descriptor, static_cast<off_t>(bytes)) == 0) {
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  }
  if (memory == MAP_FAILED) {
    close(descriptor);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(presenter.shm, descriptor, static_cast<int32_t>(bytes));
  // libwayland duplicates the descriptor when it queues the request, and the mapping does not need
  // it, so it can be closed before the request is flushed.
  close(descriptor);
  presenter.memory = memory;
  presenter.bytes = bytes;
  for (int i = 0; i < BufferCount; ++i) {
    Buffer& buffer = presenter.buffers[i];
    uint8_t* start = static_cast<uint8_t*>(memory) + each * i;
    buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(each * i), width, height,
                                              pitch, WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(buffer.buffer, &bufferListener, &buffer);
    // The back buffer's A8R8G8B8 words with the alpha byte ignored.
    buffer.pixels =
        SDL_CreateRGBSurfaceWithFormatFrom(start, width, height, 32, pitch, SDL_PIXELFORMAT_RGB888);
  }
  // The buffers keep the pool's memory alive on the compositor's side, so the pool itself is not
  // needed once they are made.
  wl_shm_pool_destroy(pool);
  presenter.width = width;
  presenter.height = height;
  presenter.scale = scale;
  for (const Buffer& buffer : presenter.buffers) {
    if (buffer.pixels == nullptr) {
      FreeBuffers(presenter);
      return false;
    }
  }
  return true;
}

int FreeIndex(const WaylandPresenter& presenter) {
  for (int i = 0; i < BufferCount; ++i) {
    if (!presenter.buffers[i].busy) return i;
  }
  return -1;
}

// Reads the compositor's answers into our queue until a buffer is released
// or the time is up. Events for SDL's queue read on the way wait there for
// SDL.
int WaitForFreeBuffer(WaylandPresenter& presenter) {
  wl_display* display = presenter.display;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReleaseWaitMs);
  for (;;) {
    // Dispatching comes before the check because this is what runs OnRelease. A negative result
    // means the connection has failed, and the loop is left for EndIfWaylandLost.
    if (wl_display_dispatch_queue_pending(display, presenter.queue) < 0) break;
    const int free = FreeIndex(presenter);
    if (free >= 0) return free;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return -1;
    // Events already queued for us come first.
    if (wl_display_prepare_read_queue(display, presenter.queue) != 0) continue;
    // The compositor may be unable to release anything until it has our last commit, so requests
    // are sent before sleeping.
    wl_display_flush(display);
    pollfd ready{wl_display_get_fd(display), POLLIN, 0};
    // The time left is rounded up: with 0.4 ms to go, poll gets 1 instead of 0, which would spin
    // until the deadline.
    if (poll(&ready, 1,
             static_cast<int>(
                 std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count())) > 0) {
      if (wl_display_read_events(display) < 0) break;
    } else {
      // Each successful prepare must end in a read or a cancel, or other threads reading this
      // display would block. After a timeout or an interrupted poll the loop goes round and checks
      // the deadline again.
      wl_display_cancel_read(display);
    }
  }
  EndIfWaylandLost();
  return -1;
}

void Commit(WaylandPresenter& presenter, int index) {
  Buffer& buffer = presenter.buffers[index];
  wl_surface_attach(presenter.surface, buffer.buffer, 0, 0);
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(presenter.surface)) >=
      WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
    wl_surface_set_buffer_scale(presenter.surface, presenter.scale);
  }
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(presenter.surface)) >=
      WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(presenter.surface, 0, 0, presenter.width, presenter.height);
  } else {
    // Older surfaces take damage in surface units. Buffer pixels are at least as many at any scale
    // from 1 up, so the whole surface is still covered.
    wl_surface_damage(presenter.surface, 0, 0, presenter.width, presenter.height);
  }
  wl_surface_commit(presenter.surface);
  buffer.busy = true;
  presenter.shown = index;
  // EAGAIN only means that the socket is full; what is left stays queued for a later flush.
  if (wl_display_flush(presenter.display) < 0 && errno != EAGAIN) EndIfWaylandLost();
}

}  // namespace

WaylandPresenter* CreateWaylandPresenter(SDL_Window* window, bool* failure) {
  *failure = false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  auto* presenter = new WaylandPresenter;
  presenter->display = info.info.wl.display;
  presenter->surface = info.info.wl.surface;
  presenter->queue = wl_display_create_queue(presenter->display);
  presenter->registry = wl_display_get_registry(presenter->display);
  // Objects bound from the registry inherit its queue, as do the pool and buffers made from them.
  // That is how release events reach our queue and not SDL's.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(presenter->registry), presenter->queue);
  wl_registry_add_listener(presenter->registry, &registryListener, presenter);
  // The globals are announced before the round trip's answer, so OnGlobal has bound wl_shm by now
  // if the compositor offers it.
  wl_display_roundtrip_queue(presenter->display, presenter->queue);
  if (presenter->shm == nullptr) {
    *failure = true;
    DestroyWaylandPresenter(presenter);
    return nullptr;
  }
  WatchWaylandDisplay(presenter->display);
  ++presenters;
  return presenter;
}

void DestroyWaylandPresenter(WaylandPresenter* presenter) {
  if (presenter == nullptr) return;
  // Without shm the presenter was never counted and has no buffers, which is the case when
  // CreateWaylandPresenter gives up.
  if (presenter->shm != nullptr) {
    FreeBuffers(*presenter);
    wl_shm_destroy(presenter->shm);
    if (--presenters == 0) WatchWaylandDisplay(nullptr);
  }
  wl_registry_destroy(presenter->registry);
  // The queue goes after the proxies attached to it.
  wl_event_queue_destroy(presenter->queue);
  delete presenter;
}

SDL_Surface* FreeWaylandBuffer(WaylandPresenter& presenter, int width, int height, int scale) {
  if (width <= 0 || height <= 0) return nullptr;
  if ((width != presenter.width || height != presenter.height || scale != presenter.scale) &&
      !MakeBuffers(presenter, width, height, scale)) {
    return nullptr;
  }
  int free = FreeIndex(presenter);
  if (free < 0) free = WaitForFreeBuffer(presenter);
  // On a timeout this becomes -1, so a CommitWaylandBuffer that follows does nothing.
  presenter.drawn = free;
  return free < 0 ? nullptr : presenter.buffers[free].pixels;
}

int WaylandOutputScale(const WaylandPresenter& presenter) {
  return SurfaceOutputScale(reinterpret_cast<wl_proxy*>(presenter.surface));
}

void RescaleWaylandPicture(WaylandPresenter& presenter, int width, int height, int scale) {
  if (presenter.shown < 0 || scale == presenter.scale) return;
  // New buffers replace the one the picture is in.
  SDL_Surface* shown = presenter.buffers[presenter.shown].pixels;
  // The copy must come first: the scale differs, so FreeWaylandBuffer below unmaps the memory that
  // `shown` points into.
  SDL_Surface* picture = SDL_ConvertSurface(shown, shown->format, 0);
  if (picture == nullptr) return;
  if (SDL_Surface* target = FreeWaylandBuffer(presenter, width, height, scale)) {
    SDL_BlitScaled(picture, nullptr, target, nullptr);
    CommitWaylandBuffer(presenter);
  }
  SDL_FreeSurface(picture);
}

void CommitWaylandBuffer(WaylandPresenter& presenter) {
  if (presenter.drawn < 0) return;
  Commit(presenter, presenter.drawn);
  // A second commit without a new FreeWaylandBuffer is ignored.
  presenter.drawn = -1;
}

void CommitWaylandFrameAgain(WaylandPresenter& presenter, int width, int height, int scale) {
  // A hidden window's buffer comes back released: the answer to that has to
  // be in before the buffer can be counted as free.
  if (wl_display_roundtrip_queue(presenter.display, presenter.queue) < 0) EndIfWaylandLost();
  if (presenter.shown >= 0) {
    // A busy one is still on the surface.
    if (!presenter.buffers[presenter.shown].busy) Commit(presenter, presenter.shown);
    // A frame shown before is enough even when its buffer is busy; the given size and scale serve
    // only the black first frame.
    return;
  }
  SDL_Surface* target = FreeWaylandBuffer(presenter, width, height, scale);
  if (target == nullptr) return;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  CommitWaylandBuffer(presenter);
}
