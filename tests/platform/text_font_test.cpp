// The font: found through fontconfig, opened with FreeType.
#include <gtest/gtest.h>

#include "headless_window.h"
#include "platform/d3dx_font.h"

namespace {

// Gives each test a fresh Direct3D 9 device on the headless window. Tests open fonts through
// Create and check results, out pointers and the counts Release returns.
class TextFont : public HeadlessWindow {
 protected:
  void SetUp() override {
    HeadlessWindow::SetUp();
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    parameters.Windowed = TRUE;
    ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                     &parameters, &device),
              D3D_OK);
  }
  void TearDown() override {
    // Null when SetUp stopped early or a test gave up its own reference. The device goes before
    // the window it was created on.
    if (device) device->Release();
    if (direct3D) direct3D->Release();
    HeadlessWindow::TearDown();
  }

  HRESULT Create(IDirect3DDevice9* on, INT height, const char* face, ID3DXFont** font) {
    return D3DXCreateFontA(on, height, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face, font);
  }

  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
};

TEST_F(TextFont, BoldArialOfTheProgramOpensAndCloses) {
  ID3DXFont* font = nullptr;
  ASSERT_EQ(Create(device, -12, "Arial", &font), D3D_OK);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Release(), 0u);
  EXPECT_EQ(SeamJournal(), (std::vector<std::string>{"Release font"}));
}

TEST_F(TextFont, CellHeightsOpenToo) {
  ID3DXFont* font = nullptr;
  // A positive height asks for the cell height, leading included; the negative ones elsewhere ask
  // for the character height.
  ASSERT_EQ(Create(device, 16, "Liberation Sans", &font), D3D_OK);
  font->Release();
}

TEST_F(TextFont, FailuresLeaveTheOutPointerNull) {
  // A non-null filler that is never dereferenced, so a null afterwards proves the failed call
  // cleared it.
  ID3DXFont* font = reinterpret_cast<ID3DXFont*>(this);
  EXPECT_LT(Create(nullptr, -12, "Arial", &font), 0);
  EXPECT_EQ(font, nullptr);
  font = reinterpret_cast<ID3DXFont*>(this);
  EXPECT_LT(Create(device, -12, "", &font), 0);
  EXPECT_EQ(font, nullptr);
  font = reinterpret_cast<ID3DXFont*>(this);
  EXPECT_LT(Create(device, -12, nullptr, &font), 0);
  EXPECT_EQ(font, nullptr);
  EXPECT_LT(Create(device, -12, "Arial", nullptr), 0);
  // The next call repeats arguments that succeed in the first test, so its failure comes from
  // here.
  SeamFail(FailurePoint::D3DXCreateFontA, 1);
  font = reinterpret_cast<ID3DXFont*>(this);
  EXPECT_LT(Create(device, -12, "Arial", &font), 0);
  EXPECT_EQ(font, nullptr);
}

TEST_F(TextFont, TheFontHoldsItsDevice) {
  ID3DXFont* font = nullptr;
  ASSERT_EQ(Create(device, -12, "Arial", &font), D3D_OK);
  // One reference remains after the test's own is dropped: the font's.
  EXPECT_EQ(device->Release(), 1u);
  // Keeps TearDown from releasing the same reference twice.
  device = nullptr;
  EXPECT_EQ(font->Release(), 0u);
}

}  // namespace
