// The text font made at start-up and kept until exit; nothing draws with it.
#pragma once

#include "device/graphics_context.h"
#include "platform/d3dx_font.h"

struct TextFont {
  GraphicsContext* graphics;  // the context whose device made the font; not owning
  ID3DXFont* font = nullptr;  // owning; null before creation and after a failed one
  D3DCOLOR textColor;

  // A bold 12-pixel Arial for the context's device. A failure is shown and
  // set-up goes on.
  void CreateTextFont(GraphicsContext* context);
  // Exit: releases the font if there is one. It must go before the device
  // that made it.
  void ReleaseFont();
};
