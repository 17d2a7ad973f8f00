// A bound on a step that could wait without end (a call into the window
// system, a child that never answers): when the step has not finished in
// time the test process ends with exit status 1 and names what it waited
// for, instead of hanging until CTest's timeout says nothing.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class Deadline {
 public:
  // From now, the step `waitingFor` ("the window to be mapped") has
  // `timeoutMs` to finish, that is, for this object to go out of scope.
  Deadline(int timeoutMs, std::string waitingFor);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread watcher;
};
