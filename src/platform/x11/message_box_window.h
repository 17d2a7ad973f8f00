// Error boxes on X: a small window of our own with the caption as its
// title, the text and an OK button, drawn with the server's core font (so
// that it reads also where fontconfig finds no font, the font's own error).
// Enter, Escape, Space, a click on OK and the close box end it.
#pragma once

#include <string>

// Whether the X display (DISPLAY) can be opened at all.
bool X11DisplayReachable();
// In the child process that shows the box: the box on its own connection,
// over `owner` when it is not 0, until it is dismissed. False when it could
// not be shown (no display, or the connection failed).
bool ShowX11MessageBox(const std::string& caption, const std::string& text, unsigned long owner);
