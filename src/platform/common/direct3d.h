// What the Direct3D object's file offers the devices made from it.
#pragma once

#include "platform/direct3d9.h"

// Device creation: the new device holds the Direct3D object that made it.
void HoldDirect3D(IDirect3D9& direct3D);
// The device's end: gives up the device's reference without a journal line;
// the last one frees the object.
void LetGoDirect3D(IDirect3D9& direct3D);
