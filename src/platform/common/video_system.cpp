// Starting and stopping the video system by the count of its holders: the
// window system of the display the user chose: X's, Wayland's, or the one
// without a screen.
#include "common/video_system.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/close_signals.h"
#include "common/window_system.h"

namespace {

struct VideoState {
  int windowHolders = 0;
  int otherHolders = 0;
  bool running = false;
  bool headless = false;
  bool onWayland = false;
  std::unique_ptr<WindowSystem> system;
  bool exiting = false;
  bool exitHandlerRegistered = false;
  // The display was refused for the window: no box could be answered there.
  bool refused = false;
  std::string failure;
  void (*discardWindows)() = nullptr;
};

// Never freed: the program's exit handler may release objects after static
// destructors have run.
VideoState& State() {
  static VideoState* state = new VideoState;
  return *state;
}

bool IsHeadlessDriver(const char* name) {
  return name != nullptr && (strcasecmp(name, "offscreen") == 0 || strcasecmp(name, "dummy") == 0 ||
                             strcasecmp(name, "evdev") == 0);
}

void DiscardWindows() {
  VideoState& state = State();
  if (state.discardWindows != nullptr) state.discardWindows();
  state.windowHolders = 0;
}

bool IsWaylandDriver(const char* driver) {
  return driver != nullptr && strcasecmp(driver, "wayland") == 0;
}

// Whether a Wayland display is named (WAYLAND_DISPLAY, WAYLAND_SOCKET) or
// libwayland's default one, wayland-0 in XDG_RUNTIME_DIR, is there.
bool WaylandDisplayNamedOrThere() {
  const char* named = std::getenv("WAYLAND_DISPLAY");
  if ((named != nullptr && named[0] != '\0') || std::getenv("WAYLAND_SOCKET") != nullptr) {
    return true;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && runtime[0] == '/' &&
         access((std::string(runtime) + "/wayland-0").c_str(), F_OK) == 0;
}

void StopVideo() {
  VideoState& state = State();
  state.running = false;
  UseWindowSystem(nullptr);
  RemoveCloseSignals();
  state.system.reset();
  state.headless = false;
  state.onWayland = false;
}

// Windows the program never destroyed go once it has released everything
// else, and the video system with them.
void OnProcessExit() {
  VideoState& state = State();
  state.exiting = true;
  if (state.running && state.otherHolders == 0) {
    DiscardWindows();
    StopVideo();
  }
}

// A program started with stdin, stdout or stderr closed would get the display
// connection on that descriptor, and a message meant for the terminal would
// go into the X protocol stream. Closed ones are held by /dev/null instead.
// A message written to a pipe nobody reads any more fails instead of ending
// the program (the exit code still tells what happened).
void HoldClosedStandardStreams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) == -1) open("/dev/null", O_RDWR);
  }
  signal(SIGPIPE, SIG_IGN);
}

// One driver as SDL_VIDEODRIVER names it: x11, wayland, or offscreen and
// dummy for windows without a screen. On failure *why says why.
bool StartDriver(const std::string& driver, std::string* why, bool* refused) {
  VideoState& state = State();
  if (IsWaylandDriver(driver.c_str())) {
    state.system = StartWaylandWindowSystem(why, refused);
    state.onWayland = state.system != nullptr;
    return state.onWayland;
  }
  if (strcasecmp(driver.c_str(), "x11") == 0) {
    state.system = StartX11WindowSystem(why);
    return state.system != nullptr;
  }
  if (IsHeadlessDriver(driver.c_str())) {
    state.headless = true;
    state.system = MakeHeadlessWindowSystem();
    return true;
  }
  *why = driver + " not available";
  return false;
}

bool StartVideo() {
  VideoState& state = State();
  HoldClosedStandardStreams();
  const char* named = std::getenv("SDL_VIDEODRIVER");
  bool started = false;
  bool refused = false;
  std::string refusal;
  if (named != nullptr && named[0] != '\0') {
    // The drivers in the order given: the first that
    // starts is the one. A Wayland compositor that cannot serve the window
    // passes the turn on, so x11,wayland runs on X whatever Wayland offers.
    std::string why;
    const std::string list = named;
    for (std::size_t at = 0; at <= list.size() && !started;) {
      const std::size_t comma = std::min(list.find(',', at), list.size());
      const std::string driver = list.substr(at, comma - at);
      at = comma + 1;
      if (driver.empty()) continue;
      bool turnedAway = false;
      started = StartDriver(driver, &why, &turnedAway);
      if (!started && turnedAway) {
        refused = true;
        refusal = why;
      }
    }
    if (!started) {
      state.failure = !refusal.empty() ? refusal
                      : list.find(',') == std::string::npos && IsWaylandDriver(named)
                          ? why
                          : std::string("cannot start video driver ") + named + ": " + why;
    }
  } else {
    // Only real displays, X first: the program never runs where nobody can
    // see it unless asked to. An empty SDL_VIDEODRIVER counts as unset.
    std::string x11Error;
    std::string waylandError;
    for (const char* driver : {"x11", "wayland"}) {
      // With no Wayland display named and none where libwayland would look
      // there is nothing to connect to, nor a reason to tell. Not starting
      // the Wayland window system then also keeps a process at its
      // descriptor limit out of it: the sanitizer build's type checks need
      // a free descriptor for every call on it.
      if (IsWaylandDriver(driver) && !WaylandDisplayNamedOrThere()) continue;
      std::string why;
      bool turnedAway = false;
      started = StartDriver(driver, &why, &turnedAway);
      if (started) break;
      if (turnedAway) {
        refused = true;
        refusal = why;
      }
      if (std::strcmp(driver, "x11") == 0) x11Error = why;
      if (IsWaylandDriver(driver)) waylandError = why;
    }
    if (!started && !refusal.empty()) {
      state.failure = refusal;
    } else if (!started) {
      const char* display = std::getenv("DISPLAY");
      if (display != nullptr && display[0] != '\0') {
        state.failure = x11Error;
      } else if (std::getenv("WAYLAND_DISPLAY") != nullptr ||
                 std::getenv("WAYLAND_SOCKET") != nullptr) {
        state.failure = waylandError;
      } else {
        state.failure = "no display (DISPLAY is not set)";
      }
    }
  }
  state.refused = !started && refused;
  if (!started) return false;
  state.running = true;
  UseWindowSystem(state.system.get());
  InstallCloseSignals();
  if (!state.exitHandlerRegistered) {
    state.exitHandlerRegistered = true;
    std::atexit(OnProcessExit);
  }
  return true;
}

}  // namespace

bool HoldVideo(bool forWindow) {
  VideoState& state = State();
  if (!state.running && !StartVideo()) return false;
  ++(forWindow ? state.windowHolders : state.otherHolders);
  return true;
}

void LetGoVideo(bool forWindow) {
  VideoState& state = State();
  --(forWindow ? state.windowHolders : state.otherHolders);
  if (state.exiting && state.otherHolders == 0 && state.windowHolders > 0) {
    DiscardWindows();
  }
  if (state.windowHolders == 0 && state.otherHolders == 0) StopVideo();
}

void DiscardWindowsAtExitWith(void (*discard)()) { State().discardWindows = discard; }

bool VideoRunning() { return State().running; }

bool VideoOnWayland() { return State().running && State().onWayland; }

std::string VideoFailure() { return State().failure; }

bool HeadlessVideo() {
  if (State().refused) return true;
  if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return true;
  return State().running && State().headless;
}
