// One window on a real X server: its title, keys typed with xdotool, focus
// changes, a presented frame read back from the server, and a message box
// that appears and is dismissed; presenting while another client holds the
// server, and size changes; on a high-density desktop the pointer in the
// program's own pixels. No shared-memory segment of the test's is left
// after any of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "deadline.h"
#include "device_setup.h"
#include "platform/direct3d9.h"
#include "platform/direct_input8.h"
#include "platform/test_seam.h"
#include "platform/windows_services.h"
#include "window_title.h"
#include "x_display.h"

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

std::string ToHex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

std::vector<MSG>& Seen() {
  static std::vector<MSG> seen;
  return seen;
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Takes messages, dispatching them, until one of `message` (and, when
// given, `wParam`) arrives or ten seconds pass; on giving up, says what it
// waited for and what came instead.
::testing::AssertionResult AwaitMessage(UINT message, WPARAM wParam, bool anyParameter = false) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string came;
  while (std::chrono::steady_clock::now() < deadline) {
    MSG taken;
    while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
      Seen().push_back(taken);
      TranslateMessage(&taken);
      DispatchMessageA(&taken);
      if (taken.message == message && (anyParameter || taken.wParam == wParam)) {
        return ::testing::AssertionSuccess();
      }
      came += " 0x" + ToHex(taken.message) + "/" + ToHex(taken.wParam);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ::testing::AssertionFailure()
         << "no message 0x" << ToHex(message)
         << (anyParameter ? "" : " with wParam 0x" + ToHex(wParam))
         << " within 10 s; came instead (message/wParam):" << (came.empty() ? " nothing" : came);
}

void TakeMessagesFor(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    MSG taken;
    while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&taken);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Reads the window back from the X server until it shows `expected`
// (0xAARRGGBB, alpha ignored; on a high-density desktop each pixel an exact
// block of `scale` x `scale`) or ten seconds pass: the window system may
// still clear the window after a present (a late expose or configure from the
// manager), and the repaint follows once its message is taken, as in the
// program's run loop.
::testing::AssertionResult WindowShows(const std::string& id, const uint32_t* expected,
                                       int scale = 1) {
  const std::string file = "/tmp/motefield_frame_" + std::to_string(getpid()) + ".rgb";
  int different = -1;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (different != 0 && std::chrono::steady_clock::now() < giveUp) {
    TakeMessagesFor(std::chrono::milliseconds(300));
    if (RunProgram({"import", "-window", id, "-depth", "8", "rgb:" + file}, 10000) != 0) {
      return ::testing::AssertionFailure() << "import of the window failed";
    }
    std::ifstream readBack(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(readBack)),
                            std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    if (bytes.size() != static_cast<std::size_t>(Width * Height * 3 * scale * scale)) {
      return ::testing::AssertionFailure() << "import gave " << bytes.size() << " bytes";
    }
    different = 0;
    for (int i = 0; i < Width * Height * scale * scale; ++i) {
      const int row = i / (Width * scale) / scale;
      const uint32_t pixel = expected[row * Width + i % (Width * scale) / scale];
      const auto red = static_cast<uint8_t>(bytes[3 * i]);
      const auto green = static_cast<uint8_t>(bytes[3 * i + 1]);
      const auto blue = static_cast<uint8_t>(bytes[3 * i + 2]);
      if (red != ((pixel >> 16) & 0xFF) || green != ((pixel >> 8) & 0xFF) ||
          blue != (pixel & 0xFF)) {
        ++different;
      }
    }
  }
  if (different == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << different << " pixels still differ after 10 s";
}

std::string WindowIdOf(const std::string& title) {
  std::string output;
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (RunProgram({"xdotool", "search", "--name", "^" + title + "$"}, 2000, &output) == 0) {
      return output.substr(0, output.find('\n'));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

// The System V shared-memory segments this process made that still exist
// (ipcs -m -p: shmid, owner, creator's pid, last pid).
std::vector<std::string> OwnSegments() {
  std::string listing;
  if (RunProgram({"ipcs", "-m", "-p"}, 5000, &listing) != 0) return {"(ipcs failed)"};
  std::vector<std::string> own;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string id, owner, creator;
    if (fields >> id >> owner >> creator && creator == std::to_string(getpid())) {
      own.push_back(id);
    }
  }
  return own;
}

// Waits up to ten seconds, taking messages, for the window to have the
// given size as the X server sees it.
::testing::AssertionResult AwaitWindowSize(const std::string& id, int width, int height) {
  const std::string wanted =
      "WIDTH=" + std::to_string(width) + "\nHEIGHT=" + std::to_string(height) + "\n";
  std::string geometry;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < giveUp) {
    geometry.clear();
    RunProgram({"xdotool", "getwindowgeometry", "--shell", id}, 5000, &geometry);
    if (geometry.find(wanted) != std::string::npos) {
      TakeMessagesFor(std::chrono::milliseconds(300));
      return ::testing::AssertionSuccess();
    }
    TakeMessagesFor(std::chrono::milliseconds(100));
  }
  return ::testing::AssertionFailure() << "the window did not get " << width << "x" << height
                                       << " within 10 s; xdotool said: " << geometry;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("SDL_VIDEODRIVER");
    SeamClear();
    SeamCaptureMessageBoxes(false);
    if (!display.Start(withWindowManager)) FAIL() << display.failure;
  }
  // The frame (Width x Height) into the back buffer, row by row.
  void Compose(const std::vector<uint32_t>& frame) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < Height; ++y) {
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &frame[y * Width],
                  Width * 4);
    }
    ASSERT_EQ(backBuffer->UnlockRect(), D3D_OK);
  }

  void TearDown() override {
    if (backBuffer) backBuffer->Release();
    if (device) device->Release();
    if (direct3D) direct3D->Release();
    if (window) DestroyWindow(window);
    EXPECT_EQ(OwnSegments(), std::vector<std::string>{}) << "shared-memory segments left";
  }

  // A window of the test's size (or `height` rows), class and title
  // `name`, shown, painted and active.
  void ShowNewWindow(const char* name, int height = Height) {
    RegisterWindowClass(name, Procedure);
    window = CreateWindowExA(0, name, name, WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, Width, height,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    {
      Deadline deadline(15000, "ShowWindow and UpdateWindow to return");
      ShowWindow(window, SW_SHOW);
      UpdateWindow(window);
    }
    ASSERT_TRUE(AwaitMessage(WM_ACTIVATEAPP, TRUE)) << "showing activates";
  }

  // The device with the program's parameters on the window, and its back
  // buffer.
  void MakeDevice(D3DPRESENT_PARAMETERS* used = nullptr) {
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    D3DPRESENT_PARAMETERS parameters = ProgramPresentParameters(window, Width, Height);
    if (used != nullptr) *used = parameters;
    ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              D3D_OK);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  }

  bool withWindowManager = true;
  XDisplay display;
  HWND window = nullptr;
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
};

