// Presenting on a high-density X desktop: the client area is the back
// buffer's size times a whole factor, and each frame is scaled into one of
// two X shared-memory images of the client area's size, the server copying
// one out while the next is scaled into the other. The back buffer stays in
// memory of its own.
#include <utility>

#include "sdl/frame_in_surface.h"
#include "sdl/frame_presenter.h"
#include "sdl/window_record.h"
#include "x11/shared_frames.h"

namespace {

class ScaledImagePresenter final : public FramePresenter {
 public:
  ScaledImagePresenter(X11SharedFrames* frames, std::unique_ptr<FramePresenter> otherwise)
      : frames_(frames), otherwise_(std::move(otherwise)) {}
  // The other way goes first, as it came last.
  ~ScaledImagePresenter() override {
    otherwise_.reset();
    FreeX11SharedFrames(frames_);
  }
  ScaledImagePresenter(const ScaledImagePresenter&) = delete;
  ScaledImagePresenter& operator=(const ScaledImagePresenter&) = delete;

  HRESULT Present(WindowRecord& window, IDirect3DSurface9& surface) override {
    if (PutScaledSharedFrame(*frames_, surface)) return D3D_OK;
    ForgetSharedFrame(*frames_);
    return otherwise_->Present(window, surface);
  }

  void Paint(WindowRecord& window, uint32_t color) override {
    if (PaintSharedFrame(*frames_, color)) return;
    ForgetSharedFrame(*frames_);
    otherwise_->Paint(window, color);
  }

  void Repaint(WindowRecord& window) override {
    if (!RepaintSharedFrame(*frames_)) otherwise_->Repaint(window);
  }

  void ShowLastPicture(WindowRecord&) override {}

  void SizeChanged(WindowRecord& window) override { TakeFrameOutOfSurface(window); }

 private:
  X11SharedFrames* frames_;
  std::unique_ptr<FramePresenter> otherwise_;
};

}  // namespace

std::unique_ptr<FramePresenter> MakeScaledImagePresenter(
    X11SharedFrames* frames, std::unique_ptr<FramePresenter> otherwise) {
  return std::make_unique<ScaledImagePresenter>(frames, std::move(otherwise));
}
