// The input object and the keyboard and mouse devices, on the offscreen
// driver, with focus changes brought by the test.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "common/activation.h"
#include "headless_window.h"
#include "platform/direct_input8.h"

namespace {

// Fixture that gives each test a headless window, one input object and a keyboard and a mouse made
// from it. The devices start bare: no data format, cooperative level or acquisition, so tests of
// those steps can begin from nothing and the others call Configure first. The focus is not there
// by itself either; a test brings it or takes it away by posting WM_ACTIVATEAPP through the seam,
// and then looks at what the devices return. TearDown releases whatever the test has not already
// released and set to null.
class DirectInput : public HeadlessWindow {
 protected:
  void SetUp() override {
    HeadlessWindow::SetUp();
    void* created = nullptr;
    ASSERT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                 &created, nullptr),
              DI_OK);
    input = static_cast<IDirectInput8A*>(created);
    ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
    ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
  }
  // The null checks matter in two cases: a failed assertion in SetUp leaves the later pointers
  // null, and some tests release an object themselves and null its pointer. The base class goes
  // last, so the devices are released before its own teardown runs.
  void TearDown() override {
    if (keyboard) keyboard->Release();
    if (mouse) mouse->Release();
    if (input) input->Release();
    HeadlessWindow::TearDown();
  }

  // Set up as the program sets its devices up.
  void Configure() {
    // A failed ASSERT here returns from Configure only, not from the test that called it; the test
    // goes on, but is reported as failed.
    ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    ASSERT_EQ(
        mouse->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY),
        DI_OK);
  }

  IDirectInput8A* input = nullptr;
  IDirectInputDevice8A* keyboard = nullptr;
  IDirectInputDevice8A* mouse = nullptr;
};

TEST_F(DirectInput, CreationChecksVersionInterfaceAndSeam) {
  // Starts as a non-null value, so that the null check after the failed call proves the function
  // cleared it.
  void* created = this;
  EXPECT_LT(
      DirectInput8Create(GetModuleHandleA(nullptr), 0x0700, IID_IDirectInput8A, &created, nullptr),
      0);
  EXPECT_EQ(created, nullptr);
  // The version is right this time; the only thing wrong is the interface asked for, here the id
  // of a device.
  EXPECT_LT(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, GUID_SysMouse,
                               &created, nullptr),
            0);
  // The arguments that follow are the ones SetUp succeeds with, so the failure can only come from
  // the seam.
  SeamFail(FailurePoint::DirectInput8Create, 1);
  EXPECT_LT(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                               &created, nullptr),
            0);
  EXPECT_EQ(created, nullptr);
}

TEST_F(DirectInput, DevicesOnlyForTheSystemKeyboardAndMouse) {
  // Borrowed without a reference, just to have a non-null value that the refused call must
  // overwrite with null.
  IDirectInputDevice8A* device = keyboard;
  EXPECT_LT(input->CreateDevice(IID_IDirectInput8A, &device, nullptr), 0);
  EXPECT_EQ(device, nullptr);
  SeamFail(FailurePoint::KeyboardCreateDevice, 1);
  EXPECT_LT(input->CreateDevice(GUID_SysKeyboard, &device, nullptr), 0);
  EXPECT_EQ(device, nullptr);
  SeamFail(FailurePoint::MouseCreateDevice, 1);
  EXPECT_LT(input->CreateDevice(GUID_SysMouse, &device, nullptr), 0);
  EXPECT_EQ(device, nullptr);
}

TEST_F(DirectInput, EachDeviceTakesItsOwnFormat) {
  // The two formats are swapped; both are valid, but for the other device.
  EXPECT_LT(keyboard->SetDataFormat(&c_dfDIMouse), 0);
  EXPECT_LT(mouse->SetDataFormat(&c_dfDIKeyboard), 0);
  SeamFail(FailurePoint::KeyboardSetDataFormat, 1);
  EXPECT_LT(keyboard->SetDataFormat(&c_dfDIKeyboard), 0);
  SeamFail(FailurePoint::MouseSetDataFormat, 1);
  EXPECT_LT(mouse->SetDataFormat(&c_dfDIMouse), 0);
  // The same calls succeed once the single armed failure is used up, so neither it nor the refused
  // formats left the devices unusable.
  EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
  EXPECT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
}