TEST_F(RealWindow, TitleKeysFocusPresentedFrameAndMessageBox) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_TEST"));
  EXPECT_EQ(GetForegroundWindow(), window);

  const char* title = kWindowTitle;
  SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
  const std::string id = WindowIdOf(title);
  ASSERT_FALSE(id.empty()) << "the X server knows the window by its title";

  ASSERT_EQ(RunProgram({"xdotool", "key", "2"}, 5000), 0) << "xdotool key 2";
  EXPECT_TRUE(AwaitMessage(WM_KEYDOWN, 0x32));
  ASSERT_EQ(RunProgram({"xdotool", "key", "KP_Enter"}, 5000), 0) << "xdotool key KP_Enter";
  EXPECT_TRUE(AwaitMessage(WM_KEYDOWN, VK_RETURN));

  // The keyboard device sees a held key.
  void* created = nullptr;
  ASSERT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                               &created, nullptr),
            DI_OK);
  auto* input = static_cast<IDirectInput8A*>(created);
  IDirectInputDevice8A* keyboard = nullptr;
  ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
  keyboard->SetDataFormat(&c_dfDIKeyboard);
  keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  ASSERT_EQ(RunProgram({"xdotool", "keydown", "5"}, 5000), 0) << "xdotool keydown 5";
  ASSERT_TRUE(AwaitMessage(WM_KEYDOWN, 0x35));
  BYTE keys[256] = {};
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
  EXPECT_EQ(keys[DIK_5], 0x80);
  ASSERT_EQ(RunProgram({"xdotool", "keyup", "5"}, 5000), 0) << "xdotool keyup 5";
  ASSERT_TRUE(AwaitMessage(WM_KEYUP, 0x35));
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
  EXPECT_EQ(keys[DIK_5], 0);

  // Minimised is inactive, and the foreground keyboard loses its acquisition.
  ASSERT_EQ(RunProgram({"xdotool", "windowminimize", id}, 5000), 0) << "xdotool windowminimize";
  EXPECT_TRUE(AwaitMessage(WM_ACTIVATEAPP, FALSE));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_LT(keyboard->GetDeviceState(sizeof keys, keys), 0);
  ASSERT_EQ(RunProgram({"xdotool", "windowactivate", id}, 5000), 0) << "xdotool windowactivate";
  EXPECT_TRUE(AwaitMessage(WM_ACTIVATEAPP, TRUE));
  keyboard->Unacquire();
  keyboard->Release();
  input->Release();

  // A presented frame, read back from the X server.
  std::optional<Deadline> presenting(std::in_place, 15000,
                                     "the device to be made and a frame presented");
  ASSERT_NO_FATAL_FAILURE(MakeDevice());
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (int x = 0; x < Width; ++x) {
      row[x] = 0xFF000000u | ((static_cast<uint32_t>(x * 2654435761u + y * 40503u)) >> 8);
    }
  }
  backBuffer->UnlockRect();
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  presenting.reset();
  EXPECT_TRUE(WindowShows(id, backBuffer->Pixels())) << "the window shows the back buffer";

  // A message box appears over the window and goes with Return, pressed
  // once the box has the focus (before, the key would go to the window).
  // wmctrl finds the box by its name.
  ChildProcess dismisser = ChildProcess::Start(
      {"sh", "-c",
       "pressed=; for i in $(seq 200); do "
       "if wmctrl -l | grep -q ' Error !$'; then wmctrl -a 'Error !'; "
       "[ \"$(xdotool getactivewindow getwindowname)\" = 'Error !' ] && xdotool key Return && "
       "pressed=1; elif [ -n \"$pressed\" ]; then exit 0; fi; sleep 0.1; done; exit 1"});
  {
    Deadline deadline(40000, "the message box to appear and be dismissed with Return");
    EXPECT_EQ(
        MessageBoxA(window, "Error couldnt create Device.\n", "Error !", MB_OK | MB_ICONERROR),
        IDOK);
  }
  EXPECT_EQ(dismisser.Wait(10000).ExitCode(), 0)
      << "the box appeared, Return was pressed on it and it went";
  EXPECT_EQ(SeamJournal().back(), "MessageBox Error !: Error couldnt create Device.\n");
}

