#include "x11/shared_frames.h"

#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <random>

#include "common/frame_copy.h"
#include "common/memory_surface.h"

struct X11SharedFrames {
  SDL_Window* sdl;
  Display* display;
  Window window;
  Visual* visual;
  int depth;
  // The server maps memory handed to it over the connection (a memfd): it
  // can only ever show the program's own pages.
  bool passMemory = false;
  GC gc = nullptr;
  int width = 0;
  int height = 0;
  std::size_t bytes = 0;  // of each image
  XShmSegmentInfo segments[2] = {};
  XImage* images[2] = {};
  int shown = -1;  // the image the window shows, or none
};

namespace {

bool attachRefused = false;

int NoteRefusal(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

uint32_t* PixelsOf(const XImage& image) { return reinterpret_cast<uint32_t*>(image.data); }

// MIT-SHM 1.2 takes a file descriptor, which only a local (Unix-socket)
// connection can carry.
bool ServerTakesMemory(Display* display) {
  int major = 0;
  int minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) return false;
  if (major < 1 || (major == 1 && minor < 2)) return false;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) ==
             0 &&
         address.ss_family == AF_UNIX;
}

// The pages go to the server with the request itself; nothing outlives the
// program but what it maps.
bool AttachMemory(X11SharedFrames& frames, XShmSegmentInfo& segment) {
  const int memory = memfd_create("motefield-frame", MFD_CLOEXEC);
  if (memory < 0) return false;
  void* pages = ftruncate(memory, static_cast<off_t>(frames.bytes)) == 0
                    ? mmap(nullptr, frames.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0)
                    : MAP_FAILED;
  if (pages == MAP_FAILED) {
    close(memory);
    return false;
  }
  xcb_connection_t* connection = XGetXCBConnection(frames.display);
  segment.shmid = -1;
  segment.shmseg = xcb_generate_id(connection);
  segment.shmaddr = static_cast<char*>(pages);
  segment.readOnly = False;
  // The descriptor is the connection's from here on: it closes it once sent.
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_shm_attach_fd_checked(connection, segment.shmseg, memory, 0));
  if (error == nullptr) return true;
  std::free(error);
  munmap(pages, frames.bytes);
  return false;
}

// The server attaches a System V segment by its id in the server's own IPC
// namespace, which may hold another process's segment under the same id
// (the program in a container or sandbox of its own). The attach counts
// only once the server, drawing from it, shows a row of random pixels just
// written here, read back over the connection.
bool AttachedIsOurs(X11SharedFrames& frames, XImage& image) {
  const auto width = static_cast<unsigned>(std::min(frames.width, 64));
  std::random_device random;
  uint32_t* row = PixelsOf(image);
  for (unsigned x = 0; x < width; ++x) row[x] = random();
  const Pixmap probe =
      XCreatePixmap(frames.display, frames.window, width, 1, static_cast<unsigned>(frames.depth));
  XShmPutImage(frames.display, probe, frames.gc, &image, 0, 0, 0, 0, width, 1, False);
  XImage* seen = XGetImage(frames.display, probe, 0, 0, width, 1, AllPlanes, ZPixmap);
  XFreePixmap(frames.display, probe);
  XSync(frames.display, False);
  if (seen == nullptr) return false;
  const unsigned long colour =
      frames.visual->red_mask | frames.visual->green_mask | frames.visual->blue_mask;
  bool same = true;
  for (unsigned x = 0; x < width && same; ++x) {
    same = (XGetPixel(seen, static_cast<int>(x), 0) & colour) == (row[x] & colour);
  }
  XDestroyImage(seen);
  return same;
}

// A segment marked for removal as soon as it is mapped here: it goes with
// the program however the program ends, and the server can still attach it
// (Linux lets a marked segment be attached while someone holds it).
bool AttachSegment(X11SharedFrames& frames, XShmSegmentInfo& segment, XImage& image) {
  segment.shmid = shmget(IPC_PRIVATE, frames.bytes, IPC_CREAT | 0600);
  if (segment.shmid == -1) return false;
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) return false;
  image.data = segment.shmaddr;
  segment.readOnly = False;
  // A server on another machine cannot attach it at all.
  XSync(frames.display, False);
  attachRefused = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteRefusal);
  const Status attached = XShmAttach(frames.display, &segment);
  XSync(frames.display, False);
  // A foreign segment smaller than the image makes the probe's put fail.
  const bool ours = attached && !attachRefused && AttachedIsOurs(frames, image) && !attachRefused;
  if (attached && !ours) {
    XShmDetach(frames.display, &segment);
    XSync(frames.display, False);
  }
  XSetErrorHandler(previous);
  if (!ours) {
    shmdt(segment.shmaddr);
    image.data = nullptr;
  }
  return ours;
}

XImage* MakeImage(X11SharedFrames& frames, XShmSegmentInfo& segment) {
  XImage* image = XShmCreateImage(
      frames.display, frames.visual, static_cast<unsigned>(frames.depth), ZPixmap, nullptr,
      &segment, static_cast<unsigned>(frames.width), static_cast<unsigned>(frames.height));
  if (image == nullptr) return nullptr;
  const bool words =
      image->bits_per_pixel == 32 && image->bytes_per_line == frames.width * 4 &&
      image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  frames.bytes = static_cast<std::size_t>(image->bytes_per_line) * frames.height;
  const bool attached = words && (frames.passMemory ? AttachMemory(frames, segment)
                                                    : AttachSegment(frames, segment, *image));
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  image->data = segment.shmaddr;
  return image;
}

