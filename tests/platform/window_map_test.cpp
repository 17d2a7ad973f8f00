// Showing a window when the window manager misses the request to map it, as
// one does that is still starting (or being replaced) when the request
// comes: ShowWindow asks again and returns, instead of waiting for a map
// that never comes. And the time the request for the focus carries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "activation_request_manager.h"
#include "deadline.h"
#include "device_setup.h"
#include "forgetful_window_manager.h"
#include "platform/test_seam.h"
#include "platform/windows_services.h"
#include "x_display.h"

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The bytes available on `fd` within `timeoutMs`.
// The first `count` bytes of `fd`, or fewer when timeoutMs passed first.
std::string FirstBytes(int fd, std::size_t count, int timeoutMs) {
  std::string text;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (text.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    pollfd readable{fd, POLLIN, 0};
    if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) break;
    char buffer[64];
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, count - text.size()));
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

int BytesWithin(int fd, int timeoutMs) {
  std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
  int count = 0;
  char byte = 0;
  while (read(fd, &byte, 1) == 1) ++count;
  return count;
}

TEST(MissedMap, ShowWindowAsksAgainAndReturnsWithTheWindowMapped) {
  unsetenv("SDL_VIDEODRIVER");
  SeamClear();
  // On a busy machine a fresh server now and then cannot be opened a moment
  // after it answered: the server and the manager are started over, twice
  // at most.
  std::optional<XDisplay> display;
  std::optional<ChildProcess> manager;
  int requests[2] = {-1, -1};
  std::string failures;
  for (int attempt = 0; attempt < 3 && !manager; ++attempt) {
    display.emplace();
    if (!display->Start(false)) {
      failures += display->failure + "\n";
      continue;
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe2(requests, O_NONBLOCK), 0);
    manager = ChildProcess::Fork([&]() -> int { RunForgetfulManager(ready[1], requests[1]); });
    close(ready[1]);
    close(requests[1]);
    std::string said;
    ReadAll(ready[0], 10000, &said);
    close(ready[0]);
    if (said != "r") {
      failures += "the stand-in window manager did not hold the root window (exit code " +
                  std::to_string(manager->Wait(0).ExitCode()) + ")\n";
      manager.reset();
      close(requests[0]);
      display.reset();
    }
  }
  ASSERT_TRUE(manager) << failures;

  RegisterWindowClass("MISSED_MAP_TEST", Procedure);
  const HWND window = CreateWindowExA(0, "MISSED_MAP_TEST", "MISSED_MAP_TEST", WS_SYSMENU, 0, 0, 64,
                                      48, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  {
    Deadline deadline(10000, "ShowWindow to return while the window manager missed its map");
    ShowWindow(window, SW_SHOW);
  }
  EXPECT_EQ(BytesWithin(requests[0], 300), 2) << "requests to map: the missed one and one more";
  std::string state;
  ASSERT_EQ(RunProgram({"xwininfo", "-name", "MISSED_MAP_TEST"}, 5000, &state), 0);
  EXPECT_NE(state.find("Map State: IsViewable"), std::string::npos) << state;

  DestroyWindow(window);
  close(requests[0]);
}

// mutter calls a request for the focus with the time 0 a buggy client's and
// may refuse it: the request made on showing carries the server's time.
TEST(ActivationRequest, CarriesTheServerTime) {
  unsetenv("SDL_VIDEODRIVER");
  SeamClear();
  XDisplay display;
  ASSERT_TRUE(display.Start(false)) << display.failure;
  int ready[2];
  int times[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(times), 0);
  ChildProcess manager =
      ChildProcess::Fork([&]() -> int { RunActivationRequestManager(ready[1], times[1]); });
  close(ready[1]);
  close(times[1]);
  std::string said;
  ReadAll(ready[0], 10000, &said);
  close(ready[0]);
  ASSERT_EQ(said, "r") << "the stand-in window manager did not hold the root window";

  RegisterWindowClass("ACTIVATION_TIME_TEST", Procedure);
  const HWND window =
      CreateWindowExA(0, "ACTIVATION_TIME_TEST", "ACTIVATION_TIME_TEST", WS_SYSMENU, 0, 0, 64, 48,
                      nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  {
    Deadline deadline(10000, "ShowWindow to return");
    ShowWindow(window, SW_SHOW);
  }
  // The manager reads the request in its own time, on a busy machine after
  // ShowWindow returned: it is waited for before the manager is stopped.
  std::string sent = FirstBytes(times[0], sizeof(uint32_t), 10000);
  DestroyWindow(window);
  manager.Stop();
  std::string later;
  ReadAll(times[0], 5000, &later);
  close(times[0]);
  sent += later;
  ASSERT_GE(sent.size(), sizeof(uint32_t)) << "no request for the focus within 10 s";
  for (std::size_t at = 0; at + sizeof(uint32_t) <= sent.size(); at += sizeof(uint32_t)) {
    uint32_t time = 0;
    std::memcpy(&time, sent.data() + at, sizeof time);
    EXPECT_NE(time, 0u) << "request " << at / sizeof time + 1 << " carries the time 0";
  }
}

}  // namespace
