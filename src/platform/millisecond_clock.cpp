// The millisecond clock. CLOCK_MONOTONIC is read through the vDSO without a
// system call, which matters because level 4 reads the clock once per
// particle.
#include <time.h>

#include "platform/windows_services.h"

DWORD timeGetTime() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Unsigned arithmetic: the count wraps at 32 bits like the original's.
  return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                            static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}
