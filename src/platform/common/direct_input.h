// What the input object's file offers the devices made from it.
#pragma once

#include "platform/direct_input8.h"

// Device creation: true when both identifiers are the same, byte for byte.
bool SameGuid(const GUID& a, const GUID& b);
// Device creation: the new device holds the input object that made it.
void HoldDirectInput(IDirectInput8A& directInput);
// The device's end: gives up the device's reference without a journal line;
// the last one frees the input object.
void LetGoDirectInput(IDirectInput8A& directInput);