// Frames in turn: the window shows each presented frame exactly, never the
// one being composed (not when it is uncovered either), and the back buffer
// keeps what was presented until the program writes over it.
TEST_F(RealWindow, ShowsEachPresentedFrameAndNotTheNextOneComposed) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_FRAMES"));
  const std::string id = WindowIdOf("REAL_FRAMES");
  ASSERT_FALSE(id.empty()) << "the X server knows the window by its title";
  ASSERT_NO_FATAL_FAILURE(MakeDevice());

  std::vector<uint32_t> frames[2];
  for (int f = 0; f < 2; ++f) {
    for (int i = 0; i < Width * Height; ++i) {
      frames[f].push_back(0xFF000000u | ((static_cast<uint32_t>(i + f) * 2654435761u) >> 8));
    }
  }
  const auto compose = [&](const std::vector<uint32_t>& frame) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0),
              D3D_OK);
    Compose(frame);
  };
  const auto keeps = [&](const std::vector<uint32_t>& frame) {
    return std::equal(frame.begin(), frame.end(), backBuffer->Pixels());
  };

  compose(frames[0]);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(WindowShows(id, frames[0].data())) << "the first frame";
  EXPECT_TRUE(keeps(frames[0])) << "the back buffer after presenting";

  // The next frame is composed but not presented; the window is covered
  // (minimised) and uncovered, and repaints the frame presented last.
  compose(frames[1]);
  ASSERT_EQ(RunProgram({"xdotool", "windowminimize", id}, 5000), 0) << "xdotool windowminimize";
  EXPECT_TRUE(AwaitMessage(WM_ACTIVATEAPP, FALSE));
  ASSERT_EQ(RunProgram({"xdotool", "windowactivate", id}, 5000), 0) << "xdotool windowactivate";
  EXPECT_TRUE(AwaitMessage(WM_ACTIVATEAPP, TRUE));
  EXPECT_TRUE(WindowShows(id, frames[0].data())) << "uncovered, the frame presented last";
  EXPECT_TRUE(keeps(frames[1])) << "the frame being composed";

  // Presented, then presented again as it is, and twice in a row alternately.
  for (int round = 0; round < 2; ++round) {
    for (const int f : {1, 0}) {
      compose(frames[f]);
      ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
      ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
      EXPECT_TRUE(WindowShows(id, frames[f].data())) << "frame " << f << ", round " << round;
      EXPECT_TRUE(keeps(frames[f])) << "frame " << f << ", round " << round;
    }
  }

  // A Clear of a corner writes over part of the presented frame only (the
  // frame before it is still in the window's other image).
  compose(frames[1]);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const D3DRECT corner{0, 0, 10, 5};
  ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
  std::vector<uint32_t> cornered = frames[1];
  for (int y = 0; y < 5; ++y) std::fill_n(&cornered[y * Width], 10, 0xFF0000FFu);
  EXPECT_TRUE(keeps(cornered)) << "the rest of the frame stays";
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(WindowShows(id, cornered.data())) << "a frame with a cleared corner";
}

