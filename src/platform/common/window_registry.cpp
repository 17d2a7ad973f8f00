// The live windows, in the order they were made.
#include "common/window_registry.h"

#include <algorithm>

namespace {

// Never freed: the program's exit handler may destroy windows after static
// destructors have run.
std::vector<WindowRecord*>& Registry() {
  static auto* windows = new std::vector<WindowRecord*>;
  return *windows;
}

// A window gives the focus up when it stops being live, so that no stale
// focus is left behind for a later window at the same address.
HWND focusWindow = nullptr;

}  // namespace

void RegisterWindow(WindowRecord* record) { Registry().push_back(record); }

void UnregisterWindow(WindowRecord* record) {
  std::vector<WindowRecord*>& windows = Registry();
  windows.erase(std::remove(windows.begin(), windows.end(), record), windows.end());
  if (focusWindow == record) focusWindow = nullptr;
}

void ForgetAllWindows() {
  Registry().clear();
  focusWindow = nullptr;
}

void FocusWindow(HWND window) { focusWindow = window; }

HWND FocusedWindow() { return focusWindow; }

WindowRecord* LiveWindow(HWND window) {
  if (window == nullptr) return nullptr;
  for (WindowRecord* record : Registry()) {
    if (record == window) return record;
  }
  return nullptr;
}

const std::vector<WindowRecord*>& LiveWindows() { return Registry(); }

HWND MainWindow() { return Registry().empty() ? nullptr : Registry().front(); }
