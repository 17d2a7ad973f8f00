/*
 * Checks which keys ApplyKeyBinding acts on and what a press does to the global particle field.
 * One test lists keys by name, another sweeps key codes against the expectations of BoundTo; both
 * send each code through ExpectBinding, which puts the field into a known state first, so no press
 * depends on the one before it. The last test instead lets presses and simulation steps build on
 * each other.
 */
#include "app/key_binding.h"

#include <string>

#include "field_fixture.h"

namespace {

using KeyBindingTest = FieldTest;

enum class Action { Nothing, Reset, SetLevel };

struct Binding {
  Action action;
  int32_t level;
};

// The binding table: Enter resets, 1 to 5 select levels 0 to 4, 9 stops.
Binding BoundTo(WPARAM key) {
  if (key == 13) return {Action::Reset, 9};
  // The range check comes before the subtraction because key is unsigned and a smaller code would
  // wrap round. '4' is 0x34, so it gives level 3.
  if (key >= 0x31 && key <= 0x35) return {Action::SetLevel, static_cast<int32_t>(key - 0x31)};
  if (key == 0x39) return {Action::SetLevel, 9};
  return {Action::Nothing, 0};
}

// No entry of the binding table selects level 7, so a press that sets a level shows as a change.
constexpr int32_t kStartLevel = 7;

// Moves one particle off its home pixel and sets an unbound level, presses
// the key, and checks which of the three actions took place.
void ExpectBinding(WPARAM key, Binding expected) {
  particleField.particles[0] = {5, 5, 0xFF000001, 0.0f};
  particleField.level = kStartLevel;
  // Compared again at the end: a key press must not draw from the random sequence.
  const uint32_t state = randomSequence.state;
  ApplyKeyBinding(key);
  const Particle& particle = particleField.particles[0];
  const bool reset = particle.x == 0 && particle.y == 0;
  EXPECT_EQ(reset, expected.action == Action::Reset) << "key " << key;
  if (!reset) {
    EXPECT_EQ(particle.x, 5) << "key " << key;
    EXPECT_EQ(particle.y, 5) << "key " << key;
  }
  EXPECT_EQ(particleField.level, expected.action == Action::Nothing ? kStartLevel : expected.level)
      << "key " << key;
  EXPECT_EQ(particle.color, 0xFF000001u) << "key " << key;
  EXPECT_EQ(randomSequence.state, state) << "key " << key;
}

struct NamedKey {
  const char* name;
  WPARAM key;
  Binding binding;
};

TEST_F(KeyBindingTest, TheKeysOfTheDemo) {
  const NamedKey keys[] = {
      {"Enter", VK_RETURN, {Action::Reset, 9}},
      {"1", '1', {Action::SetLevel, 0}},
      {"2", '2', {Action::SetLevel, 1}},
      {"3", '3', {Action::SetLevel, 2}},
      {"4", '4', {Action::SetLevel, 3}},
      {"5", '5', {Action::SetLevel, 4}},
      {"9", '9', {Action::SetLevel, 9}},
      {"0", '0', {Action::Nothing, 0}},
      {"6", '6', {Action::Nothing, 0}},
      {"7", '7', {Action::Nothing, 0}},
      {"8", '8', {Action::Nothing, 0}},
      {"A", 'A', {Action::Nothing, 0}},
      {"E", 'E', {Action::Nothing, 0}},
      {"Z", 'Z', {Action::Nothing, 0}},
      {"Escape", VK_ESCAPE, {Action::Nothing, 0}},
      {"F1", VK_F1, {Action::Nothing, 0}},
      {"keypad 0", VK_NUMPAD0, {Action::Nothing, 0}},
      {"keypad 1", VK_NUMPAD0 + 1, {Action::Nothing, 0}},
      {"keypad 5", VK_NUMPAD0 + 5, {Action::Nothing, 0}},
      {"keypad 9", VK_NUMPAD9, {Action::Nothing, 0}},
      {"keypad 1, Num Lock off", VK_END, {Action::Nothing, 0}},
  };
  for (const NamedKey& key : keys) {
    SCOPED_TRACE(key.name);
    ExpectBinding(key.key, key.binding);
  }
}

TEST_F(KeyBindingTest, EveryCodeActsAsTheTableSays) {
  // The sweep goes past one byte, so 0x10D must do nothing although its low byte is 13, the code
  // of Enter.
  for (WPARAM key = 0; key < 0x400; ++key) ExpectBinding(key, BoundTo(key));
  // Codes beyond 32 bits are not cut down to a bound one.
  for (const WPARAM key :
       {WPARAM{0x1'0000'000D}, WPARAM{0x1'0000'0031}, WPARAM{0xFFFF'FF39}, ~WPARAM{0}}) {
    ExpectBinding(key, {Action::Nothing, 0});
  }
}

TEST_F(KeyBindingTest, RepeatedKeysActAgain) {
  particleField.SeedParticles();
  ApplyKeyBinding('4');
  ApplyKeyBinding('4');
  EXPECT_EQ(particleField.level, 3);
  particleField.UpdateParticles();
  ApplyKeyBinding(VK_RETURN);
  particleField.SetLevel(3);
  particleField.UpdateParticles();
  ApplyKeyBinding(VK_RETURN);
  // Particle 601 belongs in row 1. It has fallen a step since the first Enter, so row 1 here means
  // that the second Enter put it back too.
  EXPECT_EQ(particleField.particles[601].y, 1);
  EXPECT_EQ(particleField.level, 9);
}

}  // namespace
