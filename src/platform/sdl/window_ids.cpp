/*
 * Goes through the live windows and returns the first with that id.
 */
#include "sdl/window_ids.h"

#include "common/window_registry.h"
#include "sdl/window_record.h"

WindowRecord* WindowOfSdlId(uint32_t id) {
  for (WindowRecord* record : LiveWindows()) {
    if (record->sdlId == id) return record;
  }
  return nullptr;
}
