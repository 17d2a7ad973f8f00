// The keyboard and the mouse: set-up failures and the polling rules, with the
// platform's failure points and a real headless window for the focus.
#include "device/input_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/test_seam.h"
#include "platform/windows_services.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kKeyboardAcquire = "Debug: Failed to aquire keyboard.\n";
const std::string kKeyboardRead = "Debug: Failed to get Device State.\n";
const std::string kMouseAcquire = "Debug: Error Aquire of Mouse Failed.\n";

class Input : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SeamCaptureMessageBoxes(true);
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "INPUT_TEST";
    RegisterClassExA(&windowClass);
  }

  void SetUp() override {
    window = CreateWindowExA(0, "INPUT_TEST", "input", WS_SYSMENU, 0, 0, 320, 200, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    SeamClear();
  }

  void TearDown() override {
    if (input.keyboard.device != nullptr) input.keyboard.device->Release();
    if (input.mouse.device != nullptr) input.mouse.device->Release();
    if (input.directInput != nullptr) input.directInput->Release();
    // The next test's window starts without the focus.
    SetFocused(false);
    DestroyWindow(window);
    DrainMessages();
    SeamClear();
  }

  static void DrainMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  // Focus moves as the window system moves it: through its messages.
  void SetFocused(bool focused) {
    SeamPostMessage(window, WM_ACTIVATEAPP, focused ? 1 : 0, 0);
    DrainMessages();
  }

  void Poll() {
    input.keyboard.PollKeyboard();
    input.mouse.PollMouse();
  }

  // Values no read delivers here, so that any store shows.
  void MarkStoredState() {
    std::memset(input.keyboard.keys, 0xAA, sizeof input.keyboard.keys);
    input.mouse.state = kMarkedState;
    input.mouse.cursor = kMarkedCursor;
  }

  bool KeysAre(BYTE value) const {
    return std::all_of(std::begin(input.keyboard.keys), std::end(input.keyboard.keys),
                       [value](BYTE key) { return key == value; });
  }

  bool MouseUnchanged() const { return MouseHolds(kMarkedState, kMarkedCursor); }

  testing::AssertionResult MouseHolds(const DIMOUSESTATE& state, POINT cursor) const {
    const DIMOUSESTATE& held = input.mouse.state;
    if (std::memcmp(&held, &state, sizeof state) == 0 && input.mouse.cursor.x == cursor.x &&
        input.mouse.cursor.y == cursor.y) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "holds " << held.lX << "," << held.lY << "," << held.lZ << " buttons "
           << int{held.rgbButtons[0]} << " " << int{held.rgbButtons[1]} << " "
           << int{held.rgbButtons[2]} << " " << int{held.rgbButtons[3]} << " cursor "
           << input.mouse.cursor.x << "," << input.mouse.cursor.y;
  }

  // Set up, with the focus, and acquired by a first poll.
  void StartMouse() {
    input.InitInput(window);
    SetFocused(true);
    input.mouse.PollMouse();
    ASSERT_EQ(SeamJournal(), Lines{});
  }

  static void Move(const DIMOUSESTATE& reading, POINT cursor) {
    SeamMoveMouse(reading.lX, reading.lY, reading.lZ, reading.rgbButtons, cursor);
  }

  static constexpr DIMOUSESTATE kMarkedState = {3, 4, 5, {1, 2, 3, 4}};
  static constexpr POINT kMarkedCursor = {11, 12};

  HWND window = nullptr;
  InputDevices input = {};
};

TEST_F(Input, SetUpOpensBothDevicesWithoutAcquiringThem) {
  input.InitInput(window);
  EXPECT_NE(input.directInput, nullptr);
  EXPECT_NE(input.keyboard.device, nullptr);
  EXPECT_NE(input.mouse.device, nullptr);
  EXPECT_EQ(SeamJournal(), Lines{});
  // Not acquired: the first read fails.
  BYTE keys[256];
  EXPECT_TRUE(FAILED(input.keyboard.device->GetDeviceState(sizeof keys, keys)));
}

// The first poll acquires each device on demand and reads again, silently.
TEST_F(Input, FirstPollAcquiresAndReads) {
  input.InitInput(window);
  SetFocused(true);
  MarkStoredState();
  Poll();
  EXPECT_EQ(SeamJournal(), Lines{});
  // Every successful keyboard read is copied, keys held or not, while a
  // mouse reading without movement is dropped whole.
  EXPECT_TRUE(KeysAre(0));
  EXPECT_TRUE(MouseUnchanged());
}

