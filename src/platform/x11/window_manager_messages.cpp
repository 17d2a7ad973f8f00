/*
 * Client messages to and from the window manager, built on two helpers: one fills in the message's
 * head, the other sends it to the root window. Requests are sent and not waited for; what the
 * manager makes of them comes back later as ordinary window events.
 */
#include "x11/window_manager_messages.h"

#include "common/message_queue.h"
#include "x11/atoms.h"
#include "x11/x11_window.h"

namespace {

void SendToRoot(Display* display, XEvent& event) {
  // A window manager listens on the root window with the redirect mask, so an event sent under
  // these masks reaches it.
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

// A request about the window, its data still to fill.
XEvent RequestAbout(const X11Window& window, Atom type) {
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window.window;
  request.xclient.message_type = type;
  request.xclient.format = 32;
  return request;
}

}  // namespace

void AskToActivate(const X11Window& window, const X11Atoms& atoms, Time now) {
  XEvent request = RequestAbout(window, atoms.activeWindow);
  request.xclient.data.l[0] = 1;  // from an application
  request.xclient.data.l[1] = static_cast<long>(now);
  SendToRoot(window.display, request);
}

void AskForFullScreen(const X11Window& window, const X11Atoms& atoms, bool fullScreen) {
  XEvent request = RequestAbout(window, atoms.state);
  request.xclient.data.l[0] = fullScreen ? 1 : 0;  // add or remove
  request.xclient.data.l[1] = static_cast<long>(atoms.fullScreen);
  // The source again, an application. The second property, l[2], stays zero: one state changes.
  request.xclient.data.l[3] = 1;
  SendToRoot(window.display, request);
}

void AnswerWindowManager(X11Window& window, const X11Atoms& atoms, XClientMessageEvent& message) {
  if (message.message_type != atoms.protocols || message.format != 32) return;
  const auto protocol = static_cast<Atom>(message.data.l[0]);
  if (protocol == atoms.deleteWindow) {
    PostCloseOnce(window.record);
  } else if (protocol == atoms.ping) {
    // The window manager asks whether the program still answers.
    XEvent reply{};
    // The reply is the ping itself with its window changed to the root, so the time and window it
    // carries in its data go back unaltered.
    reply.xclient = message;
    reply.xclient.window = DefaultRootWindow(window.display);
    SendToRoot(window.display, reply);
  }
}
