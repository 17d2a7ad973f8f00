// The input object and its identifiers. The identifiers and data formats
// carry the published values.
#include "common/direct_input.h"

#include <cstring>
#include <new>

#include "common/seam_state.h"
#include "platform/direct_input8.h"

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

  static IDirectInput8A* Make() {
    auto* made = new (std::nothrow) IDirectInput8A;
    auto* state = new (std::nothrow) State;
    if (made == nullptr || state == nullptr) {
      delete made;
      delete state;
      return nullptr;
    }
    made->state_ = state;
    return made;
  }
  static State& Of(IDirectInput8A& directInput) { return *directInput.state_; }
  static ULONG ReleaseHeld(IDirectInput8A& directInput) {
    const ULONG remaining = --directInput.state_->references;
    if (remaining == 0) delete &directInput;
    return remaining;
  }
};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, void** created,
                           void* outer) {
  if (created == nullptr) return DIERR_INVALIDPARAM;
  *created = nullptr;
  if (instance == nullptr || outer != nullptr) return DIERR_INVALIDPARAM;
  if (version != DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
  if (!SameGuid(interfaceId, IID_IDirectInput8A)) return E_NOINTERFACE;
  if (SeamShouldFail(FailurePoint::DirectInput8Create)) return DIERR_DEVICENOTREG;
  IDirectInput8A* object = IDirectInput8A::State::Make();
  if (object == nullptr) return E_OUTOFMEMORY;
  *created = object;
  return DI_OK;
}

IDirectInput8A::~IDirectInput8A() { delete state_; }

ULONG IDirectInput8A::AddRef() { return ++state_->references; }

ULONG IDirectInput8A::Release() {
  SeamRecord("Release DirectInput");
  return State::ReleaseHeld(*this);
}

void HoldDirectInput(IDirectInput8A& directInput) {
  ++IDirectInput8A::State::Of(directInput).references;
}

void LetGoDirectInput(IDirectInput8A& directInput) {
  IDirectInput8A::State::ReleaseHeld(directInput);
}
