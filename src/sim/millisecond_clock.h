// The millisecond clock whose lowest bit gates the random moves of level 4:
// the only thing outside the program that the simulation reads. The program
// points it at the platform's clock; tests and the snapshot tool install
// their own to decide which particles move.
#pragma once

#include <cstdint>

// A 32-bit count of milliseconds that wraps around.
using MillisecondClock = uint32_t (*)();

// The standard library's steady clock in milliseconds, cut to 32 bits: the
// clock until the program installs the platform's faster one.
uint32_t SteadyMilliseconds();

// Read once or twice per particle by level 4; starts as SteadyMilliseconds.
extern MillisecondClock millisecondClock;

// Level 4 tells the clock where its pass begins and ends: begin comes before
// the pass's first read, end after its last. A pass reads the clock close to
// a million times in a few milliseconds, so in between the platform's clock
// may answer most reads with the value it last found, which is never older
// than the pass. Both do nothing until the program installs the platform's
// pair along with its clock; a clock of a test's own needs neither.
struct ClockPassMarks {
  void (*begin)();
  void (*end)();
};

extern ClockPassMarks clockPassMarks;
