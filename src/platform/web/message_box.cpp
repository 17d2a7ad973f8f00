// Error boxes: a modal dialog in the page, which the program waits behind
// until the user closes it.
#include <string>

#include "common/seam_state.h"
#include "platform/windows_services.h"
#include "web/page.h"

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "Error";
  SeamRecord(std::string("MessageBox ") + caption + ": " + text);
  if (SeamMessageBoxesCaptured()) return IDOK;
  PageShowBox(caption, text);
  return IDOK;
}
