// The text font of the device's utility library. The program only creates it
// and releases it; nothing draws with it.
//
// What this layer offers (over fontconfig and FreeType in platform/common/):
//  [x] D3DXCreateFontA with face name, height, weight and italic
//  [x] AddRef and Release
// Where it differs from the original desktop, and why:
//  - fontconfig picks the installed font for the face and weight, as the
//    original's font mapper substitutes: "Arial" gets Liberation Sans, which
//    has Arial's metrics, opened at the asked height; a missing italic is
//    synthesised (the face slanted); a missing bold would be emboldened as
//    glyphs are drawn, and nothing draws.
//  - Width, mip levels, character set, precision, quality and pitch are taken
//    and ignored: nothing is drawn, so they change nothing visible.
//  - In a browser page (platform/web/) the browser's own fonts stand behind
//    every face name, so any face is accepted.
#pragma once

#include "platform/direct3d9.h"

inline constexpr UINT FW_NORMAL = 400;
inline constexpr UINT FW_BOLD = 700;
inline constexpr DWORD DEFAULT_CHARSET = 1;
inline constexpr DWORD OUT_DEFAULT_PRECIS = 0;
inline constexpr DWORD DEFAULT_QUALITY = 0;
inline constexpr DWORD DEFAULT_PITCH = 0;
inline constexpr DWORD FF_DONTCARE = 0;

class ID3DXFont {
 public:
  ULONG AddRef();
  // Exit: gives up one reference; the last one closes the font.
  ULONG Release();

  // What lies behind the interface is the platform layer's own.
  struct State;

 private:
  ID3DXFont() = default;
  ~ID3DXFont();
  State* state_ = nullptr;
  template <class>
  friend struct Counted;  // the layer's reference counting
};

// Font set-up: resolves faceName and weight to an installed font and opens it
// at the given pixel height (negative: character height). A null device, an
// empty face or no usable font file gives a negative HRESULT and leaves *font
// null.
HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight,
                        UINT mipLevels, BOOL italic, DWORD charSet, DWORD outputPrecision,
                        DWORD quality, DWORD pitchAndFamily, const char* faceName,
                        ID3DXFont** font);
