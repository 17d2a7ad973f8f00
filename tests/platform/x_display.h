// A private X server (Xvfb) with a window manager (openbox) for the tests
// that need a real display. Every process started here dies with the test,
// however the test ends.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "child_process.h"

class XDisplay {
 public:
  // Starts the server and, when asked, the window manager, and points
  // DISPLAY at them. False, with the reason in `failure`, when either does
  // not come up: the manager counts as up once it manages a window.
  bool Start(bool withWindowManager = true);
  ~XDisplay();
  // The server's process, whose mappings show what it holds of its clients.
  pid_t ServerPid() const { return server ? server->Pid() : -1; }

  std::string failure;

 private:
  bool TryStart(bool withWindowManager);
  std::string AwaitWindowManager();

  std::optional<ChildProcess> server;
  std::optional<ChildProcess> manager;
  // What the window manager says on stderr, for the reason it did not come up.
  FILE* managerErrors = nullptr;
};

// Another client holding the server (a server grab): until End, the server
// serves that client only.
class ServerGrab {
 public:
  // False when the display cannot be opened.
  bool Begin();
  void End();
  ~ServerGrab() { End(); }

 private:
  void* display = nullptr;  // Xlib's Display
};
