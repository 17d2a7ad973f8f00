#include "app/key_binding.h"

#include "sim/particle_field.h"

namespace {

// Lower case for 'A' to 'Z' only: the only codes the default locale's
// tolower changes, and tolower is undefined for most other values.
WPARAM FoldedKey(WPARAM key) { return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key; }

}  // namespace

void ApplyKeyBinding(WPARAM key) {
  const WPARAM folded = FoldedKey(key);
  switch (folded) {
    case VK_RETURN:
      particleField.ResetParticles();
      break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
      particleField.SetLevel(static_cast<int32_t>(folded - '1'));
      break;
    case '9':
      particleField.SetLevel(9);
      break;
    default:
      break;
  }
}
