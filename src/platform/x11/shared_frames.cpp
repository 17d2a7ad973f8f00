#include "x11/shared_frames.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <random>

#include "common/memory_surface.h"
#include "x11/x11_window.h"

struct X11SharedFrames {
  const X11Window* owner;
  Display* display;
  Window window;
  Visual* visual;
  int depth;
  // Device pixels to an image pixel each way. Above 1 the images are also
  // pixmaps, and the server enlarges them into the window through pictures.
  int scale;
  XRenderPictFormat* format;
  Picture windowPicture = None;
  // The server maps memory handed to it over the connection (a memfd): it
  // can only ever show the program's own pages.
  bool passMemory = false;
  GC gc = nullptr;
  int width = 0;  // of the images
  int height = 0;
  std::size_t bytes = 0;  // of each image
  XShmSegmentInfo segments[2] = {};
  XImage* images[2] = {};
  Pixmap pixmaps[2] = {};
  Picture pictures[2] = {};
  // The round trip asked for after each image's last put, whose answer
  // (read when needed) says the server has carried the put out and reads
  // the image no more; none while `answerDue` is false.
  xcb_get_input_focus_cookie_t answers[2] = {};
  bool answerDue[2] = {};
  int shown = -1;  // the image the window shows, or none
};

namespace {

bool attachRefused = false;

int NoteRefusal(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

uint32_t* PixelsOf(const XImage& image) { return reinterpret_cast<uint32_t*>(image.data); }

// An answer not needed any more.
void ForgetAnswer(X11SharedFrames& frames, int image) {
  if (!frames.answerDue[image]) return;
  xcb_discard_reply(XGetXCBConnection(frames.display), frames.answers[image].sequence);
  frames.answerDue[image] = false;
}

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

// The picture format of pixmaps on shared memory that the server can
// enlarge by nearest pixel (RENDER's filters and transforms came with 0.6);
// null where it cannot.
XRenderPictFormat* EnlargingFormat(Display* display, Visual* visual) {
  int major = 0;
  int minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryVersion(display, &major, &minor, &pixmaps) || !pixmaps ||
      XShmPixmapFormat(display) != ZPixmap) {
    return nullptr;
  }
  int eventBase = 0;
  int errorBase = 0;
  if (!XRenderQueryExtension(display, &eventBase, &errorBase) ||
      !XRenderQueryVersion(display, &major, &minor) || (major == 0 && minor < 6)) {
    return nullptr;
  }
  return XRenderFindVisualFormat(display, visual);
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

// The image as a pixmap on the same memory, and a picture of it in which
// each client-area pixel takes the image pixel it lies in. 1/scale is exact
// in 16.16 fixed point only for powers of two; rounded, it is off by at
// most 1/131072, which across the widest client area (800 x 8 pixels)
// shifts a pixel's centre by under 0.05 of an image pixel, while the centre
// lies 1/(2 x scale), at least 0.0625, inside it.
void MakePicture(X11SharedFrames& frames, int image) {
  frames.pixmaps[image] =
      XShmCreatePixmap(frames.display, frames.window, frames.segments[image].shmaddr,
                       &frames.segments[image], static_cast<unsigned>(frames.width),
                       static_cast<unsigned>(frames.height), static_cast<unsigned>(frames.depth));
  frames.pictures[image] =
      XRenderCreatePicture(frames.display, frames.pixmaps[image], frames.format, 0, nullptr);
  const auto shrink = static_cast<XFixed>(std::lround(65536.0 / frames.scale));
  XTransform transform = {{{shrink, 0, 0}, {0, shrink, 0}, {0, 0, XDoubleToFixed(1)}}};
  XRenderSetPictureTransform(frames.display, frames.pictures[image], &transform);
  XRenderSetPictureFilter(frames.display, frames.pictures[image], FilterNearest, nullptr, 0);
}

void DropImages(X11SharedFrames& frames) {
  for (int i = 0; i < 2; ++i) {
    ForgetAnswer(frames, i);
    if (frames.pictures[i] != None) XRenderFreePicture(frames.display, frames.pictures[i]);
    if (frames.pixmaps[i] != None) XFreePixmap(frames.display, frames.pixmaps[i]);
    frames.pictures[i] = None;
    frames.pixmaps[i] = None;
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
    if (made && frames.scale > 1) MakePicture(frames, i);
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
  return frames.owner->width == frames.width * frames.scale &&
         frames.owner->height == frames.height * frames.scale;
}

void Put(X11SharedFrames& frames, int image) {
  ForgetAnswer(frames, image);
  if (frames.scale == 1) {
    XShmPutImage(frames.display, frames.window, frames.gc, frames.images[image], 0, 0, 0, 0,
                 static_cast<unsigned>(frames.width), static_cast<unsigned>(frames.height), False);
  } else {
    XRenderComposite(frames.display, PictOpSrc, frames.pictures[image], None, frames.windowPicture,
                     0, 0, 0, 0, 0, 0, static_cast<unsigned>(frames.width * frames.scale),
                     static_cast<unsigned>(frames.height * frames.scale));
  }
  // Requests are carried out in order: the answer to one sent after the put
  // comes once the put is done.
  frames.answers[image] = xcb_get_input_focus(XGetXCBConnection(frames.display));
  frames.answerDue[image] = true;
  XFlush(frames.display);
  frames.shown = image;
}

// The image's last put carried out: the answer after it, long come by the
// next frame, is read without waiting; only while the server is still at
// the put does this wait for it.
void WaitUntilRead(X11SharedFrames& frames, int image) {
  if (!frames.answerDue[image]) return;
  frames.answerDue[image] = false;
  xcb_connection_t* connection = XGetXCBConnection(frames.display);
  void* answer = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(connection, frames.answers[image].sequence, &answer, &error)) {
    answer = xcb_get_input_focus_reply(connection, frames.answers[image], &error);
  }
  std::free(answer);
  std::free(error);
}

}  // namespace

X11SharedFrames* MakeX11SharedFrames(const X11Window& window, int scale) {
  Display* display = window.display;
  if (!XShmQueryExtension(display)) return nullptr;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window.window, &attributes)) return nullptr;
  Visual* visual = attributes.visual;
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    return nullptr;
  }
  XRenderPictFormat* format = scale > 1 ? EnlargingFormat(display, visual) : nullptr;
  if (scale > 1 && format == nullptr) return nullptr;
  auto* frames =
      new X11SharedFrames{&window, display, window.window, visual, attributes.depth, scale, format};
  frames->passMemory = ServerTakesMemory(display);
  frames->gc = XCreateGC(display, frames->window, 0, nullptr);
  if (scale > 1) {
    frames->windowPicture = XRenderCreatePicture(display, frames->window, format, 0, nullptr);
  }
  if (!MakeImages(*frames, window.width / scale, window.height / scale)) {
    FreeX11SharedFrames(frames);
    return nullptr;
  }
  return frames;
}

