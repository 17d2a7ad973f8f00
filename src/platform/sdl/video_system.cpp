// Starting and stopping the video system by the count of its holders: the
// window system of the display the user chose, SDL's or Wayland's own.
#include "sdl/video_system.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/window_system.h"
#include "sdl/close_signals.h"
#include "sdl/native_events.h"
#include "sdl/sdl_window_system.h"
#include "sdl/window_presenter.h"
#include "wayland/wayland_window_system.h"
#include "x11/display.h"

namespace {

struct VideoState {
  int windowHolders = 0;
  int otherHolders = 0;
  bool running = false;
  bool onX11 = false;
  bool onSdl = false;
  std::unique_ptr<WindowSystem> system;
  bool exiting = false;
  bool exitHandlerRegistered = false;
  // The display was refused before SDL started: no box could be answered.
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
  if (state.onX11) StopWatchingX11Events();
  state.onX11 = false;
  state.system.reset();
  if (state.onSdl) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  state.onSdl = false;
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

void SetPresentationHints() {
  // The window surface through X11 shared memory instead of OpenGL, which
  // costs several milliseconds per frame without a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A windowed demo leaves the desktop's compositor alone.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The active window holds the screen saver off (sdl/screen_saver.cpp).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Close requests are handled here, once, for the main window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The desktop matches the window to its entry by WM_CLASS, whatever the
  // executable is called (on Wayland the app id is the program's own). SDL
  // reads it only from the environment.
  setenv("SDL_VIDEO_X11_WMCLASS", "motefield", 1);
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

// One driver, as SDL would take it from SDL_VIDEODRIVER: Wayland through
// the program's own window system, without SDL; every other one through
// SDL. On failure *why says why.
bool StartDriver(const std::string& driver, std::string* why, bool* refused) {
  VideoState& state = State();
  if (IsWaylandDriver(driver.c_str())) {
    state.system = StartWaylandWindowSystem(why, refused);
    return state.system != nullptr;
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *why = SDL_GetError();
    return false;
  }
  state.onSdl = true;
  state.system = MakeSdlWindowSystem();
  return true;
}

bool StartVideo() {
  VideoState& state = State();
  HoldClosedStandardStreams();
  SetPresentationHints();
  EndOnLostDisplay();
  const char* named = std::getenv("SDL_VIDEODRIVER");
  bool started = false;
  bool refused = false;
  std::string refusal;
  if (named != nullptr && named[0] != '\0') {
    // The drivers in the order given, as SDL takes them: the first that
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
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
      state.failure = !refusal.empty() ? refusal
                      : list.find(',') == std::string::npos && IsWaylandDriver(named)
                          ? why
                          : std::string("cannot start video driver ") + named + ": " + why;
    }
  } else {
    // SDL would fall back to a driver without a screen, and the program
    // would run where nobody can see it: only real displays count here. An
    // empty SDL_VIDEODRIVER counts as unset, so the choice made here has to
    // override it.
    std::string x11Error;
    std::string waylandError;
    for (int i = 0; i < SDL_GetNumVideoDrivers() && !started; ++i) {
      const char* driver = SDL_GetVideoDriver(i);
      if (IsHeadlessDriver(driver)) continue;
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
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started && !refusal.empty()) {
      state.failure = refusal;
    } else if (!started) {
      const char* display = std::getenv("DISPLAY");
      if (display != nullptr && display[0] != '\0') {
        state.failure = XDisplayFailure(x11Error);
      } else if (std::getenv("WAYLAND_DISPLAY") != nullptr ||
                 std::getenv("WAYLAND_SOCKET") != nullptr) {
        state.failure = waylandError;
      } else {
        state.failure = "no display (DISPLAY is not set)";
      }
    }
  }
  state.refused = !started && refused;
  if (!started) {
    SDL_Quit();
    return false;
  }
  state.running = true;
  UseWindowSystem(state.system.get());
  state.onX11 = state.onSdl && std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
  if (state.onX11) WatchX11Events();
  InstallCloseSignals();
  if (state.onSdl) FollowWindowSurfaces();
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

std::string VideoFailure() { return State().failure; }

bool HeadlessVideo() {
  if (State().refused) return true;
  if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return true;
  return State().running && State().onSdl && IsHeadlessDriver(SDL_GetCurrentVideoDriver());
}
