// The D3DX font: fontconfig picks the installed font for the face name and
// weight (as the original's font mapper substitutes), FreeType opens it.
#include "platform/d3dx_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/mman.h>

#include <string>

#include "common/counted.h"
#include "common/direct3d_device.h"
#include "common/seam_state.h"

struct ID3DXFont::State {
  FT_Library library;
  FT_Face face;
  IDirect3DDevice9* device;
  ULONG references = 1;
};

namespace {

struct FontFile {
  std::string path;
  int index = 0;
  bool synthesizeItalic = false;
};

// Fontconfig crashes when memory runs out while it reads its configuration
// (it needs about half a megabyte), so it is asked only with room to spare:
// without, there is no font, as when fontconfig fails.
constexpr std::size_t kFontconfigRoom = std::size_t{4} << 20;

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
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(weight)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  bool found = false;
  if (match != nullptr) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      file->path = reinterpret_cast<const char*>(path);
      FcPatternGetInteger(match, FC_INDEX, 0, &file->index);
      int slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(match, FC_SLANT, 0, &slant);
      file->synthesizeItalic = italic && slant == FC_SLANT_ROMAN;
      found = true;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}

// Negative heights are the character (em) height in pixels, positive ones
// the cell height (ascender to descender), as the original's font mapper
// takes them. A roman face for an italic font is slanted as the original
// synthesises it (a shear of about 12 degrees).
FT_Error OpenAtHeight(FT_Library library, const FontFile& file, INT height, FT_Face* face) {
  FT_Error error = FT_New_Face(library, file.path.c_str(), file.index, face);
  if (error != 0) return error;
  FT_Size_RequestRec request{};
  request.type = height < 0 ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_REAL_DIM;
  request.height = static_cast<FT_Long>(height < 0 ? -height : height) * 64;
  error = FT_Request_Size(*face, &request);
  if (error != 0) {
    FT_Done_Face(*face);
    return error;
  }
  if (file.synthesizeItalic) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Set_Transform(*face, &shear, nullptr);
  }
  return 0;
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
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return E_FAIL;
  FT_Face face = nullptr;
  const FT_Error error = OpenAtHeight(library, file, height, &face);
  if (error != 0) {
    FT_Done_FreeType(library);
    return error == FT_Err_Out_Of_Memory ? E_OUTOFMEMORY : E_FAIL;
  }
  ID3DXFont* created = Counted<ID3DXFont>::Make(library, face, device);
  if (created == nullptr) {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return E_OUTOFMEMORY;
  }
  device->AddRef();
  *font = created;
  return D3D_OK;
}

ID3DXFont::~ID3DXFont() {
  FT_Done_Face(state_->face);
  FT_Done_FreeType(state_->library);
  LetGoDevice(*state_->device);
  delete state_;
}

ULONG ID3DXFont::AddRef() { return Counted<ID3DXFont>::Hold(*this); }

ULONG ID3DXFont::Release() { return Counted<ID3DXFont>::Release(*this, "Release font"); }
