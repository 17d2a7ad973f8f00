// The Direct3D object, the device and its back buffer, on the offscreen
// driver.
#include <gtest/gtest.h>

#include "device_setup.h"
#include "headless_window.h"
#include "platform/d3dx_font.h"
#include "platform/direct3d9.h"

namespace {

// Drives the Direct3D layer through its public calls: creating a device, reaching and locking its
// back buffer, clearing, presenting and releasing. The fixtures build on each other. Direct3D owns
// up to three references and creates devices from the program's parameters at 64 by 48, and
// PresentedFrame adds a known pattern that has already been presented once. Refusals are checked
// as negative HRESULTs, mostly with the out pointer left null, and one-shot seam failures stand in
// for errors the driver would not give on demand.
D3DPRESENT_PARAMETERS ProgramParameters(HWND window) {
  return ProgramPresentParameters(window, 64, 48);
}

// Holds one reference to each object a test creates, and TearDown gives back those whose pointers
// are not null. A test that releases an object itself must therefore also null the member, or it
// would be released twice.
class Direct3D : public HeadlessWindow {
 protected:
  void SetUp() override {
    HeadlessWindow::SetUp();
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
  }
  void TearDown() override {
    if (backBuffer) backBuffer->Release();
    if (device) device->Release();
    if (direct3D) direct3D->Release();
    HeadlessWindow::TearDown();
  }

  // Takes the parameters by value, so whatever CreateDevice writes back into them is lost to the
  // caller. A test that wants to see the adjusted values has to call CreateDevice directly. A null
  // focus stands for the fixture's window.
  HRESULT Create(D3DPRESENT_PARAMETERS parameters, HWND focus = nullptr, UINT adapter = 0,
                 D3DDEVTYPE type = D3DDEVTYPE_HAL,
                 DWORD behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING) {
    return direct3D->CreateDevice(adapter, type, focus ? focus : window, behaviour, &parameters,
                                  &device);
  }

  // Call this at most once in a test: a second call would overwrite both pointers, and TearDown
  // could no longer release the first pair.
  void CreateWithBackBuffer() {
    ASSERT_EQ(Create(ProgramParameters(window)), D3D_OK);
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  }

  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
};

TEST_F(Direct3D, OnlyVersion32AndNotWhenTheSeamSaysSo) {
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  // The count of 1 makes the next call fail, even though it passes the version that SetUp
  // succeeded with.
  SeamFail(FailurePoint::Direct3DCreate9, 1);
  EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

TEST_F(Direct3D, DeviceWithTheProgramsParametersHasALockableBackBuffer) {
  CreateWithBackBuffer();
  EXPECT_EQ(backBuffer->Width(), 64u);
  EXPECT_EQ(backBuffer->Height(), 48u);
  EXPECT_EQ(backBuffer->Format(), D3DFMT_A8R8G8B8);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  // 64 pixels of 4 bytes give a pitch of 256 with no padding between rows. The other tests rely on
  // this when they index the pixels as one flat run of 64 * 48 = 3072 words.
  EXPECT_EQ(locked.Pitch, 64 * 4);
  EXPECT_EQ(locked.pBits, backBuffer->Pixels());
  EXPECT_EQ(backBuffer->UnlockRect(), D3D_OK);
}

// One way to spoil parameters that are otherwise accepted. The lambdas capture nothing, so they
// convert to a plain function pointer.
struct RefusedCase {
  const char* what;
  void (*change)(D3DPRESENT_PARAMETERS&);
};

TEST_F(Direct3D, RefusesWhatItCannotHonour) {
  const RefusedCase cases[] = {
      {"16-bit back buffer", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_R5G6B5; }},
      {"unknown format full-screen",
       [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_UNKNOWN, p.Windowed = FALSE; }},
      {"depth format other than D16",
       [](D3DPRESENT_PARAMETERS& p) { p.AutoDepthStencilFormat = D3DFMT_A8R8G8B8; }},
      {"two back buffers", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferCount = 2; }},
      {"multisampling",
       [](D3DPRESENT_PARAMETERS& p) { p.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(4); }},
      {"unknown swap effect",
       [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = static_cast<D3DSWAPEFFECT>(9); }},
      {"refresh rate in a window",
       [](D3DPRESENT_PARAMETERS& p) { p.FullScreen_RefreshRateInHz = 60; }},
      {"size 0 full-screen",
       [](D3DPRESENT_PARAMETERS& p) { p.BackBufferWidth = 0, p.Windowed = FALSE; }},
      {"presentation interval 7", [](D3DPRESENT_PARAMETERS& p) { p.PresentationInterval = 7; }},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from fresh parameters, so a refusal can come only from its own change and
    // not from one left over from an earlier case.
    D3DPRESENT_PARAMETERS parameters = ProgramParameters(window);
    c.change(parameters);
    EXPECT_LT(Create(parameters), 0);
    EXPECT_EQ(device, nullptr);
  }
}

