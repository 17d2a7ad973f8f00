// The D3DX font: in a page the browser's own font machinery stands behind
// every face name (substituting a face it lacks), and nothing is drawn: the
// font only holds its device.
#include "platform/d3dx_font.h"

#include "common/counted.h"
#include "common/direct3d_device.h"
#include "common/seam_state.h"

struct ID3DXFont::State {
  IDirect3DDevice9* device;
  ULONG references = 1;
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
  ID3DXFont* created = Counted<ID3DXFont>::Make(device);
  if (created == nullptr) return E_OUTOFMEMORY;
  device->AddRef();
  *font = created;
  return D3D_OK;
}

ID3DXFont::~ID3DXFont() {
  LetGoDevice(*state_->device);
  delete state_;
}

ULONG ID3DXFont::AddRef() { return Counted<ID3DXFont>::Hold(*this); }

ULONG ID3DXFont::Release() { return Counted<ID3DXFont>::Release(*this, "Release font"); }
