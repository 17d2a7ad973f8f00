// What the device's file offers the objects made for a device.
#pragma once

#include "platform/direct3d9.h"

// The font's end: gives up the reference the font held on its device,
// without a journal line; the last one frees the device.
void LetGoDevice(IDirect3DDevice9& device);