TEST_F(DirectInput, CooperativeLevelNeedsOneOfEachPairAndAWindow) {
  // Exactly one of exclusive and nonexclusive and exactly one of foreground and background must be
  // given. NOWINKEY may be added, while an unknown bit such as 0x100 spoils an otherwise good
  // pair.
  struct Case {
    DWORD flags;
    bool accepted;
  };
  const Case cases[] = {
      {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, true},
      {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY, true},
      {DISCL_EXCLUSIVE | DISCL_BACKGROUND, true},
      {DISCL_NONEXCLUSIVE, false},
      {DISCL_FOREGROUND, false},
      {DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, false},
      {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, false},
      {DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | 0x100, false},
  };
  for (const Case& c : cases) {
    // Adds the flags, as a number, to a failure message, since every row fails on the same line.
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(SUCCEEDED(keyboard->SetCooperativeLevel(window, c.flags)), c.accepted);
  }
  // These flags were accepted in the first row, so the null window alone causes the refusal.
  EXPECT_LT(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), 0);
  SeamFail(FailurePoint::MouseSetCooperativeLevel, 1);
  EXPECT_LT(mouse->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), 0);
  SeamFail(FailurePoint::KeyboardSetCooperativeLevel, 1);
  EXPECT_LT(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), 0);
}

TEST_F(DirectInput, AcquireNeedsAFormatAndForForegroundTheFocus) {
  EXPECT_LT(keyboard->Acquire(), 0) << "no data format yet";
  Configure();
  EXPECT_LT(keyboard->Acquire(), 0) << "the window does not have the focus";
  EXPECT_LT(mouse->Acquire(), 0);
  // The test runs no message loop: the posted activation already counts at the next Acquire.
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(keyboard->Acquire(), DI_OK);
  EXPECT_EQ(mouse->Acquire(), DI_OK);
  // Accepts any success code, not just DI_OK, because a repeated Acquire may report that it had
  // nothing to do.
  EXPECT_GE(keyboard->Acquire(), 0) << "acquiring again succeeds";
}

TEST_F(DirectInput, ReadsFailUntilAcquiredAndAfterTheFocusLeaves) {
  Configure();
  BYTE keys[256];
  DIMOUSESTATE state;
  EXPECT_LT(keyboard->GetDeviceState(sizeof keys, keys), 0);
  EXPECT_LT(mouse->GetDeviceState(sizeof state, &state), 0);
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  // Filled with a value that is not zero, so that 256 zeros afterwards show the read wrote the
  // whole buffer.
  std::fill(std::begin(keys), std::end(keys), BYTE{0x55});
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
  EXPECT_EQ(std::count(std::begin(keys), std::end(keys), 0), 256) << "no key held";
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 0);
  EXPECT_EQ(state.lY, 0);
  // The size must match the device's own format. The mouse is offered the keyboard's 256 bytes,
  // which the buffer really has.
  EXPECT_LT(keyboard->GetDeviceState(16, keys), 0) << "size of another format";
  EXPECT_LT(mouse->GetDeviceState(256, keys), 0);
  SeamPostMessage(window, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_LT(keyboard->GetDeviceState(sizeof keys, keys), 0);
  EXPECT_LT(mouse->GetDeviceState(sizeof state, &state), 0);
  EXPECT_LT(keyboard->Acquire(), 0);
  // Once the focus is back, the device is acquired anew before it is read.
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(keyboard->Acquire(), DI_OK);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
}

// The window system may report the focus again for the window that has it:
// the focus never left, so nothing counts as released and the devices keep
// their acquisition.
TEST_F(DirectInput, ActivationReportedAgainForTheActiveWindowKeepsTheAcquisition) {
  Configure();
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  // Only the difference counts, so the test does not depend on how many losses came before.
  const uint32_t losses = FocusLosses();
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(FocusLosses(), losses);
  BYTE keys[256];
  DIMOUSESTATE state;
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
}

