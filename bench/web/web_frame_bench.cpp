// RenderFrame at each level inside the browser, on the schedule the desktop
// benchmark keeps, so that tools/bench --web can set each level's median
// against the desktop's from the same run. Prints one line per level,
// "RenderFrame LEVEL MILLISECONDS" (the median frame), then "done".
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame_schedule.h"
#include "platform/windows_services.h"
#include "render/render_frame.h"
#include "sim/millisecond_clock.h"

int main() {
  // Level 4 reads the clock as the page's program does: the platform's clock,
  // told where each pass begins and ends.
  millisecondClock = timeGetTime;
  clockPassMarks = {BeginClockPass, EndClockPass};
  MemoryFrame memory;
  for (const int level : {0, 1, 2, 3, 4, 9}) {
    StartField(level);
    std::vector<double> frameMilliseconds;
    for (int frame = 0; frame < kFramesTimed; ++frame) {
      KeepSchedule(frame, level);
      memory.Clear();
      const double start = emscripten_get_now();
      RenderFrame(nullptr);
      frameMilliseconds.push_back(emscripten_get_now() - start);
    }
    std::nth_element(frameMilliseconds.begin(),
                     frameMilliseconds.begin() + frameMilliseconds.size() / 2,
                     frameMilliseconds.end());
    std::printf("RenderFrame %d %.4f\n", level, frameMilliseconds[frameMilliseconds.size() / 2]);
    std::fflush(stdout);
  }
  std::printf("done\n");
  return 0;
}
