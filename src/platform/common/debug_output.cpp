// Debugger output: a Linux desktop has no debugger's channel for it, and the
// user is shown nothing of it; the test seam's journal keeps it.
#include <string>

#include "common/seam_state.h"
#include "platform/windows_services.h"

void OutputDebugStringA(const char* text) {
  if (text == nullptr) return;
  SeamRecord(std::string("Debug: ") + text);
}