// The frame stays as written whatever happens to the window while its
// values have not yet followed the back buffer into the window's other image:
// the window changes size (a second, full-screen device, which presents at
// that size) and back, where the window shows the frame again, and goes.
TEST_F(RealWindow, PresentedFrameStaysThroughSizeChangesAndTheWindowsEnd) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_SIZES"));
  const std::string id = WindowIdOf("REAL_SIZES");
  ASSERT_FALSE(id.empty()) << "the X server knows the window by its title";
  D3DPRESENT_PARAMETERS parameters{};
  ASSERT_NO_FATAL_FAILURE(MakeDevice(&parameters));
  const auto pattern = [](int i) { return 0xFF000000u | (static_cast<uint32_t>(i) * 40503u); };
  const auto write = [&](uint32_t flip) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int i = 0; i < Width * Height; ++i) {
      static_cast<uint32_t*>(locked.pBits)[i] = pattern(i) ^ flip;
    }
    backBuffer->UnlockRect();
  };
  const auto unchanged = [&] {
    int same = 0;
    for (int i = 0; i < Width * Height; ++i) same += backBuffer->Pixels()[i] == pattern(i);
    return same;
  };
  // Another frame, then the pattern: the back buffer moves on into the image
  // that still holds the other frame, and the pattern's values stay behind.
  const auto presentTwice = [&] {
    write(0x00FFFFFFu);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    write(0);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  };
  presentTwice();

  D3DPRESENT_PARAMETERS fullScreenParameters = parameters;
  fullScreenParameters.Windowed = FALSE;
  // The screen's size (the test's X server), so that its frames fill the
  // window as they are.
  fullScreenParameters.BackBufferWidth = 1024;
  fullScreenParameters.BackBufferHeight = 768;
  IDirect3DDevice9* fullScreen = nullptr;
  ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &fullScreenParameters, &fullScreen),
            D3D_OK);
  TakeMessagesFor(std::chrono::milliseconds(300));
  EXPECT_EQ(unchanged(), Width * Height) << "the window got the screen's size";
  presentTwice();
  EXPECT_EQ(unchanged(), Width * Height) << "presented into the full-screen window";
  EXPECT_EQ(fullScreen->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(fullScreen->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(unchanged(), Width * Height) << "the full-screen device presented";
  fullScreen->Release();
  TakeMessagesFor(std::chrono::milliseconds(300));
  presentTwice();
  EXPECT_EQ(unchanged(), Width * Height) << "presented into the window at its size again";
  std::vector<uint32_t> expected;
  for (int i = 0; i < Width * Height; ++i) expected.push_back(pattern(i));
  EXPECT_TRUE(WindowShows(id, expected.data())) << "the window at its size again";
  presentTwice();
  DestroyWindow(window);
  window = nullptr;
  EXPECT_EQ(unchanged(), Width * Height) << "the window went";
}

// A present does not return while the server has not yet copied out the
// frame before it (another client holds the server from before the first
// present): the back buffer then moves into the image the server was still
// to read.
TEST_F(RealWindow, SecondPresentWaitsWhileTheServerHasNotCopiedTheFirst) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_HELD"));
  const std::string id = WindowIdOf("REAL_HELD");
  ASSERT_FALSE(id.empty()) << "the X server knows the window by its title";
  ASSERT_NO_FATAL_FAILURE(MakeDevice());
  const auto write = [&](uint32_t seed) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int i = 0; i < Width * Height; ++i) {
      static_cast<uint32_t*>(locked.pBits)[i] =
          0xFF000000u | ((static_cast<uint32_t>(i) * 2654435761u + seed) >> 8);
    }
    backBuffer->UnlockRect();
  };
  ServerGrab grab;
  ASSERT_TRUE(grab.Begin()) << "a second connection to the display";
  std::atomic<bool> letGo{false};
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    letGo.store(true);
    grab.End();
  });
  const auto start = std::chrono::steady_clock::now();
  std::optional<Deadline> presenting(std::in_place, 15000,
                                     "the second present to return once the server is let go");
  write(0);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  write(0x5A5A5A00u);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const bool afterLetGo = letGo.load();
  presenting.reset();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  holder.join();
  EXPECT_TRUE(afterLetGo) << "the present returned after " << took.count()
                          << " ms, while the server was still held";
  std::vector<uint32_t> expected(backBuffer->Pixels(), backBuffer->Pixels() + Width * Height);
  EXPECT_TRUE(WindowShows(id, expected.data())) << "the second frame";
}

