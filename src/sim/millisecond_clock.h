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
