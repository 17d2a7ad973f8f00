// Debugger output goes to the browser's console, the page's debugger; the
// page shows the user nothing of it.
#include <emscripten/console.h>

#include <string>

#include "common/seam_state.h"
#include "platform/windows_services.h"

void OutputDebugStringA(const char* text) {
  if (text == nullptr) return;
  SeamRecord(std::string("Debug: ") + text);
  std::string line = text;
  if (!line.empty() && line.back() == '\n') line.pop_back();  // the console adds its own
  emscripten_console_log(line.c_str());
}