TEST_F(Direct3D, RefusesAdapterTypeWindowAndPointers) {
  const D3DPRESENT_PARAMETERS parameters = ProgramParameters(window);
  EXPECT_LT(Create(parameters, nullptr, 1), 0);
  EXPECT_LT(Create(parameters, nullptr, 0, D3DDEVTYPE_REF), 0);
  EXPECT_LT(Create(parameters, nullptr, 0, D3DDEVTYPE_HAL, 0), 0) << "no vertex processing";
  EXPECT_LT(Create(parameters, nullptr, 0, D3DDEVTYPE_HAL,
                   D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING),
            0);
  // CreateDevice wants parameters it may write to, hence the copy. The helper always passes both
  // pointers, so the null ones need direct calls.
  D3DPRESENT_PARAMETERS copy = parameters;
  EXPECT_LT(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &copy, nullptr),
            0);
  EXPECT_LT(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   nullptr, &device),
            0);
  HWND gone = CreateWindowExA(0, "HEADLESS_TEST", "gone", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                              nullptr);
  DestroyWindow(gone);
  D3DPRESENT_PARAMETERS forGone = parameters;
  // With no device window named, the device falls back on the focus window, which leaves the
  // destroyed handle as the one window on offer.
  forGone.hDeviceWindow = nullptr;
  EXPECT_LT(Create(forGone, gone), 0) << "a destroyed focus window";
  EXPECT_EQ(device, nullptr);
  SeamFail(FailurePoint::CreateDevice, 1);
  EXPECT_LT(Create(parameters), 0);
  EXPECT_EQ(device, nullptr);
}

TEST_F(Direct3D, WindowedZeroSizeAndUnknownFormatTakeTheWindowsOwn) {
  D3DPRESENT_PARAMETERS parameters = ProgramParameters(window);
  parameters.BackBufferWidth = 0;
  parameters.BackBufferHeight = 0;
  parameters.BackBufferFormat = D3DFMT_UNKNOWN;
  // Called without the helper so that the values written back can be read: the size becomes the
  // client area's 64 by 48, and the unknown format becomes X8R8G8B8.
  ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &parameters, &device),
            D3D_OK);
  EXPECT_EQ(parameters.BackBufferWidth, 64u);
  EXPECT_EQ(parameters.BackBufferHeight, 48u);
  EXPECT_EQ(parameters.BackBufferFormat, D3DFMT_X8R8G8B8);
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  EXPECT_EQ(backBuffer->Format(), D3DFMT_X8R8G8B8);
}

TEST_F(Direct3D, FullScreenDeviceHasTheRequestedBackBufferAndPresents) {
  D3DPRESENT_PARAMETERS parameters = ProgramParameters(window);
  parameters.Windowed = FALSE;
  ASSERT_EQ(Create(parameters), D3D_OK);
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  EXPECT_EQ(backBuffer->Width(), 64u);
  ShowWindow(window, SW_SHOW);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(Direct3D, WithoutTheLockableFlagTheBackBufferCannotBeLocked) {
  D3DPRESENT_PARAMETERS parameters = ProgramParameters(window);
  parameters.Flags = 0;
  ASSERT_EQ(Create(parameters), D3D_OK);
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  D3DLOCKED_RECT locked{};
  EXPECT_LT(backBuffer->LockRect(&locked, nullptr, 0), 0);
}

TEST_F(Direct3D, OnlyBackBufferZeroOfSwapChainZero) {
  ASSERT_EQ(Create(ProgramParameters(window)), D3D_OK);
  // A non-null starting value, never dereferenced, shows that a refused call sets the out pointer
  // to null and does not merely leave it alone. It is set again before the second call for the
  // same reason.
  IDirect3DSurface9* surface = reinterpret_cast<IDirect3DSurface9*>(this);
  EXPECT_LT(device->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, &surface), 0);
  EXPECT_EQ(surface, nullptr);
  surface = reinterpret_cast<IDirect3DSurface9*>(this);
  EXPECT_LT(device->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, &surface), 0);
  EXPECT_EQ(surface, nullptr);
  SeamFail(FailurePoint::GetBackBuffer, 1);
  EXPECT_LT(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), 0);
  EXPECT_EQ(backBuffer, nullptr);
}