// A desktop announcing scale 2 (Xft.dpi 192, as GNOME and KDE set it) before
// the window connects: the client area is twice the window's size each way.
class ScaledRealWindow : public RealWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RealWindow::SetUp());
    ASSERT_EQ(RunProgram({"sh", "-c", "echo 'Xft.dpi: 192' | xrdb -merge"}, 5000), 0)
        << "xrdb -merge of Xft.dpi: 192";
  }

  // A frame of the test's size, different for each seed.
  static std::vector<uint32_t> Frame(uint32_t seed) {
    std::vector<uint32_t> frame;
    for (int i = 0; i < Width * Height; ++i) {
      frame.push_back(0xFF000000u | ((static_cast<uint32_t>(i) * 2654435761u + seed) >> 8));
    }
    return frame;
  }
};

// The client area's corner on the screen, as the X server has it.
std::optional<POINT> ClientCorner(const std::string& id) {
  std::string report;
  if (RunProgram({"xwininfo", "-id", id}, 5000, &report) != 0) return std::nullopt;
  POINT corner{};
  int found = 0;
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string absolute, upperLeft, axis;
    LONG value = 0;
    if (words >> absolute >> upperLeft >> axis >> value && absolute == "Absolute" &&
        upperLeft == "upper-left") {
      (axis == "X:" ? corner.x : corner.y) = value;
      ++found;
    }
  }
  if (found != 2) return std::nullopt;
  return corner;
}

