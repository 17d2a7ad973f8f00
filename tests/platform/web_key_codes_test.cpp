// The browser backend's keys by position: KeyboardEvent.code to the USB HID
// usage the key translation takes, and which keys the page gives up.
#include <gtest/gtest.h>

#include <string>

#include "common/event_translation.h"
#include "web/key_codes.h"

namespace {

// Each row pairs a code string with the usage UsageOfCode must return for it. Usage 0 is the
// expected answer for a string that names no known key, so the same check serves accepted and
// rejected strings.
struct CodeCase {
  const char* code;
  uint32_t usage;
};

// The numbered groups are sampled at or near their ends, where a wrong offset shows: Digit9 is
// 0x26 and Digit0 follows it at 0x27, although 0 is the smallest digit. The rejected rows require
// an exact match: a wrong case (Keya, enter), a missing or extra character (Key, KeyAB, Digit1x)
// and a number out of range (F0, F13, Numpad10) must give 0 and not the usage of a similar code.
TEST(WebKeyCodes, CodesGiveTheirKeysUsage) {
  const CodeCase cases[] = {
      {"KeyA", 0x04},
      {"KeyZ", 0x1D},
      {"Digit1", 0x1E},
      {"Digit5", 0x22},
      {"Digit9", 0x26},
      {"Digit0", 0x27},
      {"Enter", 0x28},
      {"Escape", 0x29},
      {"Space", 0x2C},
      {"F1", 0x3A},
      {"F10", 0x43},
      {"F11", 0x44},
      {"F12", 0x45},
      {"Numpad1", 0x59},
      {"Numpad9", 0x61},
      {"Numpad0", 0x62},
      {"NumpadEnter", 0x58},
      {"NumpadDecimal", 0x63},
      {"ArrowUp", 0x52},
      {"AltLeft", 0xE2},
      {"AltRight", 0xE6},
      {"ShiftLeft", 0xE1},
      // Not keys, or not ones the translation knows.
      {"", 0},
      {"Key", 0},
      {"Keya", 0},
      {"KeyAB", 0},
      {"Digit", 0},
      {"Digit10", 0},
      {"Digit1x", 0},
      {"F0", 0},
      {"F13", 0},
      {"Numpad10", 0},
      {"Unidentified", 0},
      {"enter", 0},
  };
  // The quotes make the row with the empty string visible in a failure message.
  for (const CodeCase& c : cases) EXPECT_EQ(UsageOfCode(c.code), c.usage) << '"' << c.code << '"';
}

// Every key the table names, against the keyboard usage tables written out
// here on their own.
TEST(WebKeyCodes, EveryNamedKeyGivesItsUsage) {
  const CodeCase cases[] = {
      {"Enter", 0x28},
      {"Escape", 0x29},
      {"Backspace", 0x2A},
      {"Tab", 0x2B},
      {"Space", 0x2C},
      {"Minus", 0x2D},
      {"Equal", 0x2E},
      {"BracketLeft", 0x2F},
      {"BracketRight", 0x30},
      {"Backslash", 0x31},
      {"Semicolon", 0x33},
      {"Quote", 0x34},
      {"Backquote", 0x35},
      {"Comma", 0x36},
      {"Period", 0x37},
      {"Slash", 0x38},
      {"CapsLock", 0x39},
      {"PrintScreen", 0x46},
      {"ScrollLock", 0x47},
      {"Pause", 0x48},
      {"Insert", 0x49},
      {"Home", 0x4A},
      {"PageUp", 0x4B},
      {"Delete", 0x4C},
      {"End", 0x4D},
      {"PageDown", 0x4E},
      {"ArrowRight", 0x4F},
      {"ArrowLeft", 0x50},
      {"ArrowDown", 0x51},
      {"ArrowUp", 0x52},
      {"NumLock", 0x53},
      {"NumpadDivide", 0x54},
      {"NumpadMultiply", 0x55},
      {"NumpadSubtract", 0x56},
      {"NumpadAdd", 0x57},
      {"NumpadEnter", 0x58},
      {"NumpadDecimal", 0x63},
      {"IntlBackslash", 0x64},
      {"ContextMenu", 0x65},
      {"ControlLeft", 0xE0},
      {"ShiftLeft", 0xE1},
      {"AltLeft", 0xE2},
      {"MetaLeft", 0xE3},
      {"ControlRight", 0xE4},
      {"ShiftRight", 0xE5},
      {"AltRight", 0xE6},
      {"MetaRight", 0xE7},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(UsageOfCode(c.code), c.usage) << c.code;
  // Every letter, digit, function key and keypad digit too.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The closing '\0' makes the array a C string, which the failure message also needs to print
    // it.
    const char code[] = {'K', 'e', 'y', letter, '\0'};
    // The letters' usages follow the alphabet without gaps: 'A' gives 0x04 and 'Z' gives 0x04 + 25
    // = 0x1D.
    EXPECT_EQ(UsageOfCode(code), 0x04u + static_cast<uint32_t>(letter - 'A')) << code;
  }
  // These are written out because 0 comes after 9 in both digit groups: Digit9 is 0x26 and Digit0
  // 0x27, Numpad9 is 0x61 and Numpad0 0x62. A formula on the digit's value would need an exception
  // for 0.
  const CodeCase numbered[] = {
      {"Digit1", 0x1E},  {"Digit2", 0x1F},  {"Digit3", 0x20},  {"Digit4", 0x21},  {"Digit5", 0x22},
      {"Digit6", 0x23},  {"Digit7", 0x24},  {"Digit8", 0x25},  {"Digit9", 0x26},  {"Digit0", 0x27},
      {"Numpad1", 0x59}, {"Numpad2", 0x5A}, {"Numpad3", 0x5B}, {"Numpad4", 0x5C}, {"Numpad5", 0x5D},
      {"Numpad6", 0x5E}, {"Numpad7", 0x5F}, {"Numpad8", 0x60}, {"Numpad9", 0x61}, {"Numpad0", 0x62},
      {"F1", 0x3A},      {"F2", 0x3B},      {"F3", 0x3C},      {"F4", 0x3D},      {"F5", 0x3E},
      {"F6", 0x3F},      {"F7", 0x40},      {"F8", 0x41},      {"F9", 0x42},      {"F10", 0x43},
      {"F11", 0x44},     {"F12", 0x45},
  };
  for (const CodeCase& c : numbered) EXPECT_EQ(UsageOfCode(c.code), c.usage) << c.code;
}

// Through the translation: the main keyboard's digits and both Enter keys
// give the codes the key binding takes; the keypad's digits never do.
TEST(WebKeyCodes, DigitsAndEnterReachTheBindingKeypadDigitsDoNot) {
  // Runs one key press through both steps, UsageOfCode and then TranslateKey. The braces zero the
  // stroke first, so fields not set here hold no stray values.
  const auto virtualKey = [](const char* code, bool numLock) {
    KeyStroke stroke{};
    stroke.usage = UsageOfCode(code);
    stroke.pressed = true;
    stroke.numLock = numLock;
    return TranslateKey(stroke).virtualKey;
  };
  // The character serves as name suffix and as expected value, since the virtual key code of a
  // main digit is its ASCII code: '1' is 0x31.
  for (char digit = '0'; digit <= '9'; ++digit) {
    const std::string main = std::string("Digit") + digit;
    const std::string keypad = std::string("Numpad") + digit;
    EXPECT_EQ(virtualKey(main.c_str(), true), static_cast<WPARAM>(digit)) << main;
    // Num Lock changes what a keypad key means, so both states are tried; neither may yield the
    // main digit's code.
    for (const bool numLock : {true, false}) {
      EXPECT_NE(virtualKey(keypad.c_str(), numLock), static_cast<WPARAM>(digit)) << keypad;
    }
  }
  // Two usages, 0x28 and 0x58, end in the same VK_RETURN, so the virtual key alone does not tell
  // the two keys apart.
  EXPECT_EQ(virtualKey("Enter", true), WPARAM{VK_RETURN});
  EXPECT_EQ(virtualKey("NumpadEnter", true), WPARAM{VK_RETURN});
}

TEST(WebKeyCodes, OnlyTheDemosKeysAreTaken) {
  for (const char* code :
       {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit9", "Enter", "NumpadEnter"}) {
    EXPECT_TRUE(CodeTaken(code)) << code;
  }
  // The refused codes include the digits next to the taken ones, keypad digits, and keys a browser
  // uses itself, such as Tab and F5. The last two show that an empty code is refused and that case
  // matters.
  for (const char* code : {"Digit0", "Digit6", "Digit7", "Digit8", "Numpad1", "Numpad5", "KeyA",
                           "Space", "Tab", "F5", "Escape", "ArrowDown", "", "digit1"}) {
    EXPECT_FALSE(CodeTaken(code)) << code;
  }
}

}  // namespace
