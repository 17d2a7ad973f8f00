// What the input object's file offers the input devices.
#pragma once

#include "platform/direct_input8.h"

// Device creation: true when both identifiers are the same, byte for byte.
bool SameGuid(const GUID& a, const GUID& b);
