// The page side of the backend, in the page's own language. The program runs
// on the page's thread, so whenever it waits (for the browser's turn, for a
// message, for a dialog to close) it is suspended and resumed by the
// compiler's asynchronous unwinding instead of blocking the page.
#include "web/page.h"

#include <emscripten/emscripten.h>

namespace {

EM_JS(int, JsMakeCanvas, (int width, int height), {
  var canvas = Module.canvas;
  if (!canvas) return 0;
  canvas.width = width;
  canvas.height = height;
  return 1;
});

EM_JS(int, JsCanvasWidth, (), { return Module.canvas.width; });
EM_JS(int, JsCanvasHeight, (), { return Module.canvas.height; });

EM_JS(int, JsHasCanvas2D, (), {
  if (!Module.motefieldContext) {
    Module.motefieldContext = Module.canvas.getContext('2d', {alpha : false});
  }
  return Module.motefieldContext ? 1 : 0;
});

EM_JS(void, JsSetTitle, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, JsFocusCanvas, (), { Module.canvas.focus(); });

EM_JS(int, JsFocused, (), { return document.hasFocus() ? 1 : 0; });

EM_JS(int, JsVisible, (), { return document.visibilityState == 'visible' ? 1 : 0; });

EM_JS(void, JsFill, (uint32_t color), {
  var context = Module.motefieldContext || Module.canvas.getContext('2d', {alpha : false});
  if (!context) return;
  context.fillStyle = '#' + ('00000' + (color & 0xFFFFFF).toString(16)).slice(-6);
  context.fillRect(0, 0, Module.canvas.width, Module.canvas.height);
});

// One animation frame at a time: the page takes the newest frame then, from
// the program's memory, and shows it.
EM_JS(void, JsRequestPaint, (), {
  if (Module.motefieldPaintPending) return;
  Module.motefieldPaintPending = true;
  requestAnimationFrame(function() {
    Module.motefieldPaintPending = false;
    if (Module.onAnimationFrame) Module.onAnimationFrame();
    var pixels = Module._ShowNewestFrame();
    if (!pixels || !Module.motefieldContext) return;
    var canvas = Module.canvas;
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, canvas.width * canvas.height * 4);
    Module.motefieldContext.putImageData(new ImageData(bytes, canvas.width, canvas.height), 0, 0);
  });
});

EM_ASYNC_JS(void, JsShowBox, (const char* caption, const char* text),
            { await Module.showMessageBox(UTF8ToString(caption), UTF8ToString(text)); });

// A message on a channel of its own comes back as the next task, after
// whatever input the browser already has, without the delay of a timer.
EM_ASYNC_JS(void, JsYield, (), {
  if (!Module.motefieldChannel) Module.motefieldChannel = new MessageChannel();
  var channel = Module.motefieldChannel;
  await new Promise(function(resolve) {
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(0);
  });
});

EM_ASYNC_JS(void, JsSleep, (),
            { await new Promise(function(resolve) { Module.motefieldWake = resolve; }); });

EM_JS(void, JsWake, (), {
  var wake = Module.motefieldWake;
  Module.motefieldWake = null;
  if (wake) wake();
});

}  // namespace

bool PageMakeCanvas(int width, int height) { return JsMakeCanvas(width, height) != 0; }
void PageCanvasSize(int* width, int* height) {
  *width = JsCanvasWidth();
  *height = JsCanvasHeight();
}
bool PageHasCanvas2D() { return JsHasCanvas2D() != 0; }
void PageSetTitle(const char* title) { JsSetTitle(title); }
void PageFocusCanvas() { JsFocusCanvas(); }
bool PageFocused() { return JsFocused() != 0; }
bool PageVisible() { return JsVisible() != 0; }
void PageFill(uint32_t color) { JsFill(color); }
void PageRequestPaint() { JsRequestPaint(); }
void PageShowBox(const char* caption, const char* text) { JsShowBox(caption, text); }
void PageYield() { JsYield(); }
void PageSleep() { JsSleep(); }
void PageWake() { JsWake(); }
