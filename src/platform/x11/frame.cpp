#include "x11/frame.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <new>

#include "common/pixel_conversion.h"
#include "x11/x11_window.h"

struct X11Frame {
  const X11Window* owner;
  Display* display;
  Window window;
  Visual* visual;
  int depth;
  int bitsPerPixel;  // 32, or 16 on a 15- or 16-bit screen
  // Beyond the screen's size nothing of the client area can show.
  int screenWidth;
  int screenHeight;
  GC gc = nullptr;
  PixelLayout layout = {};
  // The client area the image is the top-left part of.
  int areaWidth = 0;
  int areaHeight = 0;
  // The converted pixels as words, which are the image's own at 32 bits a
  // pixel; at 16 they are narrowed into the image's half-words.
  std::unique_ptr<uint32_t[]> words;
  std::unique_ptr<uint16_t[]> halfWords;
  XImage* image = nullptr;
};

namespace {

void DropImage(X11Frame& frame) {
  if (frame.image == nullptr) return;
  // XDestroyImage would also free the data, which came from new[] and belongs to `pixels`.
  frame.image->data = nullptr;  // the pixels are the frame's own
  XDestroyImage(frame.image);
  frame.image = nullptr;
}

// An image of the client area's size, at most the screen's (a client area
// of 32767 x 32767 would need 4 GB), made again when the size changes.
bool FitImage(X11Frame& frame) {
  const int width = frame.owner->width;
  const int height = frame.owner->height;
  if (frame.image != nullptr && frame.areaWidth == width && frame.areaHeight == height) {
    return true;
  }
  DropImage(frame);
  frame.words.reset();
  frame.halfWords.reset();
  frame.areaWidth = width;
  frame.areaHeight = height;
  if (width <= 0 || height <= 0) return false;
  const int columns = std::min(width, frame.screenWidth);
  const int rows = std::min(height, frame.screenHeight);
  const auto count = static_cast<std::size_t>(columns) * rows;
  // Short of memory there is no image, and nothing is shown, as without one.
  frame.words.reset(new (std::nothrow) uint32_t[count]());
  if (frame.words == nullptr) return false;
  char* data = reinterpret_cast<char*>(frame.words.get());
  if (frame.bitsPerPixel == 16) {
    frame.halfWords.reset(new (std::nothrow) uint16_t[count]());
    if (frame.halfWords == nullptr) return false;
    data = reinterpret_cast<char*>(frame.halfWords.get());
  }
  frame.image =
      XCreateImage(frame.display, frame.visual, static_cast<unsigned>(frame.depth), ZPixmap, 0,
                   data, static_cast<unsigned>(columns), static_cast<unsigned>(rows),
                   frame.bitsPerPixel, columns * (frame.bitsPerPixel / 8));
  if (frame.image == nullptr) return false;
  // Written as this machine's words; Xlib swaps them for a server of the
  // other byte order.
  frame.image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return true;
}

// The converted words into the image's half-words (every value fits: the
// masks of a 16-bit pixel lie in its low 16 bits).
void NarrowIntoImage(X11Frame& frame) {
  if (frame.halfWords == nullptr) return;
  const auto count = static_cast<std::size_t>(frame.image->width) * frame.image->height;
  const uint32_t* from = frame.words.get();
  uint16_t* into = frame.halfWords.get();
  for (std::size_t i = 0; i < count; ++i) into[i] = static_cast<uint16_t>(from[i]);
}

PixelRect Words(X11Frame& frame) {
  return {frame.words.get(), frame.image->width * 4, frame.image->width, frame.image->height};
}

void Show(X11Frame& frame) {
  XPutImage(frame.display, frame.window, frame.gc, frame.image, 0, 0, 0, 0,
            static_cast<unsigned>(frame.image->width), static_cast<unsigned>(frame.image->height));
  // XPutImage only queues the request; the flush sends it now, without waiting for an answer.
  XFlush(frame.display);
}

// Depth and storage size differ: a depth of 24 is often stored in 32 bits. A depth the server
// doesn't list gives 0, which the caller refuses.
int BitsPerPixel(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats != nullptr) XFree(formats);
  return bits;
}

const char* ClassName(int visualClass) {
  switch (visualClass) {
    case StaticGray:
      return "StaticGray";
    case GrayScale:
      return "GrayScale";
    case StaticColor:
      return "StaticColor";
    case PseudoColor:
      return "PseudoColor";
    case TrueColor:
      return "TrueColor";
    default:
      return "DirectColor";
  }
}

}  // namespace

X11Frame* MakeX11Frame(const X11Window& window, std::string* why) {
  Display* display = window.display;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window.window, &attributes)) {
    *why = "the window's attributes cannot be read";
    return nullptr;
  }
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int found = 0;
  XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &wanted, &found);
  if (visual == nullptr) {
    *why = "the window's visual is unknown";
    return nullptr;
  }
  const int bits = BitsPerPixel(display, attributes.depth);
  auto* frame = new (std::nothrow) X11Frame{&window,
                                            display,
                                            window.window,
                                            attributes.visual,
                                            attributes.depth,
                                            bits,
                                            WidthOfScreen(attributes.screen),
                                            HeightOfScreen(attributes.screen),
                                            nullptr,
                                            {},
                                            0,
                                            0,
                                            nullptr,
                                            nullptr,
                                            nullptr};
  if (frame == nullptr) {
    XFree(visual);
    *why = "out of memory";
    return nullptr;
  }
  // A DirectColor window has a colormap that maps every value to itself
  // (x11/identity_colormap.cpp): it takes pixels as a TrueColor one does.
  const bool convertible = (visual->c_class == TrueColor || visual->c_class == DirectColor) &&
                           (bits == 32 || bits == 16) &&
                           LayoutForMasks(static_cast<uint32_t>(visual->red_mask),
                                          static_cast<uint32_t>(visual->green_mask),
                                          static_cast<uint32_t>(visual->blue_mask), &frame->layout);
  if (!convertible) {
    *why = "the screen's " + std::to_string(attributes.depth) + "-bit " +
           ClassName(visual->c_class) + " pixels (" + std::to_string(bits) +
           " bits each) cannot show frames of 32-bit colour";
    XFree(visual);
    delete frame;
    return nullptr;
  }
  XFree(visual);
  frame->gc = XCreateGC(display, frame->window, 0, nullptr);
  return frame;
}

void FreeX11Frame(X11Frame* frame) {
  if (frame == nullptr) return;
  DropImage(*frame);
  XFreeGC(frame->display, frame->gc);
  delete frame;
}

void PutX11Frame(X11Frame& frame, const uint32_t* pixels, int pitch, int width, int height) {
  if (!FitImage(frame)) return;
  ConvertPixelsPart({const_cast<uint32_t*>(pixels), pitch, width, height}, Words(frame),
                    frame.layout, frame.areaWidth, frame.areaHeight);
  NarrowIntoImage(frame);
  Show(frame);
}

void PaintX11Frame(X11Frame& frame, uint32_t color) {
  if (!FitImage(frame)) return;
  ConvertPixels({&color, 4, 1, 1}, Words(frame), frame.layout);
  NarrowIntoImage(frame);
  Show(frame);
}

void RepaintX11Frame(X11Frame& frame) {
  // The image isn't fitted here, so after a resize it goes out at its old size until the next put
  // or paint.
  if (frame.image != nullptr) Show(frame);
}