// The pointer, put on device pixels (offsets from the client area's corner),
// reaches the program in its own pixels: at scale 2 each 2 x 2 block of the
// client area is the program pixel it shows, in GetCursorPos (which the
// mouse device reads) and in the messages' stamps; past the client area the
// positions go on evenly, on either side of its corner. The client area
// stands at an odd place (openbox's frame adds a pixel on the left), so that
// halving the screen as a whole would be a pixel off.
void CheckPointer(const char* name, int scale) {
  const std::string id = WindowIdOf(name);
  ASSERT_FALSE(id.empty()) << "the X server knows the window by its title";
  ASSERT_TRUE(AwaitWindowSize(id, scale * Width, scale * Height));
  ASSERT_EQ(RunProgram({"xdotool", "windowmove", "--sync", id, "100", "77"}, 5000), 0)
      << "xdotool windowmove";
  TakeMessagesFor(std::chrono::milliseconds(300));
  const std::optional<POINT> corner = ClientCorner(id);
  ASSERT_TRUE(corner) << "xwininfo tells where the client area is";
  ASSERT_TRUE(corner->x % 2 == 1 && corner->y % 2 == 1)
      << "the client area's corner is at " << corner->x << ", " << corner->y;

  struct Case {
    POINT device;   // from the client area's corner
    POINT atTwice;  // the program's, from the same corner, at scale 2
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}},
      {{1, 1}, {0, 0}},
      {{2, 3}, {1, 1}},
      {{501, 199}, {250, 99}},
      {{scale * Width - 1, scale * Height - 1}, {Width - 1, Height - 1}},
      {{scale * Width, scale * Height + 1}, {Width, Height}},
      {{-1, -2}, {-1, -1}},
      {{-3, -4}, {-2, -2}},
  };
  for (const Case& c : cases) {
    const POINT program = scale == 1 ? c.device : c.atTwice;
    const POINT device{corner->x + c.device.x, corner->y + c.device.y};
    const std::string where = "device pixel (" + std::to_string(c.device.x) + ", " +
                              std::to_string(c.device.y) + ") of the client area";
    ASSERT_EQ(RunProgram({"xdotool", "mousemove", "--sync", std::to_string(device.x),
                          std::to_string(device.y)},
                         5000),
              0)
        << "xdotool mousemove to " << where;
    // The window's place may still be on its way to the program.
    POINT cursor{};
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      TakeMessagesFor(std::chrono::milliseconds(50));
      ASSERT_TRUE(GetCursorPos(&cursor));
    } while ((cursor.x != corner->x + program.x || cursor.y != corner->y + program.y) &&
             std::chrono::steady_clock::now() < giveUp);
    EXPECT_EQ(cursor.x - corner->x, program.x) << "GetCursorPos for " << where;
    EXPECT_EQ(cursor.y - corner->y, program.y) << "GetCursorPos for " << where;
    // The window hears of the pointer only over its client area.
    if (c.device.x < 0 || c.device.y < 0 || c.device.x >= scale * Width ||
        c.device.y >= scale * Height) {
      continue;
    }
    ASSERT_EQ(RunProgram({"xdotool", "key", "2"}, 5000), 0) << "xdotool key 2";
    ASSERT_TRUE(AwaitMessage(WM_KEYDOWN, 0x32));
    EXPECT_EQ(Seen().back().pt.x - corner->x, program.x) << "the message's stamp for " << where;
    EXPECT_EQ(Seen().back().pt.y - corner->y, program.y) << "the message's stamp for " << where;
    ASSERT_TRUE(AwaitMessage(WM_KEYUP, 0x32));
  }
}

