// Error boxes: a modal box over its owner, shown from a child process (on
// X a box of our own, on Wayland zenity's), or the text on stderr where
// nobody could see or close a box.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/close_signals.h"
#include "common/failure_reason.h"
#include "common/message_box_child.h"
#include "common/seam_state.h"
#include "common/video_system.h"
#include "common/window_record.h"
#include "common/window_registry.h"
#include "common/window_system.h"
#include "platform/windows_services.h"

namespace {

void WriteToStderr(const char* caption, const char* text) {
  const std::size_t length = std::strlen(text);
  const bool ends = length > 0 && text[length - 1] == '\n';
  std::fprintf(stderr, "%s: %s%s", caption, text, ends ? "" : "\n");
}

// Waits for the box's child process. True when the box was shown and
// answered (the child's exit codes `answered`), or taken down by a close
// signal (see message_box_child.h).
bool BoxShown(pid_t child, int answered[2]) {
  int status = 0;
  pid_t waited = -1;
  if (child > 0) {
    do {
      waited = waitpid(child, &status, 0);
    } while (waited == -1 && errno == EINTR);
  }
  if (EndBoxChild()) return true;
  if (waited != child || !WIFEXITED(status)) return false;
  return WEXITSTATUS(status) == answered[0] || WEXITSTATUS(status) == answered[1];
}

// Our own box on X from a child process.
bool ShowX11BoxInChild(const std::string& caption, const std::string& text, unsigned long owner) {
  BeginBoxChild();
  const pid_t child = fork();
  if (child == 0) _exit(ShowX11MessageBox(caption, text, owner) ? 0 : 1);
  int answered[2] = {0, 0};
  return BoxShown(child, answered);
}

// zenity's box on Wayland: 0 for OK, 1 for the close box or Escape; 127
// where it is not installed.
bool ShowZenityBoxInChild(const std::string& caption, const std::string& text, bool error) {
  const std::string titleOption = "--title=" + caption;
  const std::string textOption = "--text=" + text;
  BeginBoxChild();
  const pid_t child = fork();
  if (child == 0) {
    const char* arguments[] = {"zenity",           error ? "--error" : "--info",
                               "--no-markup",      titleOption.c_str(),
                               textOption.c_str(), nullptr};
    // GTK's warnings are not the program's to show.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    execvp("zenity", const_cast<char* const*>(arguments));
    _exit(127);
  }
  int answered[2] = {0, 1};
  return BoxShown(child, answered);
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "Error";
  SeamRecord(std::string("MessageBox ") + caption + ": " + text);
  if (SeamMessageBoxesCaptured()) return IDOK;
  // Without a screen a box would wait for an answer from a screen nobody
  // looks at.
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
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool waylandNamed = wayland != nullptr && wayland[0] != '\0';
  WindowSystem* system = RunningWindowSystem();
  if (!VideoOnWayland() && X11DisplayReachable()) {
    shown = ShowX11BoxInChild(
        caption, text, record != nullptr && system != nullptr ? system->BoxOwner(*record) : 0);
  } else if (VideoOnWayland() || waylandNamed) {
    shown = ShowZenityBoxInChild(caption, text, (type & MB_ICONERROR) != 0);
  }
  // A box that could not be shown at all goes to stderr, followed by the
  // reason.
  if (!shown) WriteToStderr(caption, text);
  if (ownSignals) RemoveCloseSignals();
  TellFailureReason();
  return IDOK;
}
