// The system keyboard and mouse. Their state comes from the window system's
// events, taken in by every read; a foreground device reads only while its
// window has the focus.
#include <cstring>

#include "common/activation.h"
#include "common/counted.h"
#include "common/direct_input.h"
#include "common/input_state.h"
#include "common/pending_events.h"
#include "common/seam_state.h"
#include "common/window_registry.h"
#include "platform/direct_input8.h"

namespace {

// Gives the program DirectInput devices for the system keyboard and mouse. CreateDevice picks the
// kind from the GUID, and that kind selects the failure points, name and state size the later
// calls use. SetDataFormat has to come before Acquire, and both it and SetCooperativeLevel are
// refused while the device is acquired. GetDeviceState takes in waiting events, checks that the
// acquisition still stands, then copies from the InputState shared by the devices. Each device
// holds its DirectInput object from creation to destruction.
enum class DeviceKind { Keyboard, Mouse };

// What differs between the two kinds, so that the methods need no branch of their own to pick a
// failure point, a journal name or the size a caller must pass.
struct KindPoints {
  FailurePoint create, dataFormat, cooperativeLevel, acquire, getDeviceState;
  const char* name;
  DWORD stateSize;
};

// Both tables are function statics, so the reference returned stays valid between calls.
const KindPoints& PointsOf(DeviceKind kind) {
  static const KindPoints keyboard{FailurePoint::KeyboardCreateDevice,
                                   FailurePoint::KeyboardSetDataFormat,
                                   FailurePoint::KeyboardSetCooperativeLevel,
                                   FailurePoint::KeyboardAcquire,
                                   FailurePoint::KeyboardGetDeviceState,
                                   "keyboard",
                                   256};
  static const KindPoints mouse{FailurePoint::MouseCreateDevice,
                                FailurePoint::MouseSetDataFormat,
                                FailurePoint::MouseSetCooperativeLevel,
                                FailurePoint::MouseAcquire,
                                FailurePoint::MouseGetDeviceState,
                                "mouse",
                                sizeof(DIMOUSESTATE)};
  return kind == DeviceKind::Keyboard ? keyboard : mouse;
}

}  // namespace

struct IDirectInputDevice8A::State {
  DeviceKind kind;
  IDirectInput8A* directInput;
  bool formatSet = false;
  HWND window = nullptr;
  bool foreground = false;  // without a cooperative level: background
  bool acquired = false;
  // The FocusLosses() count when Acquire succeeded. Acquired with the count at 3, a foreground
  // device is still acquired while it reads 3 and has lost the acquisition once it reads 4, even
  // if the focus has come back since.
  uint32_t focusLossesAtAcquire = 0;
  ULONG references = 1;

  // A foreground device's acquisition ends when the focus leaves a window of
  // the application; once ended it stays ended, whatever the cooperative
  // level becomes, until Acquire.
  bool Acquired() {
    // Clearing the flag, rather than just answering false, is what makes the loss permanent. The
    // loss is noticed when a method asks, not when the focus goes.
    if (acquired && foreground && focusLossesAtAcquire != FocusLosses()) acquired = false;
    return acquired;
  }
};

HRESULT IDirectInput8A::CreateDevice(REFGUID device, IDirectInputDevice8A** created, void* outer) {
  if (created == nullptr) return DIERR_INVALIDPARAM;
  *created = nullptr;
  // Aggregation is not offered, so an outer object is refused; *created is already null here, as
  // it is on the later failures.
  if (outer != nullptr) return DIERR_INVALIDPARAM;
  DeviceKind kind;
  if (SameGuid(device, GUID_SysKeyboard)) {
    kind = DeviceKind::Keyboard;
  } else if (SameGuid(device, GUID_SysMouse)) {
    kind = DeviceKind::Mouse;
  } else {
    return DIERR_DEVICENOTREG;
  }
  // Comes after the GUID check because the failure point depends on the kind.
  if (SeamShouldFail(PointsOf(kind).create)) return DIERR_DEVICENOTREG;
  IDirectInputDevice8A* made = Counted<IDirectInputDevice8A>::Make(kind, this);
  if (made == nullptr) return E_OUTOFMEMORY;
  // Taken once the device exists, so the failure returns above have no hold to undo. The
  // destructor gives it back.
  HoldDirectInput(*this);
  *created = made;
  return DI_OK;
}

IDirectInputDevice8A::~IDirectInputDevice8A() {
  // Has to run before state_ is deleted, since the DirectInput object is found through it.
  LetGoDirectInput(*state_->directInput);
  delete state_;
}