void DropImages(X11SharedFrames& frames) {
  for (int i = 0; i < 2; ++i) {
    if (frames.images[i] == nullptr) continue;
    XShmDetach(frames.display, &frames.segments[i]);
  }
  // The server lets go of the segments before they are unmapped here.
  XSync(frames.display, False);
  for (int i = 0; i < 2; ++i) {
    if (frames.images[i] == nullptr) continue;
    if (frames.passMemory) {
      munmap(frames.segments[i].shmaddr, frames.bytes);
    } else {
      shmdt(frames.segments[i].shmaddr);
    }
    frames.images[i]->data = nullptr;
    XDestroyImage(frames.images[i]);
    frames.images[i] = nullptr;
  }
  frames.shown = -1;
}

// Both images at the given size; none when either cannot be made.
bool MakeImages(X11SharedFrames& frames, int width, int height) {
  DropImages(frames);
  frames.width = width;
  frames.height = height;
  bool made = width > 0 && height > 0;
  for (int i = 0; made && i < 2; ++i) {
    frames.images[i] = MakeImage(frames, frames.segments[i]);
    made = frames.images[i] != nullptr;
  }
  if (!made) DropImages(frames);
  // A connection that carries no descriptors after all (a relay between
  // the program and the server): segments from now on.
  if (!made && frames.passMemory && width > 0 && height > 0) {
    frames.passMemory = false;
    return MakeImages(frames, width, height);
  }
  return made;
}

bool WindowHasTheirSize(const X11SharedFrames& frames) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(frames.sdl, &width, &height);
  return width == frames.width && height == frames.height;
}

void Put(X11SharedFrames& frames, int image) {
  XShmPutImage(frames.display, frames.window, frames.gc, frames.images[image], 0, 0, 0, 0,
               static_cast<unsigned>(frames.width), static_cast<unsigned>(frames.height), False);
  XFlush(frames.display);
  frames.shown = image;
}

}  // namespace

X11SharedFrames* MakeX11SharedFrames(SDL_Window* window, bool* offered) {
  *offered = false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  if (!XShmQueryExtension(display)) return nullptr;
  *offered = true;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return nullptr;
  Visual* visual = attributes.visual;
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    return nullptr;
  }
  auto* frames =
      new X11SharedFrames{window, display, info.info.x11.window, visual, attributes.depth};
  frames->passMemory = ServerTakesMemory(display);
  frames->gc = XCreateGC(display, frames->window, 0, nullptr);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (!MakeImages(*frames, width, height)) {
    FreeX11SharedFrames(frames);
    return nullptr;
  }
  return frames;
}

void FreeX11SharedFrames(X11SharedFrames* frames) {
  if (frames == nullptr) return;
  DropImages(*frames);
  XFreeGC(frames->display, frames->gc);
  delete frames;
}

bool FitSharedFrames(X11SharedFrames& frames, IDirect3DSurface9& surface) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(frames.sdl, &width, &height);
  if (static_cast<int>(surface.Width()) != width || static_cast<int>(surface.Height()) != height) {
    return false;
  }
  if (frames.images[0] == nullptr || width != frames.width || height != frames.height) {
    const uint32_t* pixels = surface.Pixels();
    if (frames.images[0] != nullptr &&
        (pixels == PixelsOf(*frames.images[0]) || pixels == PixelsOf(*frames.images[1]))) {
      MoveSurfacePixels(surface, nullptr);
    }
    // The server may still read the images for the last put.
    XSync(frames.display, False);
    if (!MakeImages(frames, width, height)) return false;
  }
  return surface.Pitch() == frames.images[0]->bytes_per_line;
}

void PutSharedFrame(X11SharedFrames& frames, IDirect3DSurface9& surface) {
  // Requests are taken in order: once this round trip is answered, the
  // previous put has been copied out and neither image is read any more.
  XSync(frames.display, False);
  int composed = surface.Pixels() == PixelsOf(*frames.images[1]) ? 1 : 0;
  MoveSurfacePixels(surface, PixelsOf(*frames.images[composed]));
  Put(frames, composed);
  // Its values follow when needed: the next frame's Clear makes them moot.
  MoveSurfacePixelsLater(surface, PixelsOf(*frames.images[1 - composed]));
}

bool PutScaledSharedFrame(X11SharedFrames& frames, const IDirect3DSurface9& surface) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(frames.sdl, &width, &height);
  if ((frames.images[0] == nullptr || width != frames.width || height != frames.height) &&
      !MakeImages(frames, width, height)) {
    return false;
  }
  // The image not shown was put before the round trip of the previous
  // present, so the server is done with it: the frame is scaled into it
  // while the server may still copy out the image shown, and only then the
  // round trip that frees that one for the next present.
  if (frames.shown < 0) XSync(frames.display, False);
  const int composed = frames.shown == 0 ? 1 : 0;
  XImage& image = *frames.images[composed];
  ScaleNearest(surface, {reinterpret_cast<uint8_t*>(image.data), frames.width, frames.height,
                         image.bytes_per_line});
  XSync(frames.display, False);
  Put(frames, composed);
  return true;
}

bool PaintSharedFrame(X11SharedFrames& frames, uint32_t color) {
  if (frames.images[0] == nullptr || !WindowHasTheirSize(frames)) return false;
  XSync(frames.display, False);
  std::fill_n(PixelsOf(*frames.images[0]), static_cast<std::size_t>(frames.width) * frames.height,
              color);
  Put(frames, 0);
  return true;
}

bool RepaintSharedFrame(X11SharedFrames& frames) {
  if (frames.shown < 0 || !WindowHasTheirSize(frames)) return false;
  Put(frames, frames.shown);
  return true;
}

void ForgetSharedFrame(X11SharedFrames& frames) { frames.shown = -1; }
