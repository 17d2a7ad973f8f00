// Surfaces whose pixels live in ordinary memory: the device's back buffer and
// the target of headless frame composition.
#include <cstring>
#include <new>

#include "common/seam_state.h"
#include "platform/direct3d9.h"

HRESULT CreateMemorySurface(UINT width, UINT height, D3DFORMAT format, INT pitch,
                            IDirect3DSurface9** surface) {
  if (surface == nullptr) return E_POINTER;
  *surface = nullptr;
  if (width == 0 || height == 0 || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)) {
    return D3DERR_INVALIDCALL;
  }
  const uint64_t minimumPitch = uint64_t{width} * 4;
  if (pitch == 0) pitch = static_cast<INT>(minimumPitch);
  if (pitch < 0 || static_cast<uint64_t>(pitch) < minimumPitch || pitch % 4 != 0) {
    return D3DERR_INVALIDCALL;
  }
  const uint64_t words = uint64_t{height} * static_cast<uint64_t>(pitch) / 4;
  auto* pixels = new (std::nothrow) uint32_t[words]();
  if (pixels == nullptr) return E_OUTOFMEMORY;
  auto* created = new (std::nothrow) IDirect3DSurface9;
  if (created == nullptr) {
    delete[] pixels;
    return E_OUTOFMEMORY;
  }
  created->width_ = width;
  created->height_ = height;
  created->pitch_ = pitch;
  created->format_ = format;
  created->memory_ = pixels;
  created->pixels_ = pixels;
  *surface = created;
  return D3D_OK;
}

IDirect3DSurface9::~IDirect3DSurface9() { delete[] memory_; }

void IDirect3DSurface9::MovePixels(uint32_t* place) {
  if (place == nullptr) place = memory_;
  if (place == pixels_) return;
  std::memcpy(place, pixels_, std::size_t{height_} * static_cast<std::size_t>(pitch_));
  pixels_ = place;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  // Only whole-surface locks for writing are offered, one at a time.
  if (locked == nullptr || rect != nullptr || flags != 0 || locked_ || !lockable_) {
    return D3DERR_INVALIDCALL;
  }
  if (SeamShouldFail(FailurePoint::LockRect)) return D3DERR_INVALIDCALL;
  locked_ = true;
  locked->Pitch = pitch_;
  locked->pBits = pixels_;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

ULONG IDirect3DSurface9::AddRef() { return ++references_; }

ULONG IDirect3DSurface9::Release() {
  if (journalName_ != nullptr) SeamRecord(std::string("Release ") + journalName_);
  return ReleaseHeld();
}

ULONG IDirect3DSurface9::ReleaseHeld() {
  const ULONG remaining = --references_;
  if (remaining == 0) delete this;
  return remaining;
}
