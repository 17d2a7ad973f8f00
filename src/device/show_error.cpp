/*
 * Formats into a fixed stack buffer, which vsnprintf never overruns, then blocks the caller until
 * the box closes.
 */
#include "device/show_error.h"

#include <cstdarg>
#include <cstdio>

#include "platform/windows_services.h"

void ShowError(const char* format, ...) {
  char text[5000];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  MessageBoxA(GetForegroundWindow(), text, "Error !", MB_OK | MB_ICONERROR);
}
