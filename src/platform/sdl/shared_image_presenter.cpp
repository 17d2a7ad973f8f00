// Presenting through two X shared-memory images of our own: while the
// window has the back buffer's size (times the scale on a high-density
// desktop) the back buffer lives in one of them, and the X server copies a
// frame out (or enlarges it into the window) while the next is composed.
#include <utility>

#include "sdl/frame_in_surface.h"
#include "sdl/frame_presenter.h"
#include "sdl/window_record.h"
#include "x11/shared_frames.h"

namespace {

class SharedImagePresenter final : public FramePresenter {
 public:
  SharedImagePresenter(X11SharedFrames* frames, std::unique_ptr<FramePresenter> otherSizes)
      : frames_(frames), otherSizes_(std::move(otherSizes)) {}
  // The other way goes first, as it came last.
  ~SharedImagePresenter() override {
    otherSizes_.reset();
    FreeX11SharedFrames(frames_);
  }
  SharedImagePresenter(const SharedImagePresenter&) = delete;
  SharedImagePresenter& operator=(const SharedImagePresenter&) = delete;

  HRESULT Present(WindowRecord& window, IDirect3DSurface9& surface) override {
    if (window.frameInSurface != &surface) TakeFrameOutOfSurface(window);
    if (FitSharedFrames(*frames_, surface)) {
      PutSharedFrame(*frames_, surface);
      window.frameInSurface = &surface;
      return D3D_OK;
    }
    TakeFrameOutOfSurface(window);
    ForgetSharedFrame(*frames_);
    return otherSizes_->Present(window, surface);
  }

  void Paint(WindowRecord& window, uint32_t color) override {
    if (PaintSharedFrame(*frames_, color)) return;
    ForgetSharedFrame(*frames_);
    otherSizes_->Paint(window, color);
  }

  void Repaint(WindowRecord& window) override {
    if (!RepaintSharedFrame(*frames_)) otherSizes_->Repaint(window);
  }

  void SizeChanged(WindowRecord& window) override { TakeFrameOutOfSurface(window); }

 private:
  X11SharedFrames* frames_;
  std::unique_ptr<FramePresenter> otherSizes_;
};

}  // namespace

std::unique_ptr<FramePresenter> MakeSharedImagePresenter(
    X11SharedFrames* frames, std::unique_ptr<FramePresenter> otherSizes) {
  return std::make_unique<SharedImagePresenter>(frames, std::move(otherSizes));
}
