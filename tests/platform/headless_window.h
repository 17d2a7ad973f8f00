// A window without a screen (SDL_VIDEODRIVER=offscreen) whose procedure notes every message it
// receives and passes it on to the default handling.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "device_setup.h"
#include "platform/test_seam.h"
#include "platform/windows_services.h"

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Received>& ReceivedMessages() {
  static std::vector<Received> received;
  return received;
}

inline LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ReceivedMessages().push_back({window, message, wParam, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

class HeadlessWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SeamClear();
    SeamCaptureMessageBoxes(true);
    RegisterWindowClass("HEADLESS_TEST", RecordingProcedure);
    window = CreateWindowExA(0, "HEADLESS_TEST", "HEADLESS_TEST", WS_SYSMENU | WS_MINIMIZEBOX, 0, 0,
                             64, 48, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    Drain();
  }

  void TearDown() override {
    DestroyWindow(window);
    Drain();
    SeamClear();
  }

  // Everything queued so far, in order, WM_QUIT included.
  std::vector<MSG> Drain() {
    std::vector<MSG> taken;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) taken.push_back(message);
    ReceivedMessages().clear();
    return taken;
  }

  HWND window = nullptr;
};
