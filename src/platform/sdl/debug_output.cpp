// Debugger output goes to SDL's log at debug priority: invisible unless the
// user turns it on with SDL_LOGGING (for example SDL_LOGGING=app=debug).
#include <SDL.h>

#include <string>

#include "common/seam_state.h"
#include "platform/windows_services.h"

void OutputDebugStringA(const char* text) {
  if (text == nullptr) return;
  SeamRecord(std::string("Debug: ") + text);
  std::string line = text;
  if (!line.empty() && line.back() == '\n') line.pop_back();  // the log adds its own
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str());
}