// A foreground device cannot be acquired without the focus: every such poll
// says so and leaves the stored state alone.
TEST_F(Input, WithoutFocusEveryPollReportsAndKeepsTheState) {
  input.InitInput(window);
  MarkStoredState();
  Poll();
  Poll();
  EXPECT_EQ(SeamJournal(),
            (Lines{kKeyboardAcquire, kMouseAcquire, kKeyboardAcquire, kMouseAcquire}));
  EXPECT_TRUE(KeysAre(0xAA));
  EXPECT_TRUE(MouseUnchanged());
}

// Losing the focus takes the devices away; the next poll with the focus back
// acquires them again without a word.
TEST_F(Input, FocusLostAndRegained) {
  input.InitInput(window);
  SetFocused(true);
  Poll();
  SetFocused(false);
  Poll();
  SetFocused(true);
  Poll();
  EXPECT_EQ(SeamJournal(), (Lines{kKeyboardAcquire, kMouseAcquire}));
}

// A reading with movement on either axis is stored whole: movement, wheel,
// every button byte, and the cursor where it is now.
TEST_F(Input, MovedMouseIsStoredWithWheelButtonsAndCursor) {
  struct Case {
    const char* name;
    DIMOUSESTATE reading;
    POINT cursor;
  };
  const Case cases[] = {
      {"along x only", {7, 0, 0, {0, 0, 0, 0}}, {100, 200}},
      {"along y only", {0, -9, 120, {0x80, 0, 0, 0x80}}, {-5, 30}},
      {"both, wheel back, all buttons", {-3, 4, -240, {0x80, 0x80, 0x80, 0x80}}, {640, 0}},
      {"both, fourth button only", {1, 1, 0, {0, 0, 0, 0x80}}, {1, 2}},
  };
  StartMouse();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkStoredState();
    Move(c.reading, c.cursor);
    input.mouse.PollMouse();
    EXPECT_TRUE(MouseHolds(c.reading, c.cursor));
  }
  EXPECT_EQ(SeamJournal(), Lines{});
}

// Without movement nothing is stored, however the wheel or the buttons
// changed and wherever the cursor is: the last moved reading stays.
TEST_F(Input, MouseAtRestKeepsTheLastMovedReading) {
  struct Case {
    const char* name;
    LONG wheel;
    BYTE buttons[4];
  };
  const Case cases[] = {
      {"first button held", 0, {0x80, 0, 0, 0}},
      {"fourth button held", 0, {0, 0, 0, 0x80}},
      {"wheel turned", 120, {0, 0, 0, 0}},
      {"wheel back with buttons held", -360, {0, 0x80, 0x80, 0}},
  };
  StartMouse();
  const DIMOUSESTATE moved = {2, -3, 0, {0, 0, 0, 0}};
  const POINT movedTo = {40, 50};
  Move(moved, movedTo);
  input.mouse.PollMouse();
  ASSERT_TRUE(MouseHolds(moved, movedTo));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeamMoveMouse(0, 0, c.wheel, c.buttons, {70, 80});
    input.mouse.PollMouse();
    EXPECT_TRUE(MouseHolds(moved, movedTo));
  }
}

// A read takes the movement since the previous read: the next poll finds the
// mouse at rest, its button still held, and stores nothing.
TEST_F(Input, ReadConsumesTheMovement) {
  StartMouse();
  const DIMOUSESTATE first = {5, 6, 120, {0x80, 0, 0, 0}};
  Move(first, {9, 9});
  input.mouse.PollMouse();
  ASSERT_TRUE(MouseHolds(first, {9, 9}));
  MarkStoredState();
  input.mouse.PollMouse();
  EXPECT_TRUE(MouseUnchanged());
  // Movement after that read counts from zero again.
  const DIMOUSESTATE second = {-1, 0, 0, {0x80, 0, 0, 0}};
  Move(second, {8, 9});
  input.mouse.PollMouse();
  EXPECT_TRUE(MouseHolds(second, {8, 9}));
}

// A moved reading delivered by the read after the acquire is stored as well.
TEST_F(Input, MovedReadingOfTheSecondReadIsStored) {
  StartMouse();
  MarkStoredState();
  const DIMOUSESTATE reading = {0, 12, 0, {0, 0x80, 0, 0}};
  Move(reading, {3, 4});
  SeamFail(FailurePoint::MouseGetDeviceState, 1);
  input.mouse.PollMouse();
  EXPECT_EQ(SeamJournal(), Lines{});
  EXPECT_TRUE(MouseHolds(reading, {3, 4}));
}

