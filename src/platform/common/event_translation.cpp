// Key and window-state translation. Virtual-key codes follow the key's
// meaning (letters by the layout's character, everything else by position),
// DirectInput codes the key's position, as on the original.
#include "common/event_translation.h"

#include <array>

namespace {

// Turns a key stroke into a keyboard message with a DirectInput index, and folds window events
// into an activity state, keeping no state of its own between calls. TranslateKey gets both codes
// from CodesOf, which tries the keypad table first, then FixedCodes by position, and lets a letter
// symbol replace the virtual key. The kind of message and the lParam bits are then built from
// those codes and the stroke's flags.
struct KeyCodes {
  uint8_t virtualKey;
  uint8_t directInput;  // 0x80 and above: an extended key
};

// Keypad keys have a second code, used when Num Lock is off (or Shift held).
struct KeypadCodes {
  uint32_t usage;
  uint8_t withNumLock;
  uint8_t withoutNumLock;
  uint8_t directInput;
};

constexpr uint8_t VkOem1 = 0xBA, VkOemPlus = 0xBB, VkOemComma = 0xBC, VkOemMinus = 0xBD,
                  VkOemPeriod = 0xBE, VkOem2 = 0xBF, VkOem3 = 0xC0, VkOem4 = 0xDB, VkOem5 = 0xDC,
                  VkOem6 = 0xDD, VkOem7 = 0xDE, VkOem102 = 0xE2, VkSnapshot = 0x2C, VkScroll = 0x91,
                  VkApps = 0x5D, VkLWin = 0x5B, VkRWin = 0x5C;

constexpr uint32_t UsageF10 = 0x43, UsageLeftAlt = 0xE2, UsageRightAlt = 0xE6;

// Letters 'a'..'z' in usage order, as DirectInput codes.
constexpr std::array<uint8_t, 26> letterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Num Lock changes only the virtual key: usage 0x59 gives 0x61 with it and VK_END without, while
// the DirectInput code is 0x4F both times.
constexpr std::array<KeypadCodes, 11> keypad = {{
    {0x59, 0x61, VK_END, 0x4F},
    {0x5A, 0x62, VK_DOWN, 0x50},
    {0x5B, 0x63, VK_NEXT, 0x51},
    {0x5C, 0x64, VK_LEFT, 0x4B},
    {0x5D, 0x65, VK_CLEAR, 0x4C},
    {0x5E, 0x66, VK_RIGHT, 0x4D},
    {0x5F, 0x67, VK_HOME, 0x47},
    {0x60, 0x68, VK_UP, 0x48},
    {0x61, 0x69, VK_PRIOR, 0x49},
    {0x62, 0x60, VK_INSERT, 0x52},
    {0x63, VK_DECIMAL, VK_DELETE, 0x53},
}};

// Every other key by usage; a zero entry is a key without codes.
KeyCodes FixedCodes(uint32_t usage) {
  // The range is exactly the 26 entries of letterScanCodes, so the index stays inside it: 0x04
  // gives 'A' and 0x1E, 0x1D gives 'Z' and 0x2C.
  if (usage >= 0x04 && usage <= 0x1D) {
    return {static_cast<uint8_t>('A' + (usage - 0x04)), letterScanCodes[usage - 0x04]};
  }
  // Usage 0x20 gives '3' and 0x04. The 0 key comes after 9 in usage order but before '1' as a
  // character, so it needs its own case below.
  if (usage >= 0x1E && usage <= 0x26) {  // 1..9
    return {static_cast<uint8_t>('1' + (usage - 0x1E)),
            static_cast<uint8_t>(0x02 + (usage - 0x1E))};
  }
  // The run of DirectInput codes ends at F10 with 0x3B + 9 = 0x44; F11 and F12 continue at 0x57
  // and are listed singly.
  if (usage >= 0x3A && usage <= 0x43) {  // F1..F10
    return {static_cast<uint8_t>(VK_F1 + (usage - 0x3A)),
            static_cast<uint8_t>(0x3B + (usage - 0x3A))};
  }
  switch (usage) {
    case 0x27:
      return {'0', 0x0B};
    case 0x28:
      return {VK_RETURN, 0x1C};
    case 0x29:
      return {VK_ESCAPE, 0x01};
    case 0x2A:
      return {VK_BACK, 0x0E};
    case 0x2B:
      return {VK_TAB, 0x0F};
    case 0x2C:
      return {VK_SPACE, 0x39};
    case 0x2D:
      return {VkOemMinus, 0x0C};
    case 0x2E:
      return {VkOemPlus, 0x0D};
    case 0x2F:
      return {VkOem4, 0x1A};
    case 0x30:
      return {VkOem6, 0x1B};
    case 0x31:
      return {VkOem5, 0x2B};
    case 0x32:
      return {VkOem5, 0x2B};
    case 0x33:
      return {VkOem1, 0x27};
    case 0x34:
      return {VkOem7, 0x28};
    case 0x35:
      return {VkOem3, 0x29};
    case 0x36:
      return {VkOemComma, 0x33};
    case 0x37:
      return {VkOemPeriod, 0x34};
    case 0x38:
      return {VkOem2, 0x35};
    case 0x39:
      return {VK_CAPITAL, 0x3A};
    case 0x44:
      return {VK_F1 + 10, 0x57};
    case 0x45:
      return {VK_F12, 0x58};
    case 0x46:
      return {VkSnapshot, 0xB7};
    case 0x47:
      return {VkScroll, 0x46};
    case 0x48:
      return {VK_PAUSE, 0xC5};
    case 0x49:
      return {VK_INSERT, 0xD2};
    case 0x4A:
      return {VK_HOME, 0xC7};
    case 0x4B:
      return {VK_PRIOR, 0xC9};
    case 0x4C:
      return {VK_DELETE, 0xD3};
    case 0x4D:
      return {VK_END, 0xCF};
    case 0x4E:
      return {VK_NEXT, 0xD1};
    case 0x4F:
      return {VK_RIGHT, 0xCD};
    case 0x50:
      return {VK_LEFT, 0xCB};
    case 0x51:
      return {VK_DOWN, 0xD0};
    case 0x52:
      return {VK_UP, 0xC8};
    case 0x53:
      return {VK_NUMLOCK, 0x45};
    case 0x54:
      return {VK_DIVIDE, 0xB5};
    case 0x55:
      return {VK_MULTIPLY, 0x37};
    case 0x56:
      return {VK_SUBTRACT, 0x4A};
    case 0x57:
      return {VK_ADD, 0x4E};
    // 0x9C is the main Enter's 0x1C plus 0x80, so both keys send VK_RETURN and only the extended
    // bit tells them apart.
    case 0x58:
      return {VK_RETURN, 0x9C};  // keypad Enter
    case 0x64:
      return {VkOem102, 0x56};
    case 0x65:
      return {VkApps, 0xDD};
    case 0xE0:
      return {VK_CONTROL, 0x1D};
    case 0xE1:
      return {VK_SHIFT, 0x2A};
    case 0xE2:
      return {VK_MENU, 0x38};
    case 0xE3:
      return {VkLWin, 0xDB};
    case 0xE4:
      // Left and right modifiers share a virtual key; the side shows only in the DirectInput code,
      // here 0x9D against 0x1D.
      return {VK_CONTROL, 0x9D};
    case 0xE5:
      return {VK_SHIFT, 0x36};
    case 0xE6:
      return {VK_MENU, 0xB8};
    case 0xE7:
      return {VkRWin, 0xDC};
    default:
      return {0, 0};
  }
}

KeyCodes CodesOf(const KeyStroke& stroke) {
  for (const KeypadCodes& key : keypad) {
    if (key.usage == stroke.usage) {
      // Shift turns digits into navigation keys while Num Lock is on, but does not bring digits
      // back while it is off.
      const bool digits = stroke.numLock && !stroke.shift;
      return {digits ? key.withNumLock : key.withoutNumLock, key.directInput};
    }
  }
  KeyCodes codes = FixedCodes(stroke.usage);
  // Letters follow the layout: the key that types 'a' is 'A' wherever it sits.
  if (stroke.symbol >= 'a' && stroke.symbol <= 'z') {
    // Only the virtual key changes. Where the layout puts 'a' on usage 0x14, FixedCodes gives 'Q'
    // and 0x10, and the result is 'A' with 0x10 still.
    codes.virtualKey = static_cast<uint8_t>('A' + (stroke.symbol - 'a'));
  }
  return codes;
}

}  // namespace