TEST_F(Direct3D, ClearFillsTheWholeBackBufferAndNotWhileLocked) {
  CreateWithBackBuffer();
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0),
            D3D_OK);
  for (UINT i = 0; i < 64 * 48; ++i) ASSERT_EQ(backBuffer->Pixels()[i], 0xFF000000u) << i;
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456u, 1.0f, 0), D3D_OK);
  EXPECT_EQ(backBuffer->Pixels()[0], 0xFF123456u);
  EXPECT_EQ(backBuffer->Pixels()[64 * 48 - 1], 0xFF123456u);
  // Depth runs from 0 to 1, so 2.0 is refused even though the target is not being cleared.
  EXPECT_LT(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 2.0f, 0), 0) << "depth beyond 1";
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  EXPECT_LT(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), 0);
  // The refused clear must not have written anything, so the colour of the last successful one is
  // still there.
  EXPECT_EQ(backBuffer->Pixels()[0], 0xFF123456u);
  backBuffer->UnlockRect();
}

TEST_F(Direct3D, ClearOfARectangleLeavesTheRest) {
  CreateWithBackBuffer();
  // The right and bottom edges are exclusive, so this covers columns 0 and 1 of row 0. Index 2 is
  // the next pixel to the right and index 64 the first of row 1; both keep the zero a new back
  // buffer starts with.
  const D3DRECT corner{0, 0, 2, 1};
  EXPECT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), D3D_OK);
  EXPECT_EQ(backBuffer->Pixels()[0], 0xFFFFFFFFu);
  EXPECT_EQ(backBuffer->Pixels()[1], 0xFFFFFFFFu);
  EXPECT_EQ(backBuffer->Pixels()[2], 0u);
  EXPECT_EQ(backBuffer->Pixels()[64], 0u);
}

TEST_F(Direct3D, PresentFailsWhileLockedAndLeavesTheBackBufferAlone) {
  CreateWithBackBuffer();
  ShowWindow(window, SW_SHOW);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  // Every pixel gets its own value, from 0xFF000000 to 0xFF000BFF, so a frame that came back
  // shifted or with rows swapped would show as well as one that was lost.
  for (int i = 0; i < 64 * 48; ++i) static_cast<uint32_t*>(locked.pBits)[i] = 0xFF000000u | i;
  EXPECT_LT(device->Present(nullptr, nullptr, nullptr, nullptr), 0);
  backBuffer->UnlockRect();
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  for (int i = 0; i < 64 * 48; ++i) ASSERT_EQ(backBuffer->Pixels()[i], 0xFF000000u | i);
  const RECT part{0, 0, 8, 8};
  EXPECT_LT(device->Present(&part, nullptr, nullptr, nullptr), 0);
  // The armed failure is used up by one call, so the present after it succeeds and shows that the
  // device is still usable.
  SeamFail(FailurePoint::Present, 1);
  EXPECT_LT(device->Present(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(Direct3D, PresentAfterTheWindowIsGoneFails) {
  CreateWithBackBuffer();
  DestroyWindow(window);
  EXPECT_LT(device->Present(nullptr, nullptr, nullptr, nullptr), 0);
}

// Presenting may move the back buffer's pixels into the window's surface and
// back out again; whatever happens to the window, the frame stays as written.
class PresentedFrame : public Direct3D {
 protected:
  // The product wraps at 32 bits. Because the multiplier is odd, its low 24 bits differ for every
  // index used here, and the top byte is forced to 0xFF. Index 0 gives 0xFF000000 and index 1
  // gives 0xFF3779B1.
  static uint32_t Pattern(int i) { return 0xFF000000u | static_cast<uint32_t>(i * 2654435761u); }

  void WritePattern(IDirect3DSurface9* surface) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int i = 0; i < 64 * 48; ++i) static_cast<uint32_t*>(locked.pBits)[i] = Pattern(i);
    ASSERT_EQ(surface->UnlockRect(), D3D_OK);
  }

  // Counts the pixels that still match the pattern, so a failed check tells how much of the frame
  // was lost. An intact frame gives 3072.
  static int Unchanged(const IDirect3DSurface9* surface) {
    int same = 0;
    for (int i = 0; i < 64 * 48; ++i) same += surface->Pixels()[i] == Pattern(i);
    return same;
  }

  // The window is shown and the pattern presented before the test body runs, so each test starts
  // from a frame that has already been through a present.
  void SetUp() override {
    Direct3D::SetUp();
    ShowWindow(window, SW_SHOW);
    CreateWithBackBuffer();
    WritePattern(backBuffer);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(Unchanged(backBuffer), 64 * 48);
  }
};

TEST_F(PresentedFrame, StaysThroughRepeatedPresentsAndPaintingTheWindow) {
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
  UpdateWindow(window);  // paints the class brush, black, into the client area
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
  // Keeping the old frame is not enough: the buffer must also still take new pixels after the
  // presents and the paint.
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(backBuffer->Pixels()[64 * 48 - 1], 0xFF0000FFu);
}

TEST_F(PresentedFrame, OutlivesTheWindow) {
  DestroyWindow(window);
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
  EXPECT_EQ(backBuffer->Pixels()[64 * 48 - 1], 0xFF0000FFu);
}

TEST_F(PresentedFrame, OutlivesTheDevice) {
  device->Release();
  // The device's reference is gone, so the member is nulled for TearDown. The fixture's own
  // reference keeps the surface readable and lockable.
  device = nullptr;
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
  UpdateWindow(window);
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
  WritePattern(backBuffer);
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
}

// A second, full-screen device on the same window changes the window's size,
// and with it the window surface, under the first device's back buffer.
TEST_F(PresentedFrame, StaysWhenTheWindowChangesSize) {
  D3DPRESENT_PARAMETERS parameters = ProgramParameters(window);
  parameters.Windowed = FALSE;
  // TearDown knows nothing of this second device, so the test releases it itself, and then checks
  // the first device once more.
  IDirect3DDevice9* fullScreen = nullptr;
  ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &parameters, &fullScreen),
            D3D_OK);
  Drain();
  EXPECT_EQ(fullScreen->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
  WritePattern(backBuffer);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
  fullScreen->Release();
  Drain();
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(Unchanged(backBuffer), 64 * 48);
}

