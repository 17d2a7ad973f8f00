// Child processes for tests: a program started as a user would start it, or
// a part of a test run in a forked copy of the test process. Every child
// dies with the test process, and every wait for one is bounded.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Where a child's standard streams go: a descriptor of the test process,
// or -1 for /dev/null. `keep` is one more descriptor the child keeps open
// under its own number (Xvfb's -displayfd); every other one is closed.
struct ChildStreams {
  int input = -1;
  int output = -1;
  int error = -1;
  int keep = -1;
};

// How a child ended.
struct ChildEnd {
  static constexpr int kLost = -1;  // status of a child that could not be waited for
  bool timedOut = false;            // it ran past its bound and was killed
  int status = 0;                   // as from waitpid, when it did not time out
  // The exit code, or -1 when the child was killed or timed out.
  int ExitCode() const;
  // The signal that ended it, or 0.
  int Signal() const;
};

class ChildProcess {
 public:
  // Runs `arguments[0]` (looked up in PATH) with SIGINT and SIGTERM at their
  // default handling.
  static ChildProcess Start(const std::vector<std::string>& arguments,
                            const ChildStreams& streams = {});
  // Forks; the child runs `body` and passes its result to exit, so that exit
  // handlers and static destructors run as at the end of a program.
  static ChildProcess Fork(const std::function<int()>& body, const ChildStreams& streams = {});

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child still running is killed.
  ~ChildProcess();

  pid_t Pid() const { return pid; }
  bool Running();
  void Send(int signal) const;
  // Waits at most timeoutMs; a child still running then is killed.
  ChildEnd Wait(int timeoutMs);
  // SIGTERM, then SIGKILL after two seconds.
  ChildEnd Stop();

 private:
  explicit ChildProcess(pid_t pid) : pid(pid) {}
  pid_t pid = -1;
  ChildEnd end;
};

// Runs a program to its end (killed after timeoutMs) and gives its exit code
// (-1 when it did not end normally) and what it wrote to stdout.
int RunProgram(const std::vector<std::string>& arguments, int timeoutMs,
               std::string* output = nullptr);

// Reads `fd` to its end, for at most timeoutMs; false when time ran out.
bool ReadAll(int fd, int timeoutMs, std::string* text);
