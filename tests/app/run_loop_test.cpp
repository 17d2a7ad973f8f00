// The run loop with messages injected as the window system would queue them,
// each run in a child process on the real headless device.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "platform/test_seam.h"
#include "platform/windows_services.h"
#include "program_child.h"
#include "sim/particle_field.h"

namespace {

using Lines = std::vector<std::string>;

// Reports every message the loop dispatches, then handles it as the program does.
LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_ACTIVATEAPP || message == WM_QUIT ||
      message == WM_DESTROY || message == WM_CLOSE) {
    Report("message " + std::to_string(message) + " " + std::to_string(wParam));
  }
  return MainWndProc(window, message, wParam, lParam);
}

// The set-up of the program, with the recording procedure, headless.
void SetUpProgram() {
  application.CreateMainWindow("MOTE_FIELD", 0, 0, 0, 800, 600, RecordingProcedure, nullptr);
  application.InitGraphics(0, 32);
  particleField.SeedParticles();
  // What showing the window queued is handled first, so that the activation
  // a test brings is the last word.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  SeamClear();
}

void Post(UINT message, WPARAM wParam) {
  SeamPostMessage(application.mainWindow, message, wParam, 0);
}

// Headless the window system sends nothing by itself: a signal, as from the
// terminal, wakes a loop that sleeps while inactive.
void TerminateLater() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(getpid(), SIGTERM);
  }).detach();
}

int frames = 0;

std::string Message(UINT message, WPARAM wParam) {
  return "message " + std::to_string(message) + " " + std::to_string(wParam);
}

size_t Count(const Lines& lines, const std::string& line) {
  size_t count = 0;
  for (const std::string& each : lines) count += each == line;
  return count;
}

TEST(RunLoop, HandlesEveryWaitingMessageBeforeTheNextFrame) {
  const ChildOutcome outcome = RunInChild([] {
    SetUpProgram();
    Post(WM_ACTIVATEAPP, 1);
    Post(WM_KEYDOWN, '2');
    Post(WM_KEYDOWN, '3');
    return application.RunLoop([](void*) {
      ++frames;
      Report("frame " + std::to_string(frames) + " level " + std::to_string(particleField.level));
      if (frames == 1) {
        Post(WM_KEYDOWN, '4');
        Post(WM_KEYDOWN, '5');
      }
      if (frames == 2) PostQuitMessage(7);
    });
  });
  EXPECT_EQ(outcome.exitCode, 7);
  EXPECT_EQ(outcome.report,
            (Lines{Message(WM_ACTIVATEAPP, 1), Message(WM_KEYDOWN, '2'), Message(WM_KEYDOWN, '3'),
                   "frame 1 level 2", Message(WM_KEYDOWN, '4'), Message(WM_KEYDOWN, '5'),
                   "frame 2 level 4"}));
}

// Each frame starts from a back buffer cleared to opaque black, whatever the
// previous frame left in it.
TEST(RunLoop, ClearsBeforeEveryFrameAndGoesOnWhenPresentFails) {
  const ChildOutcome outcome = RunInChild([] {
    SetUpProgram();
    // A failing present is not examined: frames go on.
    SeamFail(FailurePoint::Present);
    Post(WM_ACTIVATEAPP, 1);
    return application.RunLoop([](void* context) {
      ++frames;
      IDirect3DSurface9* backBuffer = application.graphicsContext.backBuffer;
      Report(std::string("context ") + (context == nullptr ? "null" : "set"));
      Report("pixel " + std::to_string(backBuffer->Pixels()[1000]));
      backBuffer->Pixels()[1000] = 0x12345678;
      if (frames == 3) PostQuitMessage(0);
    });
  });
  EXPECT_EQ(outcome.exitCode, 0);
  const std::string black = "pixel " + std::to_string(0xFF000000u);
  EXPECT_EQ(outcome.report, (Lines{Message(WM_ACTIVATEAPP, 1), "context null", black,
                                   "context null", black, "context null", black}));
}

TEST(RunLoop, MakesNoFrameAndPollsNothingWhileInactive) {
  const ChildOutcome outcome = RunInChild([] {
    SetUpProgram();
    // Every poll that runs leaves a trace in the debugger output.
    SeamFail(FailurePoint::KeyboardAcquire);
    SeamFail(FailurePoint::MouseAcquire);
    Post(WM_ACTIVATEAPP, 1);
    TerminateLater();
    const int result = application.RunLoop([](void*) {
      ++frames;
      if (frames == 2) Post(WM_ACTIVATEAPP, 0);
    });
    Report("frames " + std::to_string(frames));
    return result;
  });
  EXPECT_EQ(outcome.exitCode, 0);
  // Two frames, then asleep until the terminal's signal closes the window.
  EXPECT_EQ(outcome.report, (Lines{Message(WM_ACTIVATEAPP, 1), Message(WM_ACTIVATEAPP, 0),
                                   Message(WM_CLOSE, 0), Message(WM_DESTROY, 0), "frames 2"}));
  EXPECT_EQ(Count(outcome.journal, "Debug: Failed to aquire keyboard.\n"), 2u);
  EXPECT_EQ(Count(outcome.journal, "Debug: Error Aquire of Mouse Failed.\n"), 2u);
}

TEST(RunLoop, QuitWhileNeverActiveEndsTheLoopWithItsCode) {
  const ChildOutcome outcome = RunInChild([] {
    SetUpProgram();
    PostQuitMessage(5);
    Post(WM_KEYDOWN, '1');
    const int result = application.RunLoop([](void*) { ++frames; });
    Report("frames " + std::to_string(frames) + " level " + std::to_string(particleField.level));
    return result;
  });
  EXPECT_EQ(outcome.exitCode, 5);
  // The quit message comes once nothing else waits; the loop takes it
  // without dispatching it.
  EXPECT_EQ(outcome.report, (Lines{Message(WM_KEYDOWN, '1'), "frames 0 level 0"}));
}

TEST(RunLoop, ClosingTheWindowEndsTheLoopWithZeroAndReleasesTheInput) {
  const ChildOutcome outcome = RunInChild([] {
    SetUpProgram();
    Post(WM_ACTIVATEAPP, 1);
    const int result = application.RunLoop([](void*) {
      if (++frames == 1) Post(WM_CLOSE, 0);
    });
    for (const std::string& line : SeamJournal()) Report(line);
    return result;
  });
  EXPECT_EQ(outcome.exitCode, 0);
  // The active window is deactivated before it is destroyed.
  EXPECT_EQ(outcome.report,
            (Lines{Message(WM_ACTIVATEAPP, 1), Message(WM_CLOSE, 0), Message(WM_ACTIVATEAPP, 0),
                   Message(WM_DESTROY, 0), "Unacquire keyboard", "Release keyboard",
                   "Unacquire mouse", "Release mouse", "Release DirectInput"}));
}

}  // namespace
