// Which live window an SDL event is for.
#pragma once

#include <cstdint>

struct WindowRecord;

// Event intake and the presenter: the live window SDL knows by `id`, or null.
WindowRecord* WindowOfSdlId(uint32_t id);
