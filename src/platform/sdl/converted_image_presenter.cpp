// Presenting through an X image of our own, converted for the screen (a
// 30-bit one) or of another size than the window, put through the
// connection.
#include "sdl/frame_in_surface.h"
#include "sdl/frame_presenter.h"
#include "sdl/window_record.h"
#include "x11/frame.h"

namespace {

class ConvertedImagePresenter final : public FramePresenter {
 public:
  explicit ConvertedImagePresenter(X11Frame* frame) : frame_(frame) {}
  ~ConvertedImagePresenter() override { FreeX11Frame(frame_); }
  ConvertedImagePresenter(const ConvertedImagePresenter&) = delete;
  ConvertedImagePresenter& operator=(const ConvertedImagePresenter&) = delete;

  HRESULT Present(WindowRecord&, IDirect3DSurface9& surface) override {
    PutX11Frame(*frame_, surface.Pixels(), surface.Pitch(), static_cast<int>(surface.Width()),
                static_cast<int>(surface.Height()));
    return D3D_OK;
  }

  void Paint(WindowRecord&, uint32_t color) override { PaintX11Frame(*frame_, color); }

  void Repaint(WindowRecord&) override { RepaintX11Frame(*frame_); }

  void SizeChanged(WindowRecord& window) override { TakeFrameOutOfSurface(window); }

 private:
  X11Frame* frame_;
};

}  // namespace

std::unique_ptr<FramePresenter> MakeConvertedImagePresenter(X11Frame* frame) {
  return std::make_unique<ConvertedImagePresenter>(frame);
}
