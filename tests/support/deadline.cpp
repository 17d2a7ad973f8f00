/*
 * A watcher thread sleeps on the condition variable until the destructor sets done or time runs
 * out, which ends the process.
 */
#include "deadline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

Deadline::Deadline(int timeoutMs, std::string waitingFor)
    : watcher([this, timeoutMs, what = std::move(waitingFor)] {
        std::unique_lock<std::mutex> lock(mutex);
        if (finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done; }))
          return;
        std::fprintf(stderr, "FAIL: gave up after %d ms waiting for %s\n", timeoutMs, what.c_str());
        std::fflush(stderr);
        // _Exit skips exit handlers and static destructors, which might block on the stuck step.
        std::_Exit(1);
      }) {}

Deadline::~Deadline() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  finished.notify_one();
  watcher.join();
}