TEST_F(RealWindow, PointerOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_POINTER"));
  CheckPointer("REAL_POINTER", 1);
}

TEST_F(ScaledRealWindow, PointerInTheProgramsPixels) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_SCALED"));
  CheckPointer("REAL_SCALED", 2);
}

// Without a window manager, whose size hints would keep the window's size,
// another client can resize the window as it likes.
class UnmanagedRealWindow : public RealWindow {
 protected:
  UnmanagedRealWindow() { withWindowManager = false; }
};

// The window first shorter than the back buffer (frames are scaled), then,
// made the back buffer's size by another client, shown through shared
// images made anew for the new height only.
TEST_F(UnmanagedRealWindow, HeightOnlySizeChangeThroughTheSharedImages) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_HEIGHT", 200));
  const std::string id = WindowIdOf("REAL_HEIGHT");
  ASSERT_FALSE(id.empty()) << "the X server knows the window by its title";
  ASSERT_TRUE(AwaitWindowSize(id, Width, 200));
  ASSERT_NO_FATAL_FAILURE(MakeDevice());
  std::vector<uint32_t> frame;
  for (int i = 0; i < Width * Height; ++i) {
    frame.push_back(0xFF000000u | ((static_cast<uint32_t>(i) * 40503u) & 0xFFFFFFu));
  }
  const auto present = [&] {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < Height; ++y) {
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &frame[y * Width],
                  Width * 4);
    }
    backBuffer->UnlockRect();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  };
  ASSERT_NO_FATAL_FAILURE(present());
  ASSERT_EQ(RunProgram({"xdotool", "windowsize", id, std::to_string(Width), std::to_string(Height)},
                       5000),
            0)
      << "xdotool windowsize";
  ASSERT_TRUE(AwaitWindowSize(id, Width, Height));
  for (int round = 0; round < 3; ++round) ASSERT_NO_FATAL_FAILURE(present());
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), backBuffer->Pixels()))
      << "the back buffer keeps the frame";
  EXPECT_TRUE(WindowShows(id, frame.data())) << "the frame at the window's new height";
}

// The images' memory the X server has mapped (memfds handed over a local
// connection): one mapping for each image it holds.
int ServerImageMappings(pid_t server) {
  std::ifstream maps("/proc/" + std::to_string(server) + "/maps");
  int count = 0;
  std::string line;
  while (std::getline(maps, line)) count += line.find("memfd:motefield-frame") != std::string::npos;
  return count;
}

// Each change of the back buffer's size makes the two shared images anew:
// the server lets go of the old ones, and holds two at every step.
TEST_F(UnmanagedRealWindow, TheServerHoldsTwoImagesThroughSizeChanges) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_ATTACHED", 200));
  const std::string id = WindowIdOf("REAL_ATTACHED");
  ASSERT_FALSE(id.empty()) << "the X server knows the window by its title";
  ASSERT_TRUE(AwaitWindowSize(id, Width, 200));
  EXPECT_EQ(ServerImageMappings(display.ServerPid()), 2) << "the window's first images";
  direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(direct3D, nullptr);
  for (const int height : {240, 200, 240, 180, 240}) {
    ASSERT_EQ(
        RunProgram({"xdotool", "windowsize", id, std::to_string(Width), std::to_string(height)},
                   5000),
        0)
        << "xdotool windowsize";
    ASSERT_TRUE(AwaitWindowSize(id, Width, height));
    if (backBuffer) backBuffer->Release();
    if (device) device->Release();
    backBuffer = nullptr;
    device = nullptr;
    D3DPRESENT_PARAMETERS parameters =
        ProgramPresentParameters(window, Width, static_cast<UINT>(height));
    ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              D3D_OK);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    EXPECT_EQ(ServerImageMappings(display.ServerPid()), 2) << "at the height " << height;
  }
}

class ScaledUnmanagedRealWindow : public ScaledRealWindow {
 protected:
  ScaledUnmanagedRealWindow() { withWindowManager = false; }
};

