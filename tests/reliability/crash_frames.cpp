// Preloaded into the program by the out-of-memory case (LD_PRELOAD): when
// the process ends by a fatal signal, the stack's frames, one a line naming
// its module, go to the file CRASH_FRAMES_FILE names, and the signal then
// ends the process as before (the exit status is unchanged). The file is
// opened, and the unwinder loaded, at load time: once memory has run out
// neither may be possible. Only the process that loaded it reports (not a
// fork of it, nor what it runs).
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace {

int output = -1;
pid_t reporter = 0;

void Report(int signal) {
  if (getpid() == reporter) {
    void* frames[128];
    backtrace_symbols_fd(frames, backtrace(frames, 128), output);
  }
  // SA_RESETHAND restored the default action: the signal, raised again on
  // return, ends the process.
  std::raise(signal);
}

__attribute__((constructor)) void Install() {
  const char* path = std::getenv("CRASH_FRAMES_FILE");
  if (path == nullptr) return;
  output = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  unsetenv("CRASH_FRAMES_FILE");
  unsetenv("LD_PRELOAD");
  if (output < 0) return;
  reporter = getpid();
  void* first[1];
  backtrace(first, 1);
  struct sigaction action {};
  action.sa_handler = Report;
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    sigaction(signal, &action, nullptr);
}

}  // namespace
