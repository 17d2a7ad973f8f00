// What the backend asks of the page it runs in: the canvas, the document's
// title, focus and visibility, the error dialog, and the turns the program
// gives the browser. Every call is made on the page's one thread.
#pragma once

#include <cstdint>

// Window creation: true when the page has the canvas the window is drawn
// in; the canvas then holds width x height pixels.
bool PageMakeCanvas(int width, int height);
// Device creation: the canvas's size in pixels.
void PageCanvasSize(int* width, int* height);
// Direct3DCreate9: true when the canvas gives a 2D context to show frames in.
bool PageHasCanvas2D();
// The window's text is the document's title.
void PageSetTitle(const char* title);
// SetFocus: the canvas takes the keyboard focus.
void PageFocusCanvas();
// Activation: the document has the focus and is visible.
bool PageFocused();
bool PageVisible();
// UpdateWindow: the whole canvas in one colour (0xAARRGGBB).
void PageFill(uint32_t color);
// Present: the canvas is to show the newest frame at the next animation
// frame, when the page takes it through ShowNewestFrame (after calling the
// page's Module.onAnimationFrame, where it has one).
void PageRequestPaint();
// MessageBoxA: a modal dialog with the caption and the text; returns when the
// user closes it. The program waits meanwhile, as behind a modal box.
void PageShowBox(const char* caption, const char* text);
// PeekMessageA: the browser's turn, returning as soon as it has delivered
// what was waiting (input, focus, an animation frame); no timer, no delay.
void PageYield();
// WaitMessage: sleeps, using no processor time, until PageWake.
void PageSleep();
// Event intake, after posting a message: ends PageSleep.
void PageWake();
