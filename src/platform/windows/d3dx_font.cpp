#include "platform/d3dx_font.h"

namespace {

using CreateFontFunction = decltype(&RunTimeD3DXCreateFontA);

// D3DXCreateFontA of d3dx9_43.dll, or null where the library or the function
// is missing. Only the program's own folder and the system folder are
// searched (where the DirectX runtime installs it), never the current one.
// The library stays loaded for the process: the font's code is in it until
// the font's Release at exit.
CreateFontFunction FindCreateFont() {
  HMODULE library = LoadLibraryExA(
      "d3dx9_43.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return nullptr;
  // Through a function type without parameters, as GetProcAddress's result
  // is meant to be converted.
  return reinterpret_cast<CreateFontFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "D3DXCreateFontA")));
}

}  // namespace

HRESULT WINAPI RunTimeD3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight,
                                      UINT mipLevels, WINBOOL italic, DWORD charset,
                                      DWORD precision, DWORD quality, DWORD pitchAndFamily,
                                      const char* faceName, ID3DXFont** font) {
  static const CreateFontFunction create = FindCreateFont();
  if (create == nullptr) return E_FAIL;
  return create(device, height, width, weight, mipLevels, italic, charset, precision, quality,
                pitchAndFamily, faceName, font);
}
