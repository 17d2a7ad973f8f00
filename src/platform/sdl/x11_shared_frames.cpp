/*
 * Shows frames in an X window from two shared-memory images: one is copied out by the server while
 * the next frame is composed in the other. FitSharedFrames has to return true before
 * PutSharedFrame, which uses the images without checking that they exist. Every put moves the
 * surface's pixels on to the other image, and `shown` remembers the one sent last so that a
 * repaint can send it again. The server reads the images on its own time, so an XSync comes before
 * they are written to or unmapped.
 */
#include "sdl/x11_shared_frames.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

#include "common/memory_surface.h"

struct X11SharedFrames {
  SDL_Window* sdl;
  Display* display;
  Window window;
  Visual* visual;
  int depth;
  GC gc = nullptr;
  int width = 0;
  int height = 0;
  // Xlib keeps a pointer to the segment in its image, so this struct must stay at one address
  // while the images exist.
  XShmSegmentInfo segments[2] = {};
  XImage* images[2] = {};
  int shown = -1;  // the image the window shows, or none
};

namespace {

// An X error handler receives no pointer of ours, so the refusal comes back through this global.
bool attachRefused = false;

// Xlib's default handler would end the program on a refused attach; this one notes it and lets
// MakeImage fail.
int NoteRefusal(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

uint32_t* PixelsOf(const XImage& image) { return reinterpret_cast<uint32_t*>(image.data); }

// The segment goes as soon as both sides hold it: nothing is left behind if
// the program ends however it ends.
XImage* MakeImage(X11SharedFrames& frames, XShmSegmentInfo& segment) {
  XImage* image = XShmCreateImage(
      frames.display, frames.visual, static_cast<unsigned>(frames.depth), ZPixmap, nullptr,
      &segment, static_cast<unsigned>(frames.width), static_cast<unsigned>(frames.height));
  if (image == nullptr) return nullptr;
  // Pixels are handled as native 32-bit words with no gap between rows: a 640 pixel wide image
  // must have exactly 2560 bytes per line.
  const bool words =
      image->bits_per_pixel == 32 && image->bytes_per_line == frames.width * 4 &&
      image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  // An unsuitable layout and a failed shmget both end as -1, so one branch cleans up after either.
  // The cast widens before the multiplication: 2560 bytes by 480 rows is 1228800.
  segment.shmid =
      words ? shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * frames.height,
                     IPC_CREAT | 0600)
            : -1;
  if (segment.shmid == -1) {
    XDestroyImage(image);
    return nullptr;
  }
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    // A segment not marked for removal would outlive the process.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  image->data = segment.shmaddr;
  segment.readOnly = False;
  // A server on another machine, or in another IPC namespace, cannot attach.
  XSync(frames.display, False);
  // The sync above brought in errors of earlier requests under the old handler, so the flag now
  // speaks for this attach alone.
  attachRefused = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteRefusal);
  const Status attached = XShmAttach(frames.display, &segment);
  // XShmAttach merely queues the request; a refusal arrives during this round trip, while
  // NoteRefusal is still installed.
  XSync(frames.display, False);
  XSetErrorHandler(previous);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached || attachRefused) {
    shmdt(segment.shmaddr);
    // With the data cleared, XDestroyImage has just its own structure to free; the mapping was
    // shmdt's to end.
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  return image;
}

// Works on an empty or half-made pair too, as null images are skipped. Two passes let one round
// trip cover both detaches.
void DropImages(X11SharedFrames& frames) {
  for (int i = 0; i < 2; ++i) {
    if (frames.images[i] == nullptr) continue;
    XShmDetach(frames.display, &frames.segments[i]);
  }
  // The server lets go of the segments before they are unmapped here.
  XSync(frames.display, False);
  for (int i = 0; i < 2; ++i) {
    if (frames.images[i] == nullptr) continue;
    shmdt(frames.segments[i].shmaddr);
    frames.images[i]->data = nullptr;
    XDestroyImage(frames.images[i]);
    frames.images[i] = nullptr;
  }
  frames.shown = -1;
}

