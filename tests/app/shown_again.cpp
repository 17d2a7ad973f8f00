// The program's window on Wayland, hidden and shown again through the
// platform layer, for the tests' own compositor to see what it shows then.
// Usage: shown-again PICTURES. Presents that many pictures (each a pattern
// of its own, none black), one right after the other, hides the window,
// takes messages for a moment, shows it again, then takes messages until
// the window is closed (exit 0) or 30 s pass (exit 2). Exits 1 when the
// window or the device cannot be made.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "app/application.h"
#include "numbered_picture.h"
#include "platform/windows_services.h"
#include "program_device.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr auto kHiddenFor = std::chrono::milliseconds(200);
constexpr auto kCloseWithin = std::chrono::milliseconds(30000);

// Picture `index` into the back buffer.
void DrawPicture(int index) {
  IDirect3DSurface9* backBuffer = application.graphicsContext.backBuffer;
  D3DLOCKED_RECT locked{};
  if (backBuffer->LockRect(&locked, nullptr, 0) != D3D_OK) return;
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (int x = 0; x < kWidth; ++x) row[x] = NumberedPicturePixel(index, x, y);
  }
  backBuffer->UnlockRect();
}

// Takes the messages as they come for `span`; false once the window was
// closed.
bool TakeMessagesFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return false;
      DispatchMessageA(&message);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int pictures = argc > 1 ? std::atoi(argv[1]) : 1;
  ProgramDevice program("wayland");
  if (!program.Ready()) return 1;
  // No message is taken between the presents: the compositor's releases
  // wait, and each picture goes to whichever buffer is free then.
  for (int index = 1; index <= pictures; ++index) {
    DrawPicture(index);
    program.Present();
  }
  ShowWindow(application.mainWindow, SW_HIDE);
  if (!TakeMessagesFor(kHiddenFor)) return 0;
  ShowWindow(application.mainWindow, SW_SHOW);
  return TakeMessagesFor(kCloseWithin) ? 2 : 0;
}
