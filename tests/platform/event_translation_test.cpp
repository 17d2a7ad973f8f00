// Key strokes and window changes as the program receives them.
#include "common/event_translation.h"

#include <gtest/gtest.h>

namespace {

// Feeds key strokes to TranslateKey and window changes to ApplyWindowChange and compares the
// results with tables of expected values. A stroke carries a USB HID usage for the key's position,
// the character the layout gives it, and modifier flags. Out of it come a window message, a
// virtual key, an lParam and a DirectInput code. The two halves share no state, and each table row
// is independent of the others.
constexpr uint32_t UsageA = 0x04, UsageQ = 0x14, Usage1 = 0x1E, Usage2 = 0x1F, Usage9 = 0x26,
                   Usage0 = 0x27, UsageReturn = 0x28, UsageEscape = 0x29, UsageF1 = 0x3A,
                   UsageF4 = 0x3D, UsageF12 = 0x45, UsageRight = 0x4F, UsageUp = 0x52,
                   UsageKeypadEnter = 0x58, UsageKeypad1 = 0x59, UsageKeypad5 = 0x5D,
                   UsageKeypad7 = 0x5F, UsageKeypad9 = 0x61, UsageKeypad0 = 0x62,
                   UsageKeypadPeriod = 0x63, UsageLeftAlt = 0xE2, UsageLeftShift = 0xE1;

struct KeyCase {
  const char* what;
  KeyStroke stroke;
  UINT message;
  WPARAM virtualKey;
  // Follows the key's position whatever the layout: the key at Q gives 0x10 even when it types an
  // a.
  int directInputKey;
};

// A first press with Num Lock on and no modifier held, so a case needs to name only what differs
// from that. A symbol of 0 stands for a key that types no character.
KeyStroke Down(uint32_t usage, uint32_t symbol = 0) {
  return {usage, symbol, true, false, false, false, false, true};
}
// Works on its own copy, so one base stroke can serve several variants. The plain function pointer
// accepts only lambdas without captures.
KeyStroke With(KeyStroke stroke, void (*change)(KeyStroke&)) {
  change(stroke);
  return stroke;
}

// Digits and letters take their virtual key from the symbol, but a digit key that types something
// else, such as & on the 1 key, falls back to its position and gives 0x31. Keypad keys give
// numbers with Num Lock on and navigation keys with it off or with Shift held, while their
// DirectInput code stays the same: keypad 7 is 0x47 either way. Alt turns the messages into
// WM_SYSKEYDOWN and WM_SYSKEYUP, except together with Ctrl, which is how AltGr arrives. The Alt
// key's own press is a system key even without the alt flag.
const KeyCase keyCases[] = {
    {"digit 1", Down(Usage1, '1'), WM_KEYDOWN, 0x31, 0x02},
    {"digit 2", Down(Usage2, '2'), WM_KEYDOWN, 0x32, 0x03},
    {"digit 9", Down(Usage9, '9'), WM_KEYDOWN, 0x39, 0x0A},
    {"digit 0", Down(Usage0, '0'), WM_KEYDOWN, 0x30, 0x0B},
    {"shift held with 3 is still 3",
     With(Down(Usage1 + 2, '3'), [](KeyStroke& s) { s.shift = true; }), WM_KEYDOWN, 0x33, 0x04},
    {"digit on a layout without digit characters", Down(Usage1, '&'), WM_KEYDOWN, 0x31, 0x02},
    {"letter a", Down(UsageA, 'a'), WM_KEYDOWN, 'A', 0x1E},
    {"letter by layout: a on the q key", Down(UsageQ, 'a'), WM_KEYDOWN, 'A', 0x10},
    {"Enter", Down(UsageReturn, '\r'), WM_KEYDOWN, VK_RETURN, 0x1C},
    {"keypad Enter", Down(UsageKeypadEnter, '\r'), WM_KEYDOWN, VK_RETURN, 0x9C},
    {"Escape", Down(UsageEscape, 27), WM_KEYDOWN, VK_ESCAPE, 0x01},
    {"F1", Down(UsageF1), WM_KEYDOWN, VK_F1, 0x3B},
    {"F12", Down(UsageF12), WM_KEYDOWN, VK_F12, 0x58},
    {"arrow right", Down(UsageRight), WM_KEYDOWN, VK_RIGHT, 0xCD},
    {"arrow up", Down(UsageUp), WM_KEYDOWN, VK_UP, 0xC8},
    {"keypad 1 with Num Lock", Down(UsageKeypad1, '1'), WM_KEYDOWN, 0x61, 0x4F},
    {"keypad 5 with Num Lock", Down(UsageKeypad5, '5'), WM_KEYDOWN, 0x65, 0x4C},
    {"keypad 9 with Num Lock", Down(UsageKeypad9, '9'), WM_KEYDOWN, 0x69, 0x49},
    {"keypad 0 with Num Lock", Down(UsageKeypad0, '0'), WM_KEYDOWN, VK_NUMPAD0, 0x52},
    {"keypad period with Num Lock", Down(UsageKeypadPeriod, '.'), WM_KEYDOWN, VK_DECIMAL, 0x53},
    {"keypad 1 without Num Lock", With(Down(UsageKeypad1), [](KeyStroke& s) { s.numLock = false; }),
     WM_KEYDOWN, VK_END, 0x4F},
    {"keypad 5 without Num Lock", With(Down(UsageKeypad5), [](KeyStroke& s) { s.numLock = false; }),
     WM_KEYDOWN, VK_CLEAR, 0x4C},
    {"keypad 7 without Num Lock", With(Down(UsageKeypad7), [](KeyStroke& s) { s.numLock = false; }),
     WM_KEYDOWN, VK_HOME, 0x47},
    {"keypad 9 without Num Lock", With(Down(UsageKeypad9), [](KeyStroke& s) { s.numLock = false; }),
     WM_KEYDOWN, VK_PRIOR, 0x49},
    {"keypad 0 without Num Lock", With(Down(UsageKeypad0), [](KeyStroke& s) { s.numLock = false; }),
     WM_KEYDOWN, VK_INSERT, 0x52},
    {"keypad period without Num Lock",
     With(Down(UsageKeypadPeriod), [](KeyStroke& s) { s.numLock = false; }), WM_KEYDOWN, VK_DELETE,
     0x53},
    {"Shift with keypad 7 and Num Lock gives the navigation key",
     With(Down(UsageKeypad7), [](KeyStroke& s) { s.shift = true; }), WM_KEYDOWN, VK_HOME, 0x47},
    {"auto-repeat is a key-down as well",
     With(Down(Usage2, '2'), [](KeyStroke& s) { s.repeat = true; }), WM_KEYDOWN, 0x32, 0x03},
    {"Alt with 2", With(Down(Usage2, '2'), [](KeyStroke& s) { s.alt = true; }), WM_SYSKEYDOWN, 0x32,
     0x03},
    {"Alt with F4", With(Down(UsageF4), [](KeyStroke& s) { s.alt = true; }), WM_SYSKEYDOWN, VK_F4,
     0x3E},
    {"the Alt key itself", Down(UsageLeftAlt), WM_SYSKEYDOWN, VK_MENU, 0x38},
    {"AltGr (Ctrl with Alt) types characters",
     With(Down(Usage2, '2'), [](KeyStroke& s) { s.alt = s.ctrl = true; }), WM_KEYDOWN, 0x32, 0x03},
    {"Shift", Down(UsageLeftShift), WM_KEYDOWN, VK_SHIFT, 0x2A},
    {"key up", With(Down(Usage2, '2'), [](KeyStroke& s) { s.pressed = false; }), WM_KEYUP, 0x32,
     0x03},
    {"key up with Alt",
     With(Down(Usage2, '2'), [](KeyStroke& s) { s.pressed = false, s.alt = true; }), WM_SYSKEYUP,
     0x32, 0x03},
    {"keypad Enter up", With(Down(UsageKeypadEnter), [](KeyStroke& s) { s.pressed = false; }),
     WM_KEYUP, VK_RETURN, 0x9C},
};

TEST(KeyTranslation, GivesMessageVirtualKeyAndDirectInputCode) {
  for (const KeyCase& c : keyCases) {
    SCOPED_TRACE(c.what);
    const KeyMessage translated = TranslateKey(c.stroke);
    EXPECT_EQ(translated.message, c.message);
    EXPECT_EQ(translated.virtualKey, c.virtualKey);
    EXPECT_EQ(translated.directInputKey, c.directInputKey);
  }
}

TEST(KeyTranslation, StateBitsFollowTheOriginal) {
  // Cast to 32 unsigned bits so that bit 31, set on a key-up, does not compare as a sign.
  const auto bits = [](const KeyStroke& stroke) {
    return static_cast<uint32_t>(TranslateKey(stroke).lParam);
  };
  const KeyStroke first = Down(Usage2, '2');
  // The low word is the repeat count, here 1, and bits 16 to 23 hold the scan code: 0x00030001 for
  // the 2 key.
  EXPECT_EQ(bits(first), 1u | (0x03u << 16));
  // Bit 30 says the key was already down, giving 0x40030001. An auto-repeat sets it, but the count
  // stays 1.
  EXPECT_EQ(bits(With(first, [](KeyStroke& s) { s.repeat = true; })),
            1u | (0x03u << 16) | (1u << 30));
  // A release sets bit 30 as well as bit 31, since a key being let go was down before: 0xC0030001.
  EXPECT_EQ(bits(With(first, [](KeyStroke& s) { s.pressed = false; })),
            1u | (0x03u << 16) | (1u << 30) | (1u << 31));
  EXPECT_EQ(bits(With(first, [](KeyStroke& s) { s.alt = true; })), 1u | (0x03u << 16) | (1u << 29));
  // The DirectInput code 0x9C does not go into the scan code field whole: its low seven bits,
  // 0x1C, do, and the extended-key bit 24 tells this key from the main Enter.
  EXPECT_EQ(bits(Down(UsageKeypadEnter)), 1u | (0x1Cu << 16) | (1u << 24));
}

TEST(KeyTranslation, KeysWithoutCodesGiveNoMessage) {
  const KeyMessage translated = TranslateKey(Down(0x7F));  // a mute key
  EXPECT_EQ(translated.message, WM_NULL);
  EXPECT_EQ(translated.directInputKey, 0);
}

struct ActivityCase {
  const char* what;
  WindowActivity before;
  WindowChange change;
  bool active;
};

TEST(WindowActivity, ActiveOnlyShownUnminimisedAndFocused) {
  // The three flags are shown, minimised and focused, in that order. A window counts as active
  // only with the first and last set and the middle one clear.
  const WindowActivity shown{true, false, false};
  const WindowActivity active{true, false, true};
  // Keeps the focus flag while minimised, so Restored alone makes the window active again, with no
  // new FocusGained.
  const WindowActivity minimized{true, true, true};
  const ActivityCase cases[] = {
      {"focus on a shown window", shown, WindowChange::FocusGained, true},
      {"focus on a hidden window", {}, WindowChange::FocusGained, false},
      {"focus lost", active, WindowChange::FocusLost, false},
      {"minimised keeps the focus but is inactive", active, WindowChange::Minimized, false},
      {"hidden", active, WindowChange::Hidden, false},
      {"restored with the focus", minimized, WindowChange::Restored, true},
      {"restored without the focus", {true, true, false}, WindowChange::Restored, false},
      {"shown while focused", {false, false, true}, WindowChange::Shown, true},
  };
  for (const ActivityCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ApplyWindowChange(c.before, c.change).Active(), c.active);
  }
}

}  // namespace
