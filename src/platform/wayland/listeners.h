// The listeners SDL 2.26 and libdecor put on Wayland objects are out of the
// program's reach, and SDL trusts the compositor in ways that can crash it
// or leave the window at a stale size. The program defines libwayland-client's
// wl_proxy_add_listener itself (an executable's definition comes before a
// library's), so that a listener put on a keyboard or a toplevel goes in
// behind a check of our own, and one put on an output or a surface behind a
// watch of their scales; every other one is added unchanged.
#pragma once

struct wl_proxy;

// A listener as libwayland-client takes it: a table of event handlers.
using ListenerTable = void (**)(void);

extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data);