TEST_F(Input, KeyboardReadFailingAfterAcquireKeepsTheKeys) {
  input.InitInput(window);
  SetFocused(true);
  MarkStoredState();
  SeamFail(FailurePoint::KeyboardGetDeviceState, 2);
  input.keyboard.PollKeyboard();
  EXPECT_EQ(SeamJournal(), Lines{kKeyboardRead});
  EXPECT_TRUE(KeysAre(0xAA));
  // One failed read alone is made good by the second.
  SeamFail(FailurePoint::KeyboardGetDeviceState, 1);
  input.keyboard.PollKeyboard();
  EXPECT_EQ(SeamJournal(), Lines{kKeyboardRead});
  EXPECT_TRUE(KeysAre(0));
}

// A mouse whose second read fails says nothing and stores nothing; the next
// poll reads a mouse at rest and stores nothing either.
TEST_F(Input, MouseReadFailingAfterAcquireIsSilent) {
  input.InitInput(window);
  SetFocused(true);
  MarkStoredState();
  SeamFail(FailurePoint::MouseGetDeviceState, 2);
  input.mouse.PollMouse();
  input.mouse.PollMouse();
  EXPECT_EQ(SeamJournal(), Lines{});
  EXPECT_TRUE(MouseUnchanged());
}

TEST_F(Input, NoInputObjectMeansNoDevicesAndPollsDoNothing) {
  SeamFail(FailurePoint::DirectInput8Create);
  input.InitInput(window);
  EXPECT_EQ(input.directInput, nullptr);
  EXPECT_EQ(input.keyboard.device, nullptr);
  EXPECT_EQ(input.mouse.device, nullptr);
  SetFocused(true);
  Poll();
  EXPECT_EQ(SeamJournal(),
            Lines{"MessageBox Error !: Error DirectInput could not be initialized\n"});
}

// A keyboard whose data format was refused stays and is polled, and cannot
// be acquired.
TEST_F(Input, KeyboardWithRefusedFormatIsKeptAndPolled) {
  SeamFail(FailurePoint::KeyboardSetDataFormat, 1);
  input.InitInput(window);
  ASSERT_NE(input.keyboard.device, nullptr);
  SetFocused(true);
  MarkStoredState();
  input.keyboard.PollKeyboard();
  input.keyboard.PollKeyboard();
  EXPECT_EQ(SeamJournal(), (Lines{"MessageBox Error !: Couldnt set the data format!\n",
                                  kKeyboardAcquire, kKeyboardAcquire}));
  EXPECT_TRUE(KeysAre(0xAA));
}

// A mouse whose cooperative level was refused is released at once and its
// movement, wheel and first three buttons are cleared; the fourth button and
// the cursor are left alone.
TEST_F(Input, MouseWithRefusedLevelIsReleasedAndCleared) {
  MarkStoredState();
  SeamFail(FailurePoint::MouseSetCooperativeLevel, 1);
  input.InitInput(window);
  EXPECT_EQ(input.mouse.device, nullptr);
  EXPECT_EQ(SeamJournal(),
            (Lines{"MessageBox Error !: Couldnt set the coorperative level!\n", "Release mouse"}));
  DIMOUSESTATE cleared = kMarkedState;
  cleared.lX = cleared.lY = cleared.lZ = 0;
  cleared.rgbButtons[0] = cleared.rgbButtons[1] = cleared.rgbButtons[2] = 0;
  EXPECT_EQ(std::memcmp(&input.mouse.state, &cleared, sizeof cleared), 0);
  EXPECT_EQ(input.mouse.cursor.x, kMarkedCursor.x);
  EXPECT_EQ(input.mouse.cursor.y, kMarkedCursor.y);
}

// A refused data format releases the mouse too, but clears nothing.
TEST_F(Input, MouseWithRefusedFormatIsReleasedAndKeepsItsState) {
  MarkStoredState();
  SeamFail(FailurePoint::MouseSetDataFormat, 1);
  input.InitInput(window);
  EXPECT_EQ(input.mouse.device, nullptr);
  EXPECT_EQ(SeamJournal(),
            (Lines{"MessageBox Error !: Couldnt set the mouse data format!\n", "Release mouse"}));
  EXPECT_TRUE(MouseUnchanged());
}

}  // namespace
