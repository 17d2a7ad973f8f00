/*
 * Makes the font from the context's device, which must already exist, and releases it at exit.
 */
#include "device/text_font.h"

#include "device/show_error.h"

void TextFont::CreateTextFont(GraphicsContext* context) {
  graphics = context;
  // A negative height measures the characters themselves, not the line cell.
  if (FAILED(D3DXCreateFontA(graphics->device, -12, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             "Arial", &font))) {
    ShowError("Error Couldnt create font");
  }
  textColor = 0xFFFF0000;
}

void TextFont::ReleaseFont() {
  if (font != nullptr) font->Release();
}
