#include "x11/density.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <string>

int X11DensityScale(Display* display) {
  // The resources as the server held them when the connection opened.
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 1;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return 1;
  char* type = nullptr;
  XrmValue value{};
  double dpi = 0;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    dpi = std::strtod(std::string(value.addr, value.size).c_str(), nullptr);
  }
  XrmDestroyDatabase(database);
  // Beyond any screen there is: a typo must not ask for giant images.
  if (!(dpi >= 192) || dpi > 96 * 8) return 1;
  return static_cast<int>(dpi / 96);
}