// Both images at the given size; none when either cannot be made.
bool MakeImages(X11SharedFrames& frames, int width, int height) {
  DropImages(frames);
  // MakeImage takes the size from here. It stays recorded even on failure, so the size alone does
  // not tell that images exist.
  frames.width = width;
  frames.height = height;
  bool made = width > 0 && height > 0;
  for (int i = 0; made && i < 2; ++i) {
    frames.images[i] = MakeImage(frames, frames.segments[i]);
    made = frames.images[i] != nullptr;
  }
  if (!made) DropImages(frames);
  return made;
}

bool WindowHasTheirSize(const X11SharedFrames& frames) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(frames.sdl, &width, &height);
  return width == frames.width && height == frames.height;
}

// The final False asks for no completion event, which is why callers sync before writing to an
// image again.
void Put(X11SharedFrames& frames, int image) {
  XShmPutImage(frames.display, frames.window, frames.gc, frames.images[image], 0, 0, 0, 0,
               static_cast<unsigned>(frames.width), static_cast<unsigned>(frames.height), False);
  XFlush(frames.display);
  frames.shown = image;
}

}  // namespace

X11SharedFrames* MakeX11SharedFrames(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  if (!XShmQueryExtension(display)) return nullptr;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return nullptr;
  Visual* visual = attributes.visual;
  // Pixels go to the server unconverted, so the visual must use the 0xRRGGBB layout.
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    return nullptr;
  }
  auto* frames =
      new X11SharedFrames{window, display, info.info.x11.window, visual, attributes.depth};
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // Making the images now also finds out whether the server can attach. The GC comes afterwards,
  // so this failure has none to free.
  if (!MakeImages(*frames, width, height)) {
    delete frames;
    return nullptr;
  }
  frames->gc = XCreateGC(display, frames->window, 0, nullptr);
  return frames;
}

// A surface still living in an image has to be moved out beforehand, because its memory is
// unmapped here.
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
  // Images are missing after a failed MakeImages, and outdated after a resize.
  if (frames.images[0] == nullptr || width != frames.width || height != frames.height) {
    const uint32_t* pixels = surface.Pixels();
    if (frames.images[0] != nullptr &&
        (pixels == PixelsOf(*frames.images[0]) || pixels == PixelsOf(*frames.images[1]))) {
      // MakeImages unmaps the old images, so a surface living in one leaves it first.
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
  // A surface in image 1 is shown from 1 and moves on to 0; one in image 0, or in neither, is
  // shown from 0 and moves on to 1.
  int composed = surface.Pixels() == PixelsOf(*frames.images[1]) ? 1 : 0;
  MoveSurfacePixels(surface, PixelsOf(*frames.images[composed]));
  Put(frames, composed);
  // Its values follow when needed: the next frame's Clear makes them moot.
  MoveSurfacePixelsLater(surface, PixelsOf(*frames.images[1 - composed]));
}

// Overwrites image 0, so the back buffer must have left the images before this.
bool PaintSharedFrame(X11SharedFrames& frames, uint32_t color) {
  if (frames.images[0] == nullptr || !WindowHasTheirSize(frames)) return false;
  XSync(frames.display, False);
  std::fill_n(PixelsOf(*frames.images[0]), static_cast<std::size_t>(frames.width) * frames.height,
              color);
  Put(frames, 0);
  return true;
}

// Needs no sync, since the image is just read again. False when nothing was shown or the window's
// size has changed.
bool RepaintSharedFrame(X11SharedFrames& frames) {
  if (frames.shown < 0 || !WindowHasTheirSize(frames)) return false;
  Put(frames, frames.shown);
  return true;
}

// Makes RepaintSharedFrame return false until the next put or paint.
void ForgetSharedFrame(X11SharedFrames& frames) { frames.shown = -1; }
