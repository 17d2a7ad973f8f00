// Storms of window messages through the program's window procedure and run
// loop, on the real platform layer with windows without a screen. Each input is
// a short script of messages cut into bursts; between two bursts the loop
// finds the queue empty and either makes a frame (active) or waits (inactive).
// Every input ends with the window closed, so the loop returns, and the
// program's objects are released before the next input.
//
// Checked on every input: the loop makes frames only while the last
// WM_ACTIVATEAPP said active and waits only while it said inactive, the
// level is always one of 0-4 or 9, no frame touches the row or column the
// demo never draws (the back buffer itself is guarded by the address
// sanitizer's red zones), and the loop returns the quit code 0.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "platform/test_seam.h"
#include "platform/windows_services.h"
#include "render/render_frame.h"
#include "sim/particle_field.h"
#include "window_title.h"

namespace {

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

using Burst = std::vector<Message>;

// Message codes the platform or the program gives a meaning to; an unknown
// message is any other code.
bool KnownMessage(UINT message) {
  switch (message) {
    case WM_NULL:
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
    case WM_PAINT:
    case WM_CLOSE:
    case WM_QUIT:
    case WM_ACTIVATEAPP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCOMMAND:
    case WM_MOUSEMOVE:
      return true;
    default:
      return false;
  }
}

// Reads the fuzzer's bytes in order; past the end every read is zero.
struct ByteReader {
  const uint8_t* data;
  size_t size;
  size_t next = 0;

  bool AtEnd() const { return next >= size; }
  uint8_t Byte() { return next < size ? data[next++] : 0; }
  uint64_t Word(int bytes) {
    uint64_t word = 0;
    for (int i = 0; i < bytes; ++i) word = word << 8 | Byte();
    return word;
  }
};

// So that bursts of frames stay cheap: each frame moves all 480,000 particles.
constexpr size_t kMostBursts = 12;
constexpr size_t kLongestTitle = 300;

// Window texts live until the input is done: WM_SETTEXT carries a pointer.
std::deque<std::string> titles;

std::vector<Burst> ReadScript(ByteReader& reader) {
  std::vector<Burst> bursts(1);
  while (!reader.AtEnd() && bursts.size() <= kMostBursts) {
    Burst& burst = bursts.back();
    const uint8_t operation = reader.Byte();
    switch (operation % 9) {
      case 0:
        burst.push_back({WM_KEYDOWN, reader.Byte(), 0});
        break;
      case 1:
        burst.push_back({WM_SYSKEYDOWN, reader.Byte(), 0});
        break;
      case 2:
        burst.push_back({operation & 0x10 ? WM_KEYUP : WM_SYSKEYUP, reader.Byte(), 0});
        break;
      case 3: {
        // Mostly 0 and 1, sometimes any value at all.
        const uint8_t kind = reader.Byte();
        const WPARAM active = kind < 0xC0 ? kind & 1 : reader.Word(8);
        burst.push_back({WM_ACTIVATEAPP, active, 0});
        break;
      }
      case 4: {
        std::string text;
        const size_t length = reader.Byte() % kLongestTitle;
        for (size_t i = 0; i < length && !reader.AtEnd(); ++i)
          text += static_cast<char>(reader.Byte());
        titles.push_back(text);
        const LPARAM pointer =
            operation & 0x10 ? 0 : reinterpret_cast<LPARAM>(titles.back().c_str());
        burst.push_back({WM_SETTEXT, 0, pointer});
        break;
      }
      case 5:
        // The close box's command, or the close it becomes.
        burst.push_back(operation & 0x10 ? Message{WM_SYSCOMMAND, SC_CLOSE, 0}
                                         : Message{WM_CLOSE, 0, 0});
        break;
      case 6: {
        const UINT message = static_cast<UINT>(reader.Word(4));
        const WPARAM wParam = reader.Word(8);
        const LPARAM lParam = static_cast<LPARAM>(reader.Word(8));
        if (!KnownMessage(message)) burst.push_back({message, wParam, lParam});
        break;
      }
      case 7:
        // A key-down with a code no keyboard sends.
        burst.push_back({WM_KEYDOWN, reader.Word(8), static_cast<LPARAM>(reader.Word(4))});
        break;
      case 8:
        bursts.emplace_back();
        break;
    }
  }
  return bursts;
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "message fuzz: %s\n", what);
  std::abort();
}

