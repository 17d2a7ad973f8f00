/*
 * Maps a KeyboardEvent code to its USB HID usage and tells which codes lose their default action.
 * UsageOfCode computes the regular runs of keys and searches namedKeys for the rest. A code that
 * only resembles a run falls through to the table: "NumpadEnter" starts like a keypad digit, but
 * Numbered rejects it.
 */
#include "web/key_codes.h"

#include <cstring>

namespace {

struct CodeUsage {
  const char* code;
  uint32_t usage;
};

// The keys beyond the letters, digits, function keys and keypad digits,
// which follow from their names.
constexpr CodeUsage namedKeys[] = {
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

// Whole codes are compared, so "Digit1" is taken while "Numpad1" keeps its default action.
constexpr const char* takenKeys[] = {"Digit1", "Digit2", "Digit3", "Digit4",
                                     "Digit5", "Digit9", "Enter",  "NumpadEnter"};

// The number after `prefix` in `code` (from 0 to `last`), or -1.
int Numbered(const char* code, const char* prefix, int last) {
  const std::size_t length = std::strlen(prefix);
  if (std::strncmp(code, prefix, length) != 0) return -1;
  const char* digits = code + length;
  if (digits[0] < '0' || digits[0] > '9') return -1;
  int number = digits[0] - '0';
  // At most two digits may follow, and nothing after them: with prefix "F" and last 12, "F12"
  // gives 12, while "F13" and "F123" give -1.
  if (digits[1] >= '0' && digits[1] <= '9') {
    number = number * 10 + (digits[1] - '0');
    if (digits[2] != '\0') return -1;
  } else if (digits[1] != '\0') {
    return -1;
  }
  return number <= last ? number : -1;
}

}  // namespace

uint32_t UsageOfCode(const char* code) {
  // The tests run left to right, so code[4] is read only once code[3] is known to be a letter.
  // "KeyA" gives 0x04 and "KeyZ" 0x1D.
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') {
    return 0x04 + static_cast<uint32_t>(code[3] - 'A');
  }
  if (const int digit = Numbered(code, "Digit", 9); digit >= 0) {
    // Zero follows nine in the usages: "Digit1" is 0x1E, "Digit9" 0x26 and "Digit0" 0x27.
    return digit == 0 ? 0x27 : 0x1E + static_cast<uint32_t>(digit - 1);
  }
  if (const int digit = Numbered(code, "Numpad", 9); digit >= 0) {
    // The keypad has the same order: 0x59 for "Numpad1", 0x61 for "Numpad9", 0x62 for "Numpad0".
    return digit == 0 ? 0x62 : 0x59 + static_cast<uint32_t>(digit - 1);
  }
  // From 1, not 0, since "F0" would pass Numbered but names no key here.
  if (const int key = Numbered(code, "F", 12); key >= 1) {
    // The two runs meet without a gap: F10 is 0x43 and F11 0x44.
    return key <= 10 ? 0x3A + static_cast<uint32_t>(key - 1)
                     : 0x44 + static_cast<uint32_t>(key - 11);
  }
  for (const CodeUsage& named : namedKeys) {
    if (std::strcmp(code, named.code) == 0) return named.usage;
  }
  return 0;
}

bool CodeTaken(const char* code) {
  for (const char* taken : takenKeys) {
    if (std::strcmp(code, taken) == 0) return true;
  }
  return false;
}
