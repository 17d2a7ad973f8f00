// Two wl_shm buffers in one pool, on a private queue for their releases.
#include "wayland/presenter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/frame_copy.h"
#include "wayland/connection.h"
#include "wayland/outputs.h"

namespace {

constexpr int kReleaseWaitMs = 1000;
// A frame callback left unanswered this long is given up on: a window the
// compositor stops sending them to still shows a new picture each second.
constexpr auto kFrameWait = std::chrono::seconds(1);
constexpr int kBufferCount = 2;
// The pool's size is an int32 on the wire.
constexpr std::size_t kMostPoolBytes = INT32_MAX - 1;

void OnRelease(void* data, wl_buffer*) { static_cast<WaylandBuffer*>(data)->busy = false; }

const wl_buffer_listener bufferListener{OnRelease};

void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  wl_callback_destroy(callback);
  static_cast<WaylandWindow*>(data)->frameCallback = nullptr;
}

const wl_callback_listener frameListener{OnFrameDone};

// True while the compositor has not yet shown the last commit's picture:
// a picture committed now would replace it unseen.
bool AwaitingFrame(WaylandWindow& window) {
  if (window.frameCallback == nullptr) return false;
  if (std::chrono::steady_clock::now() - window.frameAskedAt < kFrameWait) return true;
  DropFrameCallback(window);
  return false;
}

// Memory the compositor can map: a memfd, or where that is refused (a
// sandbox) an unlinked file in the runtime folder. -1 with errno set when
// neither can be had.
int SharedMemory() {
  const int memfd = memfd_create("motefield-frames", MFD_CLOEXEC);
  if (memfd >= 0) return memfd;
  const int refused = errno;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    const int file = open(runtime, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (file >= 0) return file;
  }
  errno = refused;
  return -1;
}

struct Layout {
  int width;
  int height;
  int scale;
};

// The size and scale the buffers take: the window's size times its scale,
// at a lower scale where two buffers of that would not fit in one pool, and
// shrunk to fit at scale 1 (a configure of 30000 x 30000).
Layout Fit(int width, int height, int scale) {
  const auto bytes = [](double w, double h) { return w * h * 4.0 * kBufferCount; };
  for (int s = scale; s >= 1; --s) {
    if (bytes(double(width) * s, double(height) * s) <= double(kMostPoolBytes)) {
      return {width * s, height * s, s};
    }
  }
  const double shrink = std::sqrt(double(kMostPoolBytes) / bytes(width, height));
  return {std::max(1, int(width * shrink)), std::max(1, int(height * shrink)), 1};
}

Layout Wanted(const WaylandSession& session, const WaylandWindow& window) {
  return Fit(std::max(1, window.width), std::max(1, window.height), WindowScale(session, window));
}

bool MakeBuffers(WaylandSession& session, WaylandBuffers& buffers, Layout layout,
                 std::string* why) {
  const int pitch = layout.width * 4;
  const std::size_t each = std::size_t(pitch) * std::size_t(layout.height);
  const std::size_t bytes = each * kBufferCount;
  const int descriptor = SharedMemory();
  if (descriptor < 0) {
    *why = std::string("cannot make shared memory for frames: ") + std::strerror(errno);
    return false;
  }
  // Reserved at once: memory that is not there fails here, not as SIGBUS
  // on a later write.
  const int reserved = posix_fallocate(descriptor, 0, static_cast<off_t>(bytes));
  void* memory = reserved == 0
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0)
                     : MAP_FAILED;
  if (memory == MAP_FAILED) {
    *why = std::string("cannot make shared memory for frames: ") +
           std::strerror(reserved != 0 ? reserved : errno);
    close(descriptor);
    return false;
  }
  DropWaylandBuffers(buffers);
  wl_shm_pool* pool = wl_shm_create_pool(session.shm, descriptor, static_cast<int32_t>(bytes));
  close(descriptor);
  buffers.memory = memory;
  buffers.bytes = bytes;
  for (int i = 0; i < kBufferCount; ++i) {
    WaylandBuffer& buffer = buffers.buffers[i];
    buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(each * i), layout.width,
                                              layout.height, pitch, WL_SHM_FORMAT_XRGB8888);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer.buffer), session.bufferQueue);
    wl_buffer_add_listener(buffer.buffer, &bufferListener, &buffer);
    buffer.pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory) + each * i);
  }
  wl_shm_pool_destroy(pool);
  buffers.width = layout.width;
  buffers.height = layout.height;
  buffers.scale = layout.scale;
  return true;
}

