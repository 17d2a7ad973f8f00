// Error boxes: a modal SDL message box over its owner, or the text on stderr
// where nobody could see or close a box.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/seam_state.h"
#include "platform/windows_services.h"
#include "sdl/failure_reason.h"
#include "sdl/video_system.h"
#include "sdl/window_record.h"
#include "sdl/window_registry.h"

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
  // A box that cannot be shown at all goes to stderr, followed by the reason.
  if (SDL_ShowSimpleMessageBox(flags, caption, text, record ? record->sdl : nullptr) != 0) {
    WriteToStderr(caption, text);
  }
  TellFailureReason();
  return IDOK;
}
