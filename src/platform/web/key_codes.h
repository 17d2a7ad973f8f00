// Keys by position: a KeyboardEvent's code, the physical key whatever the
// layout, as the USB HID keyboard usage the key translation takes.
#pragma once

#include <cstdint>

// 0 for a code without a usage.
uint32_t UsageOfCode(const char* code);
// The keys the program takes: their default action in the page (scrolling,
// a form's submit, ...) gives way while the canvas has the focus. Every
// other key keeps it.
bool CodeTaken(const char* code);