bool Refused(const WaylandBuffers& buffers, Layout layout) {
  return buffers.refusedWidth == layout.width && buffers.refusedHeight == layout.height &&
         buffers.refusedScale == layout.scale;
}

// The buffers at the window's size and scale, made anew when they are not;
// where that size cannot be had the old ones stay, and frames are scaled
// into them. False when there are none.
bool UpToDate(WaylandSession& session, WaylandWindow& window) {
  const Layout wanted = Wanted(session, window);
  WaylandBuffers& buffers = window.buffers;
  if (buffers.memory != nullptr && buffers.width == wanted.width &&
      buffers.height == wanted.height && buffers.scale == wanted.scale) {
    return true;
  }
  std::string why;
  if (Refused(buffers, wanted) || !MakeBuffers(session, buffers, wanted, &why)) {
    buffers.refusedWidth = wanted.width;
    buffers.refusedHeight = wanted.height;
    buffers.refusedScale = wanted.scale;
    return buffers.memory != nullptr;
  }
  return true;
}

int FreeIndex(const WaylandBuffers& buffers) {
  for (int i = 0; i < kBufferCount; ++i) {
    if (!buffers.buffers[i].busy) return i;
  }
  return -1;
}

// A released buffer, waiting for the compositor at most a second; -1 when
// none comes (the frame is then left unshown).
int FreeBuffer(WaylandSession& session, WaylandBuffers& buffers) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kReleaseWaitMs);
  for (;;) {
    int free = FreeIndex(buffers);
    if (free >= 0) return free;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return -1;
    ReadWaylandQueue(session, session.bufferQueue, static_cast<int>(left));
  }
}

void Commit(WaylandSession& session, WaylandWindow& window, int index) {
  WaylandBuffers& buffers = window.buffers;
  WaylandBuffer& buffer = buffers.buffers[index];
  wl_surface_attach(window.surface, buffer.buffer, 0, 0);
  wl_surface_set_buffer_scale(window.surface, buffers.scale);
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(window.surface)) >=
      WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(window.surface, 0, 0, buffers.width, buffers.height);
  } else {
    wl_surface_damage(window.surface, 0, 0, buffers.width, buffers.height);
  }
  if (window.frameCallback == nullptr) {
    window.frameCallback = wl_surface_frame(window.surface);
    wl_callback_add_listener(window.frameCallback, &frameListener, &window);
    window.frameAskedAt = std::chrono::steady_clock::now();
  }
  wl_surface_commit(window.surface);
  buffer.busy = true;
  buffers.shown = index;
  buffers.unsent = false;
  window.needsPicture = false;
  FlushWayland(session);
}

FrameTarget TargetOf(WaylandBuffers& buffers, int index) {
  return {reinterpret_cast<uint8_t*>(buffers.buffers[index].pixels), buffers.width, buffers.height,
          buffers.width * 4};
}

void Draw(const IDirect3DSurface9& frame, const FrameTarget& target) {
  if (frame.Width() == UINT(target.width) && frame.Height() == UINT(target.height)) {
    CopyRows(frame, target);
  } else {
    ScaleNearest(frame, target);
  }
}

// The frame drawn into a free buffer of the window's size and scale: its
// index, or -1 when there is none.
int DrawnInto(WaylandSession& session, WaylandWindow& window, const IDirect3DSurface9& frame) {
  if (!UpToDate(session, window)) return -1;
  const int free = FreeBuffer(session, window.buffers);
  if (free >= 0) Draw(frame, TargetOf(window.buffers, free));
  return free;
}

