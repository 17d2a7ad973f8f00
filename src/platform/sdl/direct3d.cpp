// The Direct3D object. It holds the video system for as long as it or a
// device made from it lives.
#include <cstdio>
#include <new>

#include "common/seam_state.h"
#include "platform/direct3d9.h"
#include "sdl/video_system.h"

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  if (SeamShouldFail(FailurePoint::Direct3DCreate9)) return nullptr;
  if (!HoldVideo(false)) {
    std::fprintf(stderr, "Cannot start the video system: %s\n", VideoFailure().c_str());
    return nullptr;
  }
  auto* created = new (std::nothrow) IDirect3D9;
  if (created == nullptr) LetGoVideo(false);
  return created;
}

IDirect3D9::~IDirect3D9() { LetGoVideo(false); }

ULONG IDirect3D9::AddRef() { return ++references_; }

ULONG IDirect3D9::Release() {
  SeamRecord("Release Direct3D");
  return ReleaseHeld();
}

ULONG IDirect3D9::ReleaseHeld() {
  const ULONG remaining = --references_;
  if (remaining == 0) delete this;
  return remaining;
}
