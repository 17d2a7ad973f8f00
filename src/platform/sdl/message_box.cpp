// Error boxes: a modal box over its owner, shown from a child process (on
// X a box of our own, elsewhere SDL's, which is zenity on Wayland), or the
// text on stderr where nobody could see or close a box.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/failure_reason.h"
#include "common/seam_state.h"
#include "common/window_registry.h"
#include "platform/windows_services.h"
#include "sdl/close_signals.h"
#include "sdl/message_box_child.h"
#include "sdl/video_system.h"
#include "sdl/window_record.h"
#include "x11/message_box_window.h"

namespace {

void WriteToStderr(const char* caption, const char* text) {
  const std::size_t length = std::strlen(text);
  const bool ends = length > 0 && text[length - 1] == '\n';
  std::fprintf(stderr, "%s: %s%s", caption, text, ends ? "" : "\n");
}

// Our own box on X from a child process, which a close signal takes down
// (see message_box_child.h). True when it was shown, closed or taken down.
bool ShowX11BoxInChild(const std::string& caption, const std::string& text, unsigned long owner) {
  BeginBoxChild();
  const pid_t child = fork();
  if (child == 0) _exit(ShowX11MessageBox(caption, text, owner) ? 0 : 1);
  int status = 0;
  pid_t waited = -1;
  if (child > 0) {
    do {
      waited = waitpid(child, &status, 0);
    } while (waited == -1 && errno == EINTR);
  }
  if (EndBoxChild()) return true;
  return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "Error";
  SeamRecord(std::string("MessageBox ") + caption + ": " + text);
  if (SeamMessageBoxesCaptured()) return IDOK;
  // Under a headless driver a box would wait for an answer from a screen
  // nobody looks at.
  if (HeadlessVideo()) {
    WriteToStderr(caption, text);
    TellFailureReason();
    return IDOK;
  }
  WindowRecord* record = LiveWindow(owner);
  // Close signals reach the box also where the video system never started.
  const bool ownSignals = !VideoRunning();
  if (ownSignals) InstallCloseSignals();
  bool shown = false;
  const bool onWayland = VideoOnWayland();
  if (!onWayland && X11DisplayReachable()) {
    shown = ShowX11BoxInChild(caption, text, record ? record->xWindow : 0);
  } else {
    BeginBoxChild();
    const Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    const int result =
        SDL_ShowSimpleMessageBox(flags, caption, text, record ? record->sdl : nullptr);
    shown = EndBoxChild() || result == 0;
  }
  // A box that could not be shown at all goes to stderr, followed by the
  // reason.
  if (!shown) WriteToStderr(caption, text);
  if (ownSignals) RemoveCloseSignals();
  TellFailureReason();
  return IDOK;
}
