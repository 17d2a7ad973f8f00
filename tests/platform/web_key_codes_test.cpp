// The browser backend's keys by position: KeyboardEvent.code to the USB HID
// usage the key translation takes, and which keys the page gives up.
#include <gtest/gtest.h>

#include <string>

#include "common/event_translation.h"
#include "web/key_codes.h"

namespace {

struct CodeCase {
  const char* code;
  uint32_t usage;
};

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
  for (const CodeCase& c : cases) EXPECT_EQ(UsageOfCode(c.code), c.usage) << '"' << c.code << '"';
}

// Through the translation: the main keyboard's digits and both Enter keys
// give the codes the key binding takes; the keypad's digits never do.
TEST(WebKeyCodes, DigitsAndEnterReachTheBindingKeypadDigitsDoNot) {
  const auto virtualKey = [](const char* code, bool numLock) {
    KeyStroke stroke{};
    stroke.usage = UsageOfCode(code);
    stroke.pressed = true;
    stroke.numLock = numLock;
    return TranslateKey(stroke).virtualKey;
  };
  for (char digit = '0'; digit <= '9'; ++digit) {
    const std::string main = std::string("Digit") + digit;
    const std::string keypad = std::string("Numpad") + digit;
    EXPECT_EQ(virtualKey(main.c_str(), true), static_cast<WPARAM>(digit)) << main;
    for (const bool numLock : {true, false}) {
      EXPECT_NE(virtualKey(keypad.c_str(), numLock), static_cast<WPARAM>(digit)) << keypad;
    }
  }
  EXPECT_EQ(virtualKey("Enter", true), WPARAM{VK_RETURN});
  EXPECT_EQ(virtualKey("NumpadEnter", true), WPARAM{VK_RETURN});
}

TEST(WebKeyCodes, OnlyTheDemosKeysAreTaken) {
  for (const char* code :
       {"Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit9", "Enter", "NumpadEnter"}) {
    EXPECT_TRUE(CodeTaken(code)) << code;
  }
  for (const char* code : {"Digit0", "Digit6", "Digit7", "Digit8", "Numpad1", "Numpad5", "KeyA",
                           "Space", "Tab", "F5", "Escape", "ArrowDown", "", "digit1"}) {
    EXPECT_FALSE(CodeTaken(code)) << code;
  }
}

}  // namespace
