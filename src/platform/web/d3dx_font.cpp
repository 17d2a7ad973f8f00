// The D3DX font: in a page the browser's own font machinery stands behind
// every face name (substituting a face it lacks), and nothing is drawn: the
// font only holds its device.
#include "platform/d3dx_font.h"

#include <new>

#include "common/direct3d_device.h"
#include "common/seam_state.h"

struct ID3DXFont::State {
  IDirect3DDevice9* device;
  ULONG references = 1;

  static ID3DXFont* Make(State* state) {
    auto* made = new (std::nothrow) ID3DXFont;
    if (made != nullptr) made->state_ = state;
    return made;
  }
};

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT, UINT weight, UINT, BOOL, DWORD,
                        DWORD, DWORD, DWORD, const char* faceName, ID3DXFont** font) {
  if (font == nullptr) return D3DERR_INVALIDCALL;
  *font = nullptr;
  if (device == nullptr || faceName == nullptr || faceName[0] == '\0' || height == 0 ||
      weight > 1000) {
    return D3DERR_INVALIDCALL;
  }
  if (SeamShouldFail(FailurePoint::D3DXCreateFontA)) return E_FAIL;
  auto* state = new (std::nothrow) ID3DXFont::State{device};
  ID3DXFont* created = state != nullptr ? ID3DXFont::State::Make(state) : nullptr;
  if (created == nullptr) {
    delete state;
    return E_OUTOFMEMORY;
  }
  device->AddRef();
  *font = created;
  return D3D_OK;
}

ID3DXFont::~ID3DXFont() {
  LetGoDevice(*state_->device);
  delete state_;
}

ULONG ID3DXFont::AddRef() { return ++state_->references; }

ULONG ID3DXFont::Release() {
  SeamRecord("Release font");
  const ULONG remaining = --state_->references;
  if (remaining == 0) delete this;
  return remaining;
}
