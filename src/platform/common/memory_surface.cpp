// Surfaces whose pixels live in ordinary memory: the device's back buffer and
// the target of headless frame composition.
#include "common/memory_surface.h"

#include <cstring>
#include <new>

#include "common/counted.h"
#include "common/seam_state.h"

// Keeps a surface's pixels in an array it owns, while letting them be shown from another place.
// CreateMemorySurface allocates the array, and the two move functions redirect the pixels, either
// with their values or ahead of them. In the second case valuesAt remembers where the values are,
// and TakeValues copies them over before a lock or a Pixels() call hands out the pointer.
// OverwriteSurface drops that pending copy.
struct IDirect3DSurface9::State {
  ULONG references = 1;
  const char* journalName = nullptr;  // "back buffer" for a device's back buffer
  bool lockable = true;
  UINT width = 0;
  UINT height = 0;
  INT pitch = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  bool locked = false;
  uint32_t* memory = nullptr;  // the surface's own, where the pixels live unless moved
  uint32_t* pixels = nullptr;
  // Where the pixels' values still are, when they moved without them.
  const uint32_t* valuesAt = nullptr;

  // Counts whole rows by pitch, padding included, so a place given to the move functions needs
  // height * pitch bytes.
  std::size_t Bytes() const { return std::size_t{height} * static_cast<std::size_t>(pitch); }
  // Does nothing when no copy is pending, so callers can run it freely before touching the pixels.
  void TakeValues() {
    if (valuesAt == nullptr) return;
    std::memcpy(pixels, valuesAt, Bytes());
    valuesAt = nullptr;
  }
};

HRESULT CreateMemorySurface(UINT width, UINT height, D3DFORMAT format, INT pitch,
                            IDirect3DSurface9** surface) {
  if (surface == nullptr) return E_POINTER;
  *surface = nullptr;
  if (width == 0 || height == 0 || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)) {
    return D3DERR_INVALIDCALL;
  }
  // Worked out in 64 bits so that a huge width cannot wrap. A width of 0x40000000 needs
  // 0x100000000 bytes; the cast below turns that into 0, and the next check refuses it as too
  // small.
  const uint64_t minimumPitch = uint64_t{width} * 4;
  if (pitch == 0) pitch = static_cast<INT>(minimumPitch);
  if (pitch < 0 || static_cast<uint64_t>(pitch) < minimumPitch || pitch % 4 != 0) {
    return D3DERR_INVALIDCALL;
  }
  // The pitch is in bytes and a multiple of 4, so the division is exact: 640 x 480 with pitch 0
  // gives a pitch of 2560 and 307200 words. The trailing () in the allocation starts them all at
  // zero.
  const uint64_t words = uint64_t{height} * static_cast<uint64_t>(pitch) / 4;
  auto* pixels = new (std::nothrow) uint32_t[words]();
  if (pixels == nullptr) return E_OUTOFMEMORY;
  IDirect3DSurface9* created = Counted<IDirect3DSurface9>::Make();
  if (created == nullptr) {
    // No surface owns the array yet, so it has to be freed here.
    delete[] pixels;
    return E_OUTOFMEMORY;
  }
  IDirect3DSurface9::State* state = &Counted<IDirect3DSurface9>::Of(*created);
  state->width = width;
  state->height = height;
  state->pitch = pitch;
  state->format = format;
  state->memory = pixels;
  state->pixels = pixels;
  *surface = created;
  return D3D_OK;
}

IDirect3DSurface9::~IDirect3DSurface9() {
  // Frees memory, not pixels: after a move, pixels points to a place the surface does not own.
  delete[] state_->memory;
  delete state_;
}

void MakeBackBuffer(IDirect3DSurface9& surface, bool lockable) {
  IDirect3DSurface9::State& state = Counted<IDirect3DSurface9>::Of(surface);
  state.journalName = "back buffer";
  state.lockable = lockable;
}

ULONG ReleaseHeldSurface(IDirect3DSurface9& surface) {
  return Counted<IDirect3DSurface9>::LetGo(surface);
}

void MoveSurfacePixels(IDirect3DSurface9& surface, uint32_t* place) {
  IDirect3DSurface9::State& state = Counted<IDirect3DSurface9>::Of(surface);
  if (place == nullptr) place = state.memory;
  // Already there, so at most the values are missing. Copying pixels onto itself is avoided.
  if (place == state.pixels) {
    state.TakeValues();
    return;
  }
  // Pending values are copied straight from where they still are, because the present place does
  // not hold them yet.
  std::memcpy(place, state.valuesAt != nullptr ? state.valuesAt : state.pixels, state.Bytes());
  state.valuesAt = nullptr;
  state.pixels = place;
}

void MoveSurfacePixelsLater(IDirect3DSurface9& surface, uint32_t* place) {
  IDirect3DSurface9::State& state = Counted<IDirect3DSurface9>::Of(surface);
  if (place == state.pixels) return;
  // An earlier pending source is kept. After later moves from A to B and then to C, the values are
  // still at A, since B never received them.
  if (state.valuesAt == nullptr) state.valuesAt = state.pixels;
  // Back where the values are, nothing needs copying: A to B and back to A ends with no copy
  // pending.
  if (state.valuesAt == place) state.valuesAt = nullptr;
  state.pixels = place;
}

void OverwriteSurface(IDirect3DSurface9& surface) {
  Counted<IDirect3DSurface9>::Of(surface).valuesAt = nullptr;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  // Only whole-surface locks for writing are offered, one at a time.
  if (locked == nullptr || rect != nullptr || flags != 0 || state_->locked || !state_->lockable) {
    return D3DERR_INVALIDCALL;
  }
  // Stands before the state changes, so a failed lock leaves the surface unlocked and a pending
  // copy still pending.
  if (SeamShouldFail(FailurePoint::LockRect)) return D3DERR_INVALIDCALL;
  // Must happen before the pointer is handed out; a later copy would write over what the program
  // draws.
  state_->TakeValues();
  state_->locked = true;
  locked->Pitch = state_->pitch;
  locked->pBits = state_->pixels;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!state_->locked) return D3DERR_INVALIDCALL;
  state_->locked = false;
  return D3D_OK;
}

ULONG IDirect3DSurface9::AddRef() { return Counted<IDirect3DSurface9>::Hold(*this); }

ULONG IDirect3DSurface9::Release() {
  // Written before the reference is given up, as the last release frees the surface and state_
  // with it.
  if (state_->journalName != nullptr) SeamRecord(std::string("Release ") + state_->journalName);
  return Counted<IDirect3DSurface9>::LetGo(*this);
}

UINT IDirect3DSurface9::Width() const { return state_->width; }
UINT IDirect3DSurface9::Height() const { return state_->height; }
INT IDirect3DSurface9::Pitch() const { return state_->pitch; }
D3DFORMAT IDirect3DSurface9::Format() const { return state_->format; }
bool IDirect3DSurface9::IsLocked() const { return state_->locked; }
uint32_t* IDirect3DSurface9::Pixels() {
  state_->TakeValues();
  return state_->pixels;
}
// Const for the caller, yet it may still carry out the pending copy, which changes the State
// behind the pointer.
const uint32_t* IDirect3DSurface9::Pixels() const {
  state_->TakeValues();
  return state_->pixels;
}
