// The keyboard and mouse state the events leave behind.
#include "common/input_state.h"

#include <cstring>

InputState& SharedInput() {
  static InputState state{};
  return state;
}

void ForgetHeldInput() {
  InputState& state = SharedInput();
  std::memset(state.keys, 0, sizeof state.keys);
  std::memset(state.buttons, 0, sizeof state.buttons);
}
