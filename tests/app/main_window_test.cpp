// The window procedure: activation, the quit request and the key binding,
// message by message as the platform delivers them.
#include "app/main_window.h"

#include <gtest/gtest.h>

#include "app/application.h"
#include "platform/windows_services.h"
#include "sim/particle_field.h"

namespace {

constexpr int32_t kUnbound = 7;           // a level no key selects, so any change shows
constexpr LPARAM kRepeat = 0x40000001;    // previous-state bit: an auto-repeated press
constexpr LPARAM kExtended = 0x011C0001;  // keypad Enter: extended bit, scan code 0x1C
constexpr LPARAM kAltHeld = 0x20000001;   // context bit: Alt held

struct KeyCase {
  const char* name;
  UINT message;
  WPARAM key;
  LPARAM lParam;
  int32_t level;  // after the message
  bool reset;     // whether the displaced particle is back home
};

class KeyBinding : public testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override {
    particleField.SeedParticles();
    particleField.SetLevel(kUnbound);
    // Particle 601 lives at home column 1, row 1.
    particleField.particles[601].x = 40;
    particleField.particles[601].y = -3;
  }
};

TEST_P(KeyBinding, SelectsResetsOrIgnores) {
  const KeyCase& key = GetParam();
  EXPECT_EQ(MainWndProc(nullptr, key.message, key.key, key.lParam), 0);
  EXPECT_EQ(particleField.level, key.level);
  const Particle& moved = particleField.particles[601];
  if (key.reset) {
    EXPECT_EQ(moved.x, 1);
    EXPECT_EQ(moved.y, 1);
  } else {
    EXPECT_EQ(moved.x, 40);
    EXPECT_EQ(moved.y, -3);
  }
}

KeyCase Down(const char* name, WPARAM key, int32_t level = kUnbound, bool reset = false) {
  return {name, WM_KEYDOWN, key, 1, level, reset};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyBinding,
    testing::Values(
        Down("Digit1", '1', 0), Down("Digit2", '2', 1), Down("Digit3", '3', 2),
        Down("Digit4", '4', 3), Down("Digit5", '5', 4), Down("Digit9", '9', 9),
        Down("Enter", VK_RETURN, 9, true),
        KeyCase{"KeypadEnter", WM_KEYDOWN, VK_RETURN, kExtended, 9, true},
        KeyCase{"EnterRepeated", WM_KEYDOWN, VK_RETURN, kRepeat, 9, true},
        KeyCase{"Digit2Repeated", WM_KEYDOWN, '2', kRepeat, 1, false},
        // Shift and Ctrl arrive as keys of their own; the digit still binds.
        Down("ShiftAlone", VK_SHIFT), Down("ControlAlone", VK_CONTROL), Down("Digit0", '0'),
        Down("Digit6", '6'), Down("Digit7", '7'), Down("Digit8", '8'), Down("LetterA", 'A'),
        Down("LetterB", 'B'), Down("LetterC", 'C'), Down("LetterD", 'D'), Down("LetterE", 'E'),
        Down("LetterZ", 'Z'), Down("Escape", VK_ESCAPE), Down("F1", VK_F1), Down("F4", VK_F4),
        Down("F12", VK_F12),
        // Keypad digits with Num Lock on...
        Down("Numpad1", VK_NUMPAD0 + 1), Down("Numpad2", VK_NUMPAD0 + 2),
        Down("Numpad3", VK_NUMPAD0 + 3), Down("Numpad4", VK_NUMPAD0 + 4),
        Down("Numpad5", VK_NUMPAD0 + 5), Down("Numpad9", VK_NUMPAD9),
        // ... and the navigation codes they send with it off.
        Down("NumpadEnd", VK_END), Down("NumpadDown", VK_DOWN), Down("NumpadNext", VK_NEXT),
        Down("NumpadLeft", VK_LEFT), Down("NumpadClear", VK_CLEAR), Down("NumpadPrior", VK_PRIOR),
        // With Alt the digit comes as a system key and goes to the default handling.
        KeyCase{"AltDigit2", WM_SYSKEYDOWN, '2', kAltHeld, kUnbound, false},
        KeyCase{"AltEnter", WM_SYSKEYDOWN, VK_RETURN, kAltHeld, kUnbound, false},
        // Releases bind nothing.
        KeyCase{"Digit2Up", WM_KEYUP, '2', static_cast<LPARAM>(0xC0000001), kUnbound, false}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(KeyBindingSequence, NineStopsAndALaterDigitMovesOnFromThere) {
  particleField.SeedParticles();
  MainWndProc(nullptr, WM_KEYDOWN, '4', 1);
  particleField.UpdateParticles();
  MainWndProc(nullptr, WM_KEYDOWN, '9', 1);
  particleField.UpdateParticles();
  EXPECT_EQ(particleField.particles[601].y, 2);  // one fall step, then still
  MainWndProc(nullptr, WM_KEYDOWN, '4', 1);
  particleField.UpdateParticles();
  EXPECT_EQ(particleField.particles[601].y, 3);
}

TEST(Activation, ActiveTakesTheWholeWParam) {
  for (WPARAM value : {WPARAM{1}, WPARAM{0}, WPARAM{0x12345}, WPARAM{0}}) {
    EXPECT_EQ(MainWndProc(nullptr, WM_ACTIVATEAPP, value, 0), 0);
    EXPECT_EQ(application.active, value);
  }
}

}  // namespace
