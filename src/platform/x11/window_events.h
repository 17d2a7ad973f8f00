// A program window's X events turned into its state, messages, activation
// and input: keys, buttons and the pointer, focus, mapping and iconic
// state, exposure, size and the window manager's messages.
#pragma once

#include <X11/Xlib.h>

struct X11Atoms;
struct X11Keyboard;
struct X11Window;

void TakeX11WindowEvent(X11Window& window, XEvent& event, const X11Atoms& atoms,
                        X11Keyboard& keyboard);
// The window shown (ShowWindow, or mapped): the activation hears of it once.
void MarkX11WindowShown(X11Window& window);