KeyMessage TranslateKey(const KeyStroke& stroke) {
  const KeyCodes codes = CodesOf(stroke);
  // Reached only by a usage without codes whose symbol is not a letter, so the index returned is 0
  // too.
  if (codes.virtualKey == 0) return {WM_NULL, 0, 0, codes.directInput};
  const bool altKey = stroke.usage == UsageLeftAlt || stroke.usage == UsageRightAlt;
  // Alt counts as held during its own press and release whatever stroke.alt says, so both of its
  // messages carry bit 29.
  const bool altHeld = altKey || stroke.alt;
  // Alt with Ctrl is AltGr, which types characters: ordinary key messages.
  const bool system = (altHeld && !stroke.ctrl) || stroke.usage == UsageF10;
  UINT message =
      stroke.pressed ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // Built unsigned so that setting bit 31 is well defined. Releasing the right arrow (0xCD)
  // without Alt gives scan code 0x4D in bits 16 to 22, then bits 24, 30 and 31: 0xC14D0001.
  uint32_t bits = 1u;  // repeat count
  bits |= uint32_t{codes.directInput & 0x7Fu} << 16;
  if (codes.directInput & 0x80u) bits |= 1u << 24;
  if (altHeld) bits |= 1u << 29;
  // Bit 30 says the key was already down, which holds for an auto-repeat and for any release.
  if (stroke.repeat || !stroke.pressed) bits |= 1u << 30;
  if (!stroke.pressed) bits |= 1u << 31;
  return {message, codes.virtualKey, static_cast<LPARAM>(bits), codes.directInput};
}

// Each change touches one flag and leaves the others, so a window that is minimised, hidden and
// shown again is still minimised, and not active until it is restored and has the focus.
WindowActivity ApplyWindowChange(WindowActivity activity, WindowChange change) {
  switch (change) {
    case WindowChange::Shown:
      activity.shown = true;
      break;
    case WindowChange::Hidden:
      activity.shown = false;
      break;
    case WindowChange::Minimized:
      activity.minimized = true;
      break;
    case WindowChange::Restored:
      activity.minimized = false;
      break;
    case WindowChange::FocusGained:
      activity.focused = true;
      break;
    case WindowChange::FocusLost:
      activity.focused = false;
      break;
  }
  return activity;
}
