// Error boxes: a modal SDL message box over its owner, or the text on stderr
// where nobody could see or close a box.
#include <SDL.h>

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

namespace {

void WriteToStderr(const char* caption, const char* text) {
  const std::size_t length = std::strlen(text);
  const bool ends = length > 0 && text[length - 1] == '\n';
  std::fprintf(stderr, "%s: %s%s", caption, text, ends ? "" : "\n");
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "Error";
  SeamRecord(std::string("MessageBox ") + caption + ": " + text);
  if (SeamMessageBoxesCaptured()) return IDOK;
  // SDL opens a real dialog even under a headless driver, and the dialog
  // would wait for an answer from a screen nobody looks at.
  if (HeadlessVideo()) {
    WriteToStderr(caption, text);
    TellFailureReason();
    return IDOK;
  }
  WindowRecord* record = LiveWindow(owner);
  const Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  // Close signals reach the box also where the video system never started.
  const bool ownSignals = !VideoRunning();
  if (ownSignals) InstallCloseSignals();
  BeginBoxChild();
  const int shown = SDL_ShowSimpleMessageBox(flags, caption, text, record ? record->sdl : nullptr);
  // A box taken down by a signal was shown; one that could not be shown at
  // all goes to stderr, followed by the reason.
  if (!EndBoxChild() && shown != 0) WriteToStderr(caption, text);
  if (ownSignals) RemoveCloseSignals();
  TellFailureReason();
  return IDOK;
}
