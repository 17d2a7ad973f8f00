// Starting Xvfb and openbox for the real-window tests.
#include "x_display.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// The manager names itself on the root window before it manages windows,
// and one that gets a window to map in between may never map it. It counts
// as up once a probe window shows in its list of managed windows; while it
// does not, the probe is mapped again. Empty when it is up, else what did
// not happen within 30 s.
std::string XDisplay::AwaitWindowManager() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
  while (RunProgram({"wmctrl", "-m"}, 2000) != 0) {
    if (!manager->Running()) {
      const ChildEnd end = manager->Wait(0);
      return "openbox ended (exit code " + std::to_string(end.ExitCode()) + ", signal " +
             std::to_string(end.Signal()) + ") before it named itself on the root window";
    }
    if (late()) return "openbox did not name itself on the root window (wmctrl -m) within 30 s";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string title = "probe " + std::to_string(getpid());
  ChildProcess probe = ChildProcess::Start({"xmessage", "-title", title, "probe"});
  std::string id;
  for (int round = 1;; ++round) {
    if (id.empty() &&
        RunProgram({"xdotool", "search", "--name", "^" + title + "$"}, 2000, &id) == 0) {
      id = id.substr(0, id.find('\n'));
    }
    std::string windows;
    if (!id.empty() && RunProgram({"wmctrl", "-l"}, 2000, &windows) == 0 &&
        windows.find(" " + title + "\n") != std::string::npos) {
      probe.Stop();
      return "";
    }
    if (late()) {
      return id.empty() ? "the probe window (xmessage) did not appear within 30 s"
                        : "openbox did not manage the probe window within 30 s";
    }
    if (!id.empty() && round % 10 == 0) RunProgram({"xdotool", "windowmap", id}, 2000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool XDisplay::TryStart(bool withWindowManager) {
  int displayPipe[2];
  if (pipe(displayPipe) != 0) return failure = "pipe", false;
  ChildStreams serverStreams;
  serverStreams.keep = displayPipe[1];
  // -noreset: a server resets when its last client leaves, and turns away
  // one that connects meanwhile (the next window of a test).
  server = ChildProcess::Start({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen",
                                "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
                               serverStreams);
  close(displayPipe[1]);
  // The server writes its display number once it takes connections.
  std::string number;
  ReadAll(displayPipe[0], 10000, &number);
  close(displayPipe[0]);
  number = number.substr(0, number.find('\n'));
  if (number.empty()) return failure = "Xvfb did not report a display within 10 s", false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  for (int attempt = 0; RunProgram({"xdpyinfo"}, 5000) != 0; ++attempt) {
    if (attempt == 50) return failure = "the X server on :" + number + " did not answer", false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!withWindowManager) return true;
  managerErrors = std::tmpfile();
  ChildStreams managerStreams;
  managerStreams.error = managerErrors ? fileno(managerErrors) : -1;
  manager = ChildProcess::Start({"openbox", "--sm-disable"}, managerStreams);
  failure = AwaitWindowManager();
  if (!failure.empty() && managerErrors) {
    std::rewind(managerErrors);
    char line[512];
    while (std::fgets(line, sizeof line, managerErrors))
      failure += std::string("\nopenbox: ") + line;
  }
  return failure.empty();
}

bool XDisplay::Start(bool withWindowManager) {
  // On a busy machine the server now and then reports a display that
  // openbox then fails to open (its message says so): start over, twice at
  // most, and give every reason when all three fail.
  std::string reasons;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    if (TryStart(withWindowManager)) return true;
    reasons += (reasons.empty() ? "" : "\n") + failure;
    if (manager) manager->Stop();
    if (server) server->Stop();
    if (managerErrors) std::fclose(managerErrors);
    manager.reset();
    server.reset();
    managerErrors = nullptr;
  }
  failure = reasons;
  return false;
}

XDisplay::~XDisplay() {
  if (manager) manager->Stop();
  if (server) server->Stop();
  if (managerErrors) std::fclose(managerErrors);
}

bool ServerGrab::Begin() {
  Display* opened = XOpenDisplay(nullptr);
  if (opened == nullptr) return false;
  XGrabServer(opened);
  XSync(opened, False);
  display = opened;
  return true;
}

void ServerGrab::End() {
  if (display == nullptr) return;
  auto* opened = static_cast<Display*>(display);
  XUngrabServer(opened);
  XSync(opened, False);
  XCloseDisplay(opened);
  display = nullptr;
}