// A free buffer of the window's size and scale filled with one colour: its
// index, or -1 when there is none.
int FilledWith(WaylandSession& session, WaylandWindow& window, uint32_t color) {
  if (!UpToDate(session, window)) return -1;
  WaylandBuffers& buffers = window.buffers;
  const int free = FreeBuffer(session, buffers);
  if (free >= 0) {
    std::fill_n(buffers.buffers[free].pixels, std::size_t(buffers.width) * buffers.height, color);
  }
  return free;
}

// A new picture, committed at once or, where the compositor has not shown
// the last one yet, when it asks for the next frame, unless a newer picture
// takes its place first: the ones in between it would never show.
void CommitWhenWanted(WaylandSession& session, WaylandWindow& window, int index) {
  if (AwaitingFrame(window)) {
    window.buffers.shown = index;
    window.buffers.unsent = true;
    return;
  }
  Commit(session, window, index);
}

}  // namespace

bool PrepareWaylandBuffers(WaylandSession& session, WaylandWindow& window, std::string* why) {
  return MakeBuffers(session, window.buffers, Wanted(session, window), why);
}

void DropWaylandBuffers(WaylandBuffers& buffers) {
  for (WaylandBuffer& buffer : buffers.buffers) {
    if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
    buffer = WaylandBuffer{};
  }
  if (buffers.memory != nullptr) munmap(buffers.memory, buffers.bytes);
  buffers = WaylandBuffers{};
}

bool BuffersOutOfDate(const WaylandSession& session, const WaylandWindow& window) {
  const Layout wanted = Wanted(session, window);
  if (Refused(window.buffers, wanted)) return false;
  return window.buffers.width != wanted.width || window.buffers.height != wanted.height ||
         window.buffers.scale != wanted.scale;
}

HRESULT PresentOnWayland(WaylandSession& session, WaylandWindow& window,
                         const IDirect3DSurface9& frame) {
  const int drawn = DrawnInto(session, window, frame);
  if (drawn < 0) return D3DERR_INVALIDCALL;
  CommitWhenWanted(session, window, drawn);
  return D3D_OK;
}

void CommitUnsentPicture(WaylandSession& session, WaylandWindow& window) {
  if (window.buffers.unsent && !AwaitingFrame(window)) {
    Commit(session, window, window.buffers.shown);
  }
}

void DropFrameCallback(WaylandWindow& window) {
  if (window.frameCallback != nullptr) wl_callback_destroy(window.frameCallback);
  window.frameCallback = nullptr;
}

void PaintOnWayland(WaylandSession& session, WaylandWindow& window, uint32_t color) {
  const int filled = FilledWith(session, window, color);
  if (filled >= 0) CommitWhenWanted(session, window, filled);
}

void RecommitLastPicture(WaylandSession& session, WaylandWindow& window) {
  WaylandBuffers& buffers = window.buffers;
  if (buffers.shown < 0) {
    const int filled = FilledWith(session, window, 0xFF000000u);
    if (filled >= 0) Commit(session, window, filled);
    return;
  }
  if (!BuffersOutOfDate(session, window)) {
    // The shown buffer holds the picture at the size wanted: committed again
    // where the compositor has released it, else copied into the other one.
    const int free = FreeBuffer(session, buffers);
    if (free < 0) return;
    if (free != buffers.shown) {
      std::memcpy(buffers.buffers[free].pixels, buffers.buffers[buffers.shown].pixels,
                  buffers.bytes / kBufferCount);
    }
    Commit(session, window, free);
    return;
  }
  // The picture, kept as a frame of its own while the buffers change.
  IDirect3DSurface9* picture = nullptr;
  if (CreateMemorySurface(UINT(buffers.width), UINT(buffers.height), D3DFMT_X8R8G8B8, 0,
                          &picture) != D3D_OK) {
    return;
  }
  const uint32_t* shown = buffers.buffers[buffers.shown].pixels;
  auto* rows = reinterpret_cast<uint8_t*>(picture->Pixels());
  for (int y = 0; y < buffers.height; ++y) {
    std::memcpy(rows + std::size_t(y) * picture->Pitch(), shown + std::size_t(y) * buffers.width,
                std::size_t(buffers.width) * 4);
  }
  const int drawn = DrawnInto(session, window, *picture);
  if (drawn >= 0) Commit(session, window, drawn);
  picture->Release();
}