HRESULT IDirectInputDevice8A::SetDataFormat(const DIDATAFORMAT* format) {
  if (format == nullptr) return DIERR_INVALIDPARAM;
  // Goes through Acquired() rather than the flag, so a foreground device that has lost the focus
  // can be set up again without Unacquire.
  if (state_->Acquired()) return DIERR_ACQUIRED;
  const KindPoints& points = PointsOf(state_->kind);
  // The device delivers its own predefined format only.
  if (format->dwDataSize != points.stateSize) return DIERR_INVALIDPARAM;
  if (SeamShouldFail(points.dataFormat)) return DIERR_INVALIDPARAM;
  state_->formatSet = true;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::SetCooperativeLevel(HWND window, DWORD flags) {
  // This also settles a lost focus under the old level, before foreground is replaced below.
  // Otherwise a switch to background could bring an ended acquisition back to life.
  if (state_->Acquired()) return DIERR_ACQUIRED;
  if (LiveWindow(window) == nullptr) return DIERR_INVALIDPARAM;
  const DWORD known =
      DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NOWINKEY;
  // The != between two bools means exactly one of the pair. DISCL_FOREGROUND | DISCL_NONEXCLUSIVE
  // passes; DISCL_FOREGROUND alone fails here, and both sharing flags together fail too.
  const bool oneSharing = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
  const bool oneScope = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
  if ((flags & ~known) != 0 || !oneSharing || !oneScope) return DIERR_INVALIDPARAM;
  if (SeamShouldFail(PointsOf(state_->kind).cooperativeLevel)) return DIERR_INVALIDPARAM;
  // Window and scope change only after all the checks, so a refused call leaves the earlier level
  // in force. The sharing mode and DISCL_NOWINKEY are checked but not kept.
  state_->window = window;
  state_->foreground = (flags & DISCL_FOREGROUND) != 0;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::Acquire() {
  // A format is required but a cooperative level is not: without one the device acts as a
  // background device and skips the window check below.
  if (!state_->formatSet) return DIERR_INVALIDPARAM;
  if (state_->Acquired()) return DI_NOEFFECT;
  if (state_->foreground && ActiveWindow() != state_->window) return DIERR_OTHERAPPHASPRIO;
  if (SeamShouldFail(PointsOf(state_->kind).acquire)) return DIERR_OTHERAPPHASPRIO;
  state_->acquired = true;
  // Without a fresh count, an earlier focus loss would end the new acquisition at the next check.
  state_->focusLossesAtAcquire = FocusLosses();
  if (state_->kind == DeviceKind::Mouse) {
    // Movement counts from the acquisition on.
    InputState& input = SharedInput();
    input.moveX = input.moveY = input.wheel = 0;
  }
  return DI_OK;
}

HRESULT IDirectInputDevice8A::Unacquire() {
  // Recorded before the check, so the journal shows the call even when nothing was acquired.
  SeamRecord(std::string("Unacquire ") + PointsOf(state_->kind).name);
  if (!state_->Acquired()) return DI_NOEFFECT;
  state_->acquired = false;
  return DI_OK;
}

HRESULT IDirectInputDevice8A::Poll() {
  // Keyboard and mouse deliver their state without polling.
  return state_->Acquired() ? DI_NOEFFECT : DIERR_NOTACQUIRED;
}

HRESULT IDirectInputDevice8A::GetDeviceState(DWORD size, void* data) {
  if (data == nullptr) return DIERR_INVALIDPARAM;
  const KindPoints& points = PointsOf(state_->kind);
  // An armed failure returns before events are taken in and leaves the acquisition as it was.
  if (SeamShouldFail(points.getDeviceState)) return DIERR_INPUTLOST;
  // What happened since the last message call, a lost focus included.
  TakeInPendingEvents();
  if (!state_->Acquired()) return DIERR_NOTACQUIRED;
  // Must match exactly: 256 for the keyboard, sizeof(DIMOUSESTATE) for the mouse. The copies below
  // rely on it to stay within the caller's buffer.
  if (size != points.stateSize) return DIERR_INVALIDPARAM;
  InputState& input = SharedInput();
  if (state_->kind == DeviceKind::Keyboard) {
    std::memcpy(data, input.keys, sizeof input.keys);
    return DI_OK;
  }
  // Filled by position, so the order has to stay x, y, wheel, buttons, as DIMOUSESTATE declares
  // them.
  DIMOUSESTATE reading{input.moveX, input.moveY, input.wheel, {}};
  std::memcpy(reading.rgbButtons, input.buttons, sizeof reading.rgbButtons);
  std::memcpy(data, &reading, sizeof reading);
  // Movement is used up by the read: moves of 3 and 4 give 7, and a second read with no new events
  // gives 0. Buttons stay, being a held state rather than a sum.
  input.moveX = input.moveY = input.wheel = 0;
  return DI_OK;
}

ULONG IDirectInputDevice8A::AddRef() { return Counted<IDirectInputDevice8A>::Hold(*this); }

ULONG IDirectInputDevice8A::Release() {
  return Counted<IDirectInputDevice8A>::Release(
      *this, std::string("Release ") + PointsOf(state_->kind).name);
}
