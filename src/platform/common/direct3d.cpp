// The Direct3D object. It holds what shows frames (the backend's video
// system) for as long as it or a device made from it lives.
#include "common/direct3d.h"

#include "common/counted.h"
#include "common/device_presenter.h"
#include "common/seam_state.h"

struct IDirect3D9::State {
  ULONG references = 1;
};

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  if (SeamShouldFail(FailurePoint::Direct3DCreate9)) return nullptr;
  if (!HoldFrameOutput()) return nullptr;
  IDirect3D9* created = Counted<IDirect3D9>::Make();
  if (created == nullptr) LetGoFrameOutput();
  return created;
}

IDirect3D9::~IDirect3D9() {
  delete state_;
  LetGoFrameOutput();
}

ULONG IDirect3D9::AddRef() { return Counted<IDirect3D9>::Hold(*this); }

ULONG IDirect3D9::Release() { return Counted<IDirect3D9>::Release(*this, "Release Direct3D"); }

void HoldDirect3D(IDirect3D9& direct3D) { Counted<IDirect3D9>::Hold(direct3D); }

void LetGoDirect3D(IDirect3D9& direct3D) { Counted<IDirect3D9>::LetGo(direct3D); }
