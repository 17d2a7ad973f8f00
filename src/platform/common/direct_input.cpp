// The input object and its identifiers. The identifiers and data formats
// carry the published values.
#include "common/direct_input.h"

#include <cstring>

#include "common/counted.h"
#include "common/seam_state.h"
#include "platform/direct_input8.h"

// Creates the reference-counted input object and defines the identifiers and data formats used
// with it. Creation checks its arguments before anything is allocated. From then on Counted does
// the counting on the one count in State, reached through AddRef and Release or, for devices,
// through HoldDirectInput and LetGoDirectInput.
const GUID IID_IDirectInput8A = {
    0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const GUID GUID_SysKeyboard = {
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {
    0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

const DIDATAFORMAT c_dfDIKeyboard = {256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIMOUSESTATE)};

struct IDirectInput8A::State {
  ULONG references = 1;
};

// The fields take 4 + 2 + 2 + 8 = 16 bytes with no padding between them, so comparing raw bytes
// compares just the fields.
bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, void** created,
                           void* outer) {
  // Must come first, because the next statement writes through the pointer; each later failure
  // then leaves the caller with null.
  if (created == nullptr) return DIERR_INVALIDPARAM;
  *created = nullptr;
  if (instance == nullptr || outer != nullptr) return DIERR_INVALIDPARAM;
  if (version != DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
  if (!SameGuid(interfaceId, IID_IDirectInput8A)) return E_NOINTERFACE;
  // Asked after the argument checks, so an invalid request still gets its own error code.
  if (SeamShouldFail(FailurePoint::DirectInput8Create)) return DIERR_DEVICENOTREG;
  IDirectInput8A* object = Counted<IDirectInput8A>::Make();
  if (object == nullptr) return E_OUTOFMEMORY;
  *created = object;
  return DI_OK;
}

IDirectInput8A::~IDirectInput8A() { delete state_; }

ULONG IDirectInput8A::AddRef() { return Counted<IDirectInput8A>::Hold(*this); }

ULONG IDirectInput8A::Release() {
  return Counted<IDirectInput8A>::Release(*this, "Release DirectInput");
}

void HoldDirectInput(IDirectInput8A& directInput) { Counted<IDirectInput8A>::Hold(directInput); }

void LetGoDirectInput(IDirectInput8A& directInput) { Counted<IDirectInput8A>::LetGo(directInput); }