// Every pixel an exact 2 x 2 block in all the window shows: each presented
// frame, the class brush painted over one, and, uncovered, the frame
// presented last, not the one composed since.
TEST_F(ScaledRealWindow, EveryPixelABlockInFramesPaintAndRepaint) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_SCALED"));
  const std::string id = WindowIdOf("REAL_SCALED");
  ASSERT_FALSE(id.empty()) << "the X server knows the window by its title";
  ASSERT_TRUE(AwaitWindowSize(id, 2 * Width, 2 * Height));
  ASSERT_NO_FATAL_FAILURE(MakeDevice());
  const std::vector<uint32_t> first = Frame(0);
  const std::vector<uint32_t> second = Frame(0x5A5A5A00u);

  ASSERT_NO_FATAL_FAILURE(Compose(first));
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(WindowShows(id, first.data(), 2)) << "the first frame";

  UpdateWindow(window);
  const std::vector<uint32_t> black(Width * Height, 0xFF000000u);
  EXPECT_TRUE(WindowShows(id, black.data(), 2)) << "painted with the class brush";
  EXPECT_TRUE(std::equal(first.begin(), first.end(), backBuffer->Pixels()))
      << "the back buffer through the paint";

  ASSERT_NO_FATAL_FAILURE(Compose(second));
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(WindowShows(id, second.data(), 2)) << "the second frame";

  ASSERT_NO_FATAL_FAILURE(Compose(first));
  ASSERT_EQ(RunProgram({"xdotool", "windowminimize", id}, 5000), 0) << "xdotool windowminimize";
  EXPECT_TRUE(AwaitMessage(WM_ACTIVATEAPP, FALSE));
  ASSERT_EQ(RunProgram({"xdotool", "windowactivate", id}, 5000), 0) << "xdotool windowactivate";
  EXPECT_TRUE(AwaitMessage(WM_ACTIVATEAPP, TRUE));
  EXPECT_TRUE(WindowShows(id, second.data(), 2)) << "uncovered, the frame presented last";
}

// Made by another client a size that is not twice the back buffer's, the
// window takes frames another way (scaled by nearest pixel); twice the back
// buffer's size again, it shows them exactly once more.
TEST_F(ScaledUnmanagedRealWindow, OtherSizeAndBackAgain) {
  ASSERT_NO_FATAL_FAILURE(ShowNewWindow("REAL_SCALED_SIZE"));
  const std::string id = WindowIdOf("REAL_SCALED_SIZE");
  ASSERT_FALSE(id.empty()) << "the X server knows the window by its title";
  ASSERT_TRUE(AwaitWindowSize(id, 2 * Width, 2 * Height));
  ASSERT_NO_FATAL_FAILURE(MakeDevice());
  const std::vector<uint32_t> frame = Frame(0);
  const auto resize = [&](int width, int height) {
    ASSERT_EQ(
        RunProgram({"xdotool", "windowsize", id, std::to_string(width), std::to_string(height)},
                   5000),
        0)
        << "xdotool windowsize";
    ASSERT_TRUE(AwaitWindowSize(id, width, height));
  };

  ASSERT_NO_FATAL_FAILURE(Compose(frame));
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_TRUE(WindowShows(id, frame.data(), 2)) << "at twice the back buffer's size";

  ASSERT_NO_FATAL_FAILURE(resize(2 * Width + 30, 2 * Height - 30));
  for (int round = 0; round < 2; ++round) {
    ASSERT_NO_FATAL_FAILURE(Compose(frame));
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }
  ASSERT_NO_FATAL_FAILURE(resize(2 * Width, 2 * Height));
  for (int round = 0; round < 3; ++round) {
    ASSERT_NO_FATAL_FAILURE(Compose(frame));
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }
  EXPECT_TRUE(std::equal(frame.begin(), frame.end(), backBuffer->Pixels()))
      << "the back buffer keeps the frame";
  EXPECT_TRUE(WindowShows(id, frame.data(), 2)) << "at twice the back buffer's size again";
}

}  // namespace
