/*
 * Checks the handle against the registry of live windows before following it to its class's
 * procedure.
 */
#include "common/window_procedure.h"

#include "common/window_class.h"
#include "common/window_record.h"
#include "common/window_registry.h"

WNDPROC WindowProcedure(HWND window) {
  const WindowRecord* record = LiveWindow(window);
  return record != nullptr ? record->windowClass->procedure : nullptr;
}
