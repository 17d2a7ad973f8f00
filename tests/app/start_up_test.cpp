// Every way start-up can fail, each in a child process running WinMain as the
// program does: the one message shown, whether start-up went on, the exit
// code, and what was released by the end of the process.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/win_main.h"
#include "platform/test_seam.h"
#include "platform/windows_services.h"
#include "program_child.h"
#include "render/render_frame.h"
#include "sim/millisecond_clock.h"
#include "sim/particle_field.h"
#include "window_title.h"

namespace {

using Lines = std::vector<std::string>;

// Reading this title off the window is how the cases below know that start-up went on, so it has
// to differ from the class name MOTE_FIELD.
const char* const kTitle = kWindowTitle;

// The journal's line for a message box with the caption "Error !". Lines are compared whole, so a
// text passed in must match the program's exactly, odd spellings and trailing newline included.
std::string Box(const std::string& text) { return "MessageBox Error !: " + text; }

// What the run loop releases at its end with every input device present.
const Lines kInputTeardown = {"Unacquire keyboard", "Release keyboard", "Unacquire mouse",
                              "Release mouse", "Release DirectInput"};
// What the application's destructor releases after a full set-up.
const Lines kExitTeardown = {"Release font", "Release back buffer", "Release device",
                             "Release Direct3D"};

// Lays the parts end to end in the order given. That order matters, because journals are compared
// as sequences and not as sets.
Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Runs the program's entry point with `point` failing. The quit message is
// queued beforehand: headless, the window is never activated, so the run loop
// would otherwise sleep for good once start-up is through.
ChildOutcome RunProgram(std::optional<FailurePoint> point) {
  // The failure point, the queued quit message and the globals that WinMain changes belong to the
  // child, so none of them carries over into the next case.
  return RunInChild([point] {
    // Set before WinMain, since the failing calls are made inside it. Without a point nothing is
    // made to fail, which gives the normal run.
    if (point) SeamFail(*point);
    PostQuitMessage(0);
    // The parent's tests may have seeded the field before the fork.
    for (Particle& particle : particleField.particles) particle.color = 0;
    // WinMain takes its command line as a pointer to non-const characters, which a string literal
    // does not convert to, hence the writable array.
    char commandLine[] = "";
    const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    // One particle stands for the whole field: its colour was zeroed above, so any other value was
    // put there during WinMain.
    Report(particleField.particles[1].color != 0 ? "seeded" : "not seeded");
    Report("title " + SeamWindowTitle(application.mainWindow));
    Report(application.running == 1 ? "ran" : "did not run");
    return result;
  });
}

// One way through start-up and all that must be seen of it. The three report lines are not stored
// here, as the test derives them from the title alone.
struct StartUpCase {
  const char* name;
  std::optional<FailurePoint> point;
  int exitCode;
  const char* title;  // of the main window at the end of WinMain; "" for none
  // Every line expected, boxes and releases together, in the order they happen, up to the end of
  // the process.
  Lines journal;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages; otherwise
// it would print the struct's raw bytes.
void PrintTo(const StartUpCase& startUp, std::ostream* out) { *out << startUp.name; }

class StartUp : public testing::TestWithParam<StartUpCase> {};

TEST_P(StartUp, ShowsOneMessageAndReleasesWhatWasMade) {
  const StartUpCase& expected = GetParam();
  const ChildOutcome outcome = RunProgram(expected.point);
  EXPECT_EQ(outcome.exitCode, expected.exitCode);
  // The window keeps the class name as its text when start-up stops early.
  const bool wentOn = std::string(expected.title) == kTitle;
  // For the Direct3D case the title is MOTE_FIELD, so the report must be "not seeded", "title
  // MOTE_FIELD", "did not run". For the Window case the second line is "title " with nothing after
  // it.
  EXPECT_EQ(outcome.report,
            (Lines{wentOn ? "seeded" : "not seeded", std::string("title ") + expected.title,
                   wentOn ? "ran" : "did not run"}));
  // Comparing the whole journal also catches a second message box, a release too many or too few,
  // and releases in another order.
  EXPECT_EQ(outcome.journal, expected.journal);
}

// The first four failures end the program with 1 before the run loop, so only graphics objects
// already made are released, newest first. From the font on, a failure shows its box and the
// program still runs and exits 0. A keyboard with a refused format or level is kept, so the full
// input teardown follows. A mouse refused the same way is released right after its box, without an
// unacquire and ahead of the keyboard, whose release waits for the end of the run loop.
INSTANTIATE_TEST_SUITE_P(
    EveryFailurePoint, StartUp,
    testing::Values(
        StartUpCase{"NormalRun", std::nullopt, 0, kTitle, Join({kInputTeardown, kExitTeardown})},
        StartUpCase{
            "Window", FailurePoint::CreateWindowExA, 1, "", {Box("Couldnt create window!.\n")}},
        StartUpCase{"Direct3D",
                    FailurePoint::Direct3DCreate9,
                    1,
                    "MOTE_FIELD",
                    {Box("Error couldnt create Direct3D Device.")}},
        StartUpCase{"Device",
                    FailurePoint::CreateDevice,
                    1,
                    "MOTE_FIELD",
                    {Box("Error couldnt create Device.\n"), "Release Direct3D"}},
        StartUpCase{"BackBuffer",
                    FailurePoint::GetBackBuffer,
                    1,
                    "MOTE_FIELD",
                    {Box("Error couldnt retrive the back buffer!\n"), "Release device",
                     "Release Direct3D"}},
        StartUpCase{"Font", FailurePoint::D3DXCreateFontA, 0, kTitle,
                    Join({{Box("Error Couldnt create font")},
                          kInputTeardown,
                          {"Release back buffer", "Release device", "Release Direct3D"}})},
        StartUpCase{"DirectInput", FailurePoint::DirectInput8Create, 0, kTitle,
                    Join({{Box("Error DirectInput could not be initialized\n")}, kExitTeardown})},
        StartUpCase{"KeyboardDevice", FailurePoint::KeyboardCreateDevice, 0, kTitle,
                    Join({{Box("Error couldnt create the keyboard device."), "Unacquire mouse",
                           "Release mouse", "Release DirectInput"},
                          kExitTeardown})},
        StartUpCase{"KeyboardDataFormat", FailurePoint::KeyboardSetDataFormat, 0, kTitle,
                    Join({{Box("Couldnt set the data format!\n")}, kInputTeardown, kExitTeardown})},
        StartUpCase{
            "KeyboardCooperativeLevel", FailurePoint::KeyboardSetCooperativeLevel, 0, kTitle,
            Join({{Box("Failed to set cooperative level!\n")}, kInputTeardown, kExitTeardown})},
        StartUpCase{"MouseDevice", FailurePoint::MouseCreateDevice, 0, kTitle,
                    Join({{Box("Error couldnt create mouse device!\n"), "Unacquire keyboard",
                           "Release keyboard", "Release DirectInput"},
                          kExitTeardown})},
        StartUpCase{"MouseDataFormat", FailurePoint::MouseSetDataFormat, 0, kTitle,
                    Join({{Box("Couldnt set the mouse data format!\n"), "Release mouse",
                           "Unacquire keyboard", "Release keyboard", "Release DirectInput"},
                          kExitTeardown})},
        StartUpCase{"MouseCooperativeLevel", FailurePoint::MouseSetCooperativeLevel, 0, kTitle,
                    Join({{Box("Couldnt set the coorperative level!\n"), "Release mouse",
                           "Unacquire keyboard", "Release keyboard", "Release DirectInput"},
                          kExitTeardown})}),
    [](const testing::TestParamInfo<StartUpCase>& info) { return info.param.name; });

// The entry point, which both builds run, gives level 4 the platform's clock
// with its pass marks: a read lies between two of timeGetTime's.
TEST(StartUpClock, LevelFourReadsThePlatformsClock) {
  const ChildOutcome outcome = RunInChild([] {
    PostQuitMessage(0);
    char commandLine[] = "";
    const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    const DWORD before = timeGetTime();
    const uint32_t reading = millisecondClock();
    const DWORD after = timeGetTime();
    // The pointer check is needed beside the readings: another clock could by chance give a value
    // between the two.
    Report(millisecondClock != SteadyMilliseconds && before <= reading && reading <= after
               ? "platform clock"
               : "another clock");
    Report(clockPassMarks.begin == BeginClockPass && clockPassMarks.end == EndClockPass
               ? "platform pass marks"
               : "other pass marks");
    return result;
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, (Lines{"platform clock", "platform pass marks"}));
}

// What the window and the graphics set-up leave in the application.
TEST(StartUpState, WindowAndGraphicsFields) {
  // The set-up steps are called directly instead of through WinMain, so the fields can be read
  // before the run loop releases anything. The window comes first, then the graphics.
  const ChildOutcome outcome = RunInChild([] {
    const bool created =
        application.CreateMainWindow("MOTE_FIELD", 0, 0, 0, 800, 600, DefWindowProcA, nullptr);
    // The bool is printed as a number, so a window that was made gives "window 1 800x600".
    Report("window " + std::to_string(created) + " " + std::to_string(application.width) + "x" +
           std::to_string(application.height));
    const bool graphics = application.InitGraphics(0, 32);
    const RECT& rect = application.screenRect;
    Report("graphics " + std::to_string(graphics) + " " + std::to_string(rect.left) + "," +
           std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom));
    // The 4294901760 expected below is 0xFFFF0000, which as a Direct3D colour is opaque red.
    Report("font colour " + std::to_string(application.textFont.textColor));
    Report(std::string("writer ") +
           (application.surfaceWriter.graphics == &application.graphicsContext &&
                    application.surfaceWriter.pixels == nullptr
                ? "connected"
                : "not connected"));
    // Nothing here opens the input by name: both devices must already be there after the two
    // set-up calls above.
    Report(std::string("input ") + (application.inputDevices.keyboard.device != nullptr &&
                                            application.inputDevices.mouse.device != nullptr
                                        ? "open"
                                        : "missing"));
    // The run loop releases the input.
    PostQuitMessage(0);
    return application.RunLoop(RenderFrame);
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.report, (Lines{"window 1 800x600", "graphics 1 0,0,800,600",
                                   "font colour 4294901760", "writer connected", "input open"}));
}

TEST(StartUpState, FailedWindowLeavesSizeZero) {
  const ChildOutcome outcome = RunInChild([] {
    SeamFail(FailurePoint::CreateWindowExA);
    const bool created =
        application.CreateMainWindow("MOTE_FIELD", 0, 0, 0, 800, 600, DefWindowProcA, nullptr);
    // The middle number is 1 when there is no window handle, so "window 0 1 0x0" means the call
    // failed, left the handle null and stored no size.
    Report("window " + std::to_string(created) + " " +
           std::to_string(application.mainWindow == nullptr) + " " +
           std::to_string(application.width) + "x" + std::to_string(application.height));
    return 0;
  });
  EXPECT_EQ(outcome.report, (Lines{"window 0 1 0x0"}));
}

// A depth other than 16, 24 or 32 is reported and the device is asked for
// the display's own format, which a window accepts.
TEST(StartUpState, UnknownDepthIsReportedAndSetUpGoesOn) {
  const ChildOutcome outcome = RunInChild([] {
    application.CreateMainWindow("MOTE_FIELD", 0, 0, 0, 800, 600, DefWindowProcA, nullptr);
    Report("graphics " + std::to_string(application.InitGraphics(0, 8)));
    PostQuitMessage(0);
    return application.RunLoop(RenderFrame);
  });
  EXPECT_EQ(outcome.report, (Lines{"graphics 1"}));
  // Stops the test here when nothing was journalled, because front() on an empty vector is
  // undefined.
  ASSERT_FALSE(outcome.journal.empty());
  // Only the first line matters here; the releases at the end of the run follow it.
  EXPECT_EQ(outcome.journal.front(), Box("Invalid Format for BackBuffer you choose 8"));
}

// The back buffer that each requested depth gets, and that a full-screen
// device is asked for only with the flag exactly 1: a full-screen device
// cannot take the unknown format, a window takes the display's own. The
// platform offers no 16-bit back buffer.
struct DepthCase {
  const char* name;
  // A byte and not a bool, so that a value such as 2 can be passed and shown to count as a window.
  BYTE fullScreen;
  int bitsPerPixel;
  // The single line the child reports: size, format number and whether the buffer can be locked,
  // or "no graphics".
  const char* outcome;
  // The bare texts; the test puts the box prefix on them before comparing.
  Lines boxes;
};

void PrintTo(const DepthCase& depth, std::ostream* out) { *out << depth.name; }

class BackBufferDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(BackBufferDepth, GivesTheFormatOrTheMessage) {
  const DepthCase& depth = GetParam();
  const ChildOutcome outcome = RunInChild([depth] {
    application.CreateMainWindow("MOTE_FIELD", depth.fullScreen, 0, 0, 800, 600, DefWindowProcA,
                                 nullptr);
    // With no device there is nothing to run or release through the run loop, so the child ends
    // here with its one line.
    if (!application.InitGraphics(depth.fullScreen, depth.bitsPerPixel)) {
      Report("no graphics");
      return 0;
    }
    IDirect3DSurface9* backBuffer = application.graphicsContext.backBuffer;
    D3DLOCKED_RECT locked;
    // A null rectangle locks the whole surface. Only a successful lock is undone, and that happens
    // before the run loop starts.
    const bool lockable = SUCCEEDED(backBuffer->LockRect(&locked, nullptr, 0));
    if (lockable) backBuffer->UnlockRect();
    // The format is printed as its D3DFORMAT number: 21 is D3DFMT_A8R8G8B8 and 22 is
    // D3DFMT_X8R8G8B8.
    Report(std::to_string(backBuffer->Width()) + "x" + std::to_string(backBuffer->Height()) +
           " format " + std::to_string(backBuffer->Format()) +
           (lockable ? " lockable" : " not lockable"));
    PostQuitMessage(0);
    return application.RunLoop(RenderFrame);
  });
  EXPECT_EQ(outcome.report, Lines{depth.outcome});
  // Releases are filtered out, since they depend on how far set-up got; the boxes keep their
  // order.
  Lines boxes;
  for (const std::string& line : outcome.journal) {
    if (line.starts_with("MessageBox")) boxes.push_back(line);
  }
  Lines expected;
  for (const std::string& text : depth.boxes) expected.push_back(Box(text));
  EXPECT_EQ(boxes, expected);
}

// Depth 8 shows the flag's effect: with 1 the unknown format is reported and then the device is
// refused, giving two boxes; with 2 the same depth gives one box and a working window. Depth 16 is
// a known depth, so it skips the format message and fails only at the device.
INSTANTIATE_TEST_SUITE_P(
    EveryDepth, BackBufferDepth,
    testing::Values(DepthCase{"Depth32", 0, 32, "800x600 format 21 lockable", {}},
                    DepthCase{"Depth24", 0, 24, "800x600 format 22 lockable", {}},
                    DepthCase{"Depth16", 0, 16, "no graphics", {"Error couldnt create Device.\n"}},
                    DepthCase{"DepthNegative",
                              0,
                              -1,
                              "800x600 format 22 lockable",
                              {"Invalid Format for BackBuffer you choose -1"}},
                    DepthCase{"FullScreen32", 1, 32, "800x600 format 21 lockable", {}},
                    DepthCase{"FullScreenUnknown",
                              1,
                              8,
                              "no graphics",
                              {"Invalid Format for BackBuffer you choose 8",
                               "Error couldnt create Device.\n"}},
                    DepthCase{"FullScreen2IsAWindow",
                              2,
                              8,
                              "800x600 format 22 lockable",
                              {"Invalid Format for BackBuffer you choose 8"}}),
    [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

}  // namespace