void FreeX11SharedFrames(X11SharedFrames* frames) {
  if (frames == nullptr) return;
  DropImages(*frames);
  if (frames->windowPicture != None) XRenderFreePicture(frames->display, frames->windowPicture);
  XFreeGC(frames->display, frames->gc);
  delete frames;
}

bool FitSharedFrames(X11SharedFrames& frames, IDirect3DSurface9& surface) {
  const int width = frames.owner->width;
  const int height = frames.owner->height;
  const auto columns = static_cast<int>(surface.Width());
  const auto rows = static_cast<int>(surface.Height());
  if (columns * frames.scale != width || rows * frames.scale != height) return false;
  if (frames.images[0] == nullptr || columns != frames.width || rows != frames.height) {
    const uint32_t* pixels = surface.Pixels();
    if (frames.images[0] != nullptr &&
        (pixels == PixelsOf(*frames.images[0]) || pixels == PixelsOf(*frames.images[1]))) {
      MoveSurfacePixels(surface, nullptr);
    }
    // The server may still read the images for the last put.
    XSync(frames.display, False);
    if (!MakeImages(frames, columns, rows)) return false;
  }
  return surface.Pitch() == frames.images[0]->bytes_per_line;
}

void PutSharedFrame(X11SharedFrames& frames, IDirect3DSurface9& surface) {
  // The back buffer moves into the images rather than being copied into the
  // free one: a copy (tools/bench) made "Present of a new frame" 1.9 to 6.8
  // times a frame memcpy, against 0.4 to 0.6 with the move.
  int composed = surface.Pixels() == PixelsOf(*frames.images[1]) ? 1 : 0;
  // The pixels may be elsewhere, and the next frame is composed in the
  // other image: the server must be done with both.
  WaitUntilRead(frames, composed);
  WaitUntilRead(frames, 1 - composed);
  MoveSurfacePixels(surface, PixelsOf(*frames.images[composed]));
  Put(frames, composed);
  // Its values follow when needed: the next frame's Clear makes them moot.
  MoveSurfacePixelsLater(surface, PixelsOf(*frames.images[1 - composed]));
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