TEST_F(DirectInput, BackgroundDevicesKeepReadingWithoutTheFocus) {
  ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
  ASSERT_EQ(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
  // Succeeds before any activation was posted, unlike the foreground case.
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  SeamPostMessage(window, WM_ACTIVATEAPP, FALSE, 0);
  BYTE keys[256];
  // Read after the focus came and went, with no second Acquire.
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
}

// A foreground device that lost its acquisition with the focus stays
// unacquired when it is made a background device: only Acquire brings it back.
TEST_F(DirectInput, LostAcquisitionStaysLostWhenTheLevelChanges) {
  Configure();
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  SeamPostMessage(window, WM_ACTIVATEAPP, FALSE, 0);
  ASSERT_EQ(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK)
      << "no longer acquired, so the level may change";
  BYTE keys[256];
  // A background device does not need the focus, so this error can only come from the acquisition
  // lost earlier. Were it merely worked out from the present level and focus, the read would
  // succeed here.
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
  EXPECT_EQ(keyboard->Poll(), DIERR_NOTACQUIRED);
  // Nothing is held any more, so there is nothing to give up.
  EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
}

TEST_F(DirectInput, SeamFailsAcquireAndReads) {
  Configure();
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  // Each armed failure hits one call; the same call right after it succeeds, which shows the
  // device's state was not harmed.
  SeamFail(FailurePoint::KeyboardAcquire, 1);
  EXPECT_LT(keyboard->Acquire(), 0);
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  SeamFail(FailurePoint::MouseAcquire, 1);
  EXPECT_LT(mouse->Acquire(), 0);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  BYTE keys[256];
  DIMOUSESTATE state;
  SeamFail(FailurePoint::KeyboardGetDeviceState, 1);
  EXPECT_LT(keyboard->GetDeviceState(sizeof keys, keys), 0);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
  SeamFail(FailurePoint::MouseGetDeviceState, 1);
  EXPECT_LT(mouse->GetDeviceState(sizeof state, &state), 0);
  EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
}

// The seam's mouse adds up movement and wheel until a read takes them,
// holds its buttons across reads, and places the cursor until cleared.
TEST_F(DirectInput, SeamMovesTheMouseForTheNextRead) {
  Configure();
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  SeamMoveMouse(50, 50, 120, {0x80, 0, 0, 0}, {1, 1});
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  DIMOUSESTATE state;
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 0) << "movement before the acquisition does not count";
  EXPECT_EQ(state.lZ, 0);
  // Movement and wheel add up over the two calls: 3 + 1 = 4, -2 + 1 = -1 and 120 - 360 = -240.
  // Buttons and cursor are replaced instead, so the first button, down in the first call and up in
  // the second, reads as up.
  SeamMoveMouse(3, -2, 120, {0x80, 0, 0, 0x80}, {100, 200});
  SeamMoveMouse(1, 1, -360, {0, 0x80, 0, 0x80}, {101, 201});
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 4);
  EXPECT_EQ(state.lY, -1);
  EXPECT_EQ(state.lZ, -240);
  EXPECT_EQ(std::vector<BYTE>(std::begin(state.rgbButtons), std::end(state.rgbButtons)),
            (std::vector<BYTE>{0, 0x80, 0, 0x80}));
  POINT cursor{};
  EXPECT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, 101);
  EXPECT_EQ(cursor.y, 201);
  // The read before took the sums, so this one finds no movement.
  ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.lX, 0);
  EXPECT_EQ(state.lY, 0);
  EXPECT_EQ(state.lZ, 0);
  EXPECT_EQ(state.rgbButtons[1], 0x80) << "a button stays held until released";
  SeamClear();
  GetCursorPos(&cursor);
  EXPECT_FALSE(cursor.x == 101 && cursor.y == 201) << "the window system's cursor again";
}

TEST_F(DirectInput, TeardownInTheProgramsOrderIsJournaled) {
  Configure();
  // Empties the journal, so that it holds the teardown calls alone.
  SeamClear();
  // Neither device was ever acquired, yet both Unacquire calls are expected in the journal.
  keyboard->Unacquire();
  keyboard->Release();
  mouse->Unacquire();
  mouse->Release();
  // Zero references remain because both devices, released first, have given theirs back.
  EXPECT_EQ(input->Release(), 0u);
  // Keeps TearDown from releasing the same objects again.
  keyboard = mouse = nullptr;
  input = nullptr;
  EXPECT_EQ(SeamJournal(),
            (std::vector<std::string>{"Unacquire keyboard", "Release keyboard", "Unacquire mouse",
                                      "Release mouse", "Release DirectInput"}));
}

TEST_F(DirectInput, DevicesHoldTheInputObject) {
  // Of three references, the test's own goes and one for each device stays. TearDown then skips
  // the input object and releases only the devices.
  EXPECT_EQ(input->Release(), 2u);
  input = nullptr;
  Configure();  // the devices still work
}

}  // namespace
