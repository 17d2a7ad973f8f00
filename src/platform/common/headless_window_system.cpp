// Windows without a screen, for SDL_VIDEODRIVER=offscreen or dummy (the
// tests without a display): a window is its record and its shown state,
// frames go nowhere, and what the window's changes tell the activation
// arrives with the next events taken in, as a window system's events do.
#include <poll.h>

#include <algorithm>
#include <vector>

#include "common/activation.h"
#include "common/window_record.h"
#include "common/window_system.h"

namespace {

struct Change {
  WindowRecord* record;
  WindowChange change;
};

class HeadlessWindowSystem final : public WindowSystem {
 public:
  bool MakeWindow(WindowRecord&, std::string*) override { return true; }

  void DropWindow(WindowRecord& record) override {
    std::erase(shown_, &record);
    std::erase_if(changes_, [&](const Change& change) { return change.record == &record; });
  }

  bool Shown(const WindowRecord& record) override {
    return std::find(shown_.begin(), shown_.end(), &record) != shown_.end();
  }

  bool Show(WindowRecord& record) override {
    if (!Shown(record)) {
      shown_.push_back(&record);
      changes_.push_back({&record, WindowChange::Shown});
    }
    return true;
  }

  void Hide(WindowRecord& record) override {
    if (!Shown(record)) return;
    std::erase(shown_, &record);
    changes_.push_back({&record, WindowChange::Hidden});
  }

  void Retitle(WindowRecord&) override {}
  HRESULT Present(WindowRecord&, IDirect3DSurface9&) override { return D3D_OK; }
  void Paint(WindowRecord&, uint32_t) override {}
  void BackBufferEnds(WindowRecord&, IDirect3DSurface9&) override {}

  void ClientSize(WindowRecord& record, int* width, int* height) override {
    *width = record.width;
    *height = record.height;
  }

  void SetFullScreen(WindowRecord&, bool) override {}
  void HoldScreenOn(WindowRecord&, bool) override {}

  void TakeInEvents() override {
    const std::vector<Change> taken = std::move(changes_);
    changes_.clear();
    for (const Change& change : taken) {
      TakeActivityChange(change.record, change.record->activity, change.change);
    }
  }

  // Nothing but the window's own changes ever arrives: without one
  // pending, the wait is the whole time asked.
  void WaitForEvents(int timeoutMs) override {
    if (changes_.empty()) poll(nullptr, 0, timeoutMs);
    TakeInEvents();
  }

  bool CursorPosition(POINT* point) override {
    *point = {0, 0};
    return true;
  }

  unsigned long BoxOwner(const WindowRecord&) override { return 0; }

 private:
  std::vector<WindowRecord*> shown_;
  std::vector<Change> changes_;
};

}  // namespace

std::unique_ptr<WindowSystem> MakeHeadlessWindowSystem() {
  return std::make_unique<HeadlessWindowSystem>();
}
