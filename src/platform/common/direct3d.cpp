// The Direct3D object. It holds what shows frames (the backend's video
// system) for as long as it or a device made from it lives.
#include "common/direct3d.h"

#include <new>

#include "common/device_presenter.h"
#include "common/seam_state.h"

struct IDirect3D9::State {
  ULONG references = 1;

  static IDirect3D9* Make() {
    auto* made = new (std::nothrow) IDirect3D9;
    auto* state = new (std::nothrow) State;
    if (made == nullptr || state == nullptr) {
      delete made;
      delete state;
      return nullptr;
    }
    made->state_ = state;
    return made;
  }
  static State& Of(IDirect3D9& direct3D) { return *direct3D.state_; }
  static ULONG ReleaseHeld(IDirect3D9& direct3D) {
    const ULONG remaining = --direct3D.state_->references;
    if (remaining == 0) delete &direct3D;
    return remaining;
  }
};

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  if (SeamShouldFail(FailurePoint::Direct3DCreate9)) return nullptr;
  if (!HoldFrameOutput()) return nullptr;
  IDirect3D9* created = IDirect3D9::State::Make();
  if (created == nullptr) LetGoFrameOutput();
  return created;
}

IDirect3D9::~IDirect3D9() {
  delete state_;
  LetGoFrameOutput();
}

ULONG IDirect3D9::AddRef() { return ++state_->references; }

ULONG IDirect3D9::Release() {
  SeamRecord("Release Direct3D");
  return State::ReleaseHeld(*this);
}

void HoldDirect3D(IDirect3D9& direct3D) { ++IDirect3D9::State::Of(direct3D).references; }

void LetGoDirect3D(IDirect3D9& direct3D) { IDirect3D9::State::ReleaseHeld(direct3D); }