void CheckLevel() {
  const int32_t level = particleField.level;
  if (!((level >= 0 && level <= 4) || level == 9)) Finding("level outside 0-4 and 9");
}

// What the current input is doing.
struct Script {
  std::vector<Burst> bursts;
  size_t nextBurst = 0;
  bool closePosted = false;
  bool windowGone = false;
  WPARAM lastActivation = 0;  // the wParam of the last WM_ACTIVATEAPP handled
};

Script script;

// The next burst, or the close request once the script is used up. Nothing
// goes to a window that no longer exists.
void FeedNextBurst() {
  if (script.windowGone) return;
  const HWND window = application.mainWindow;
  if (script.nextBurst < script.bursts.size()) {
    for (const Message& message : script.bursts[script.nextBurst]) {
      SeamPostMessage(window, message.message, message.wParam, message.lParam);
    }
    ++script.nextBurst;
    // An empty burst would leave the loop with nothing to do.
    if (!script.bursts[script.nextBurst - 1].empty()) return;
    FeedNextBurst();
    return;
  }
  if (!script.closePosted) {
    script.closePosted = true;
    SeamPostMessage(window, WM_CLOSE, 0, 0);
  }
}

LRESULT WatchingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATEAPP) script.lastActivation = wParam;
  if (message == WM_DESTROY) script.windowGone = true;
  const LRESULT result = MainWndProc(window, message, wParam, lParam);
  CheckLevel();
  return result;
}

// Only the row and the column before the grid: a particle is drawn only in
// columns 1 to 799 and rows 1 to 599.
void CheckUndrawnEdges() {
  const IDirect3DSurface9& backBuffer = *application.graphicsContext.backBuffer;
  const uint32_t* pixels = backBuffer.Pixels();
  const size_t rowWords = static_cast<size_t>(backBuffer.Pitch()) / 4;
  for (UINT x = 0; x < backBuffer.Width(); ++x) {
    if (pixels[x] != 0xFF000000u) Finding("a pixel of row 0 was drawn");
  }
  for (UINT y = 0; y < backBuffer.Height(); ++y) {
    if (pixels[y * rowWords] != 0xFF000000u) Finding("a pixel of column 0 was drawn");
  }
}

void WatchedFrame(void* context) {
  if (script.lastActivation == 0) Finding("a frame while inactive");
  RenderFrame(context);
  CheckLevel();
  CheckUndrawnEdges();
  FeedNextBurst();
}

void SetUpProgram() {
  application.CreateMainWindow("MOTE_FIELD", 0, 0, 0, 800, 600, WatchingProcedure, nullptr);
  if (!application.InitGraphics(0, 32)) Finding("the program could not start headless");
  SendMessageA(application.mainWindow, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kWindowTitle));
}

// What the process exit would release, then every field back to its state
// before start-up, and the field at rest, for the next input.
void TearDownProgram() {
  application.textFont.ReleaseFont();
  application.graphicsContext.ReleaseGraphics();
  application.frameContext = nullptr;
  application.running = 0;
  application.mainWindow = nullptr;
  application.active = 0;
  application.width = 0;
  application.height = 0;
  application.graphicsContext = {};
  application.screenRect = {};
  application.textFont = {};
  application.surfaceWriter = {};
  application.inputDevices = {};
  frameWriter = nullptr;
  particleField.ResetParticles();
  MSG left;
  while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    if (left.message == WM_QUIT) Finding("a second quit message");
  }
  SeamClear();
  titles.clear();
}

}  // namespace

// The run loop's wait, seen from here: a wait while active would stall the
// demo. The link maps the loop's calls of WaitMessage to this function.
extern "C" BOOL __real__Z11WaitMessagev();
extern "C" BOOL __wrap__Z11WaitMessagev() {
  if (script.lastActivation != 0 && !script.windowGone) Finding("a wait while active");
  FeedNextBurst();
  return __real__Z11WaitMessagev();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SeamCaptureMessageBoxes(true);
  particleField.SeedParticles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader reader{data, size};
  script = Script{};
  script.bursts = ReadScript(reader);
  SetUpProgram();
  FeedNextBurst();
  const int quitCode = application.RunLoop(WatchedFrame);
  if (quitCode != 0) Finding("the loop returned a quit code other than 0");
  if (!script.windowGone) Finding("the loop ended with the window still there");
  TearDownProgram();
  return 0;
}