TEST_F(Direct3D, SeamFailsLockRect) {
  CreateWithBackBuffer();
  SeamFail(FailurePoint::LockRect, 1);
  D3DLOCKED_RECT locked{};
  EXPECT_LT(backBuffer->LockRect(&locked, nullptr, 0), 0);
  // A failed lock must not leave the surface marked as locked, or the next lock, clear or present
  // would be refused.
  EXPECT_FALSE(backBuffer->IsLocked());
  EXPECT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  backBuffer->UnlockRect();
}

TEST_F(Direct3D, ProgramsReleaseOrderFreesEverythingAndIsJournaled) {
  CreateWithBackBuffer();
  ID3DXFont* font = nullptr;
  ASSERT_EQ(D3DXCreateFontA(device, -12, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial", &font),
            D3D_OK);
  // Empties the journal, so that the comparison below sees just the four releases, in order.
  SeamClear();
  EXPECT_EQ(font->Release(), 0u);
  // Release returns the references that remain. GetBackBuffer added one for the caller, and the
  // device's own goes when the device does.
  EXPECT_EQ(backBuffer->Release(), 1u) << "the device still holds its back buffer";
  EXPECT_EQ(device->Release(), 0u);
  EXPECT_EQ(direct3D->Release(), 0u);
  backBuffer = nullptr;
  device = nullptr;
  direct3D = nullptr;
  EXPECT_EQ(SeamJournal(), (std::vector<std::string>{"Release font", "Release back buffer",
                                                     "Release device", "Release Direct3D"}));
}

TEST_F(Direct3D, ObjectsLiveUntilTheirLastHolderWhateverTheOrder) {
  CreateWithBackBuffer();
  EXPECT_EQ(direct3D->Release(), 1u) << "the device holds the Direct3D object";
  direct3D = nullptr;
  // The count is the device's own, so it reaches 0 although the back buffer is still held. Locking
  // and writing afterwards shows that the pixels outlive the device, and TearDown drops the last
  // reference.
  EXPECT_EQ(device->Release(), 0u) << "the program's back-buffer reference remains";
  device = nullptr;
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, 0), D3D_OK);
  static_cast<uint32_t*>(locked.pBits)[0] = 1;
  backBuffer->UnlockRect();
}

}  // namespace
