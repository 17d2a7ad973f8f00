// The D3DX font: fontconfig picks the installed font for the face name and
// weight (as the original's font mapper substitutes), SDL_ttf opens it.
#include "platform/d3dx_font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>

#include <algorithm>
#include <string>

#include "common/counted.h"
#include "common/direct3d_device.h"
#include "common/seam_state.h"

// Each live font stands on one successful TTF_Init and one device reference, and the destructor
// gives both back.
struct ID3DXFont::State {
  TTF_Font* font;
  IDirect3DDevice9* device;
  ULONG references = 1;
};

namespace {

// What fontconfig chose. The index picks a face within a collection file; the two flags tell
// OpenAtHeight which styles SDL_ttf has to imitate.
struct FontFile {
  std::string path;
  int index = 0;
  bool embolden = false;
  bool synthesizeItalic = false;
};

// Fontconfig crashes when memory runs out while it reads its configuration
// (it needs about half a megabyte), so it is asked only with room to spare:
// without, there is no font, as when fontconfig fails.
constexpr std::size_t kFontconfigRoom = std::size_t{4} << 20;

// A probe only: the pages are never touched and the mapping goes at once, so it tells whether the
// address space has that much room now and keeps nothing.
bool RoomFor(std::size_t bytes) {
  void* room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, bytes);
  return true;
}

bool FindFontFile(const char* faceName, UINT weight, BOOL italic, FontFile* file) {
  if (!RoomFor(kFontconfigRoom)) return false;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(faceName));
  // Fontconfig has its own weight scale: 400 becomes its regular weight, 80, and 700 its bold,
  // 200.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(weight)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions done first: the configuration's aliases and rules, then
  // defaults for whatever the pattern leaves open.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  bool found = false;
  if (match != nullptr) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      // The path belongs to the match, so it is copied before the match is destroyed.
      file->path = reinterpret_cast<const char*>(path);
      FcPatternGetInteger(match, FC_INDEX, 0, &file->index);
      FcBool embolden = FcFalse;
      FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
      file->embolden = embolden == FcTrue;
      int slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(match, FC_SLANT, 0, &slant);
      // Only an upright face is slanted artificially; an oblique one found for an italic request
      // is used as it is.
      file->synthesizeItalic = italic && slant == FC_SLANT_ROMAN;
      found = true;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}

// Negative heights are the character (em) height in pixels, which is
// SDL_ttf's size at its 72 dpi; positive ones the cell height.
TTF_Font* OpenAtHeight(const FontFile& file, INT height) {
  const int size = height < 0 ? -height : height;
  TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
  if (font == nullptr) return nullptr;
  if (height > 0) {
    const int cell = TTF_FontHeight(font);
    // The cell height is known only after opening, so the size is corrected in proportion. Asked
    // for 20 with a cell of 24 at size 20, it becomes 20 * 20 / 24 = 16, rounded down and at least
    // 1.
    if (cell > 0 && TTF_SetFontSize(font, std::max(1, size * size / cell)) != 0) {
      TTF_CloseFont(font);
      return nullptr;
    }
  }
  int style = TTF_STYLE_NORMAL;
  if (file.embolden) style |= TTF_STYLE_BOLD;
  if (file.synthesizeItalic) style |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(font, style);
  return font;
}

}  // namespace

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT, UINT weight, UINT, BOOL italic,
                        DWORD, DWORD, DWORD, DWORD, const char* faceName, ID3DXFont** font) {
  if (font == nullptr) return D3DERR_INVALIDCALL;
  *font = nullptr;
  if (device == nullptr || faceName == nullptr || faceName[0] == '\0' || height == 0 ||
      weight > 1000) {
    return D3DERR_INVALIDCALL;
  }
  if (SeamShouldFail(FailurePoint::D3DXCreateFontA)) return E_FAIL;
  FontFile file;
  if (!FindFontFile(faceName, weight == 0 ? FW_NORMAL : weight, italic, &file)) return E_FAIL;
  // SDL_ttf counts its starts, so every failure below this line needs one TTF_Quit.
  if (TTF_Init() != 0) return E_FAIL;
  TTF_Font* opened = OpenAtHeight(file, height);
  if (opened == nullptr) {
    TTF_Quit();
    return E_FAIL;
  }
  ID3DXFont* created = Counted<ID3DXFont>::Make(opened, device);
  if (created == nullptr) {
    TTF_CloseFont(opened);
    TTF_Quit();
    return E_OUTOFMEMORY;
  }
  // Taken once nothing more can fail, so no failure path has a device reference to give back.
  device->AddRef();
  *font = created;
  return D3D_OK;
}

ID3DXFont::~ID3DXFont() {
  // The font closes while SDL_ttf still runs, and the state goes last because the device is read
  // from it.
  TTF_CloseFont(state_->font);
  TTF_Quit();
  LetGoDevice(*state_->device);
  delete state_;
}

ULONG ID3DXFont::AddRef() { return Counted<ID3DXFont>::Hold(*this); }

ULONG ID3DXFont::Release() { return Counted<ID3DXFont>::Release(*this, "Release font"); }
