#include "common/message_box_child.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<bool> boxUp{false};
std::atomic<bool> takenDown{false};
std::atomic<pid_t> child{0};
pid_t parent = 0;
// The child writes its process id here as it starts.
int childPipe[2] = {-1, -1};

void ClosePipe() {
  for (int& end : childPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

void AfterForkInParent() {
  if (!boxUp.load()) return;
  // Without its own copy of the writing end, a child that dies before it
  // writes gives an end of file instead of a wait forever.
  close(childPipe[1]);
  childPipe[1] = -1;
  pid_t pid = 0;
  if (read(childPipe[0], &pid, sizeof pid) != sizeof pid) return;
  child.store(pid);
  // A signal that came while the child was being made takes it down now.
  if (takenDown.load()) kill(pid, SIGKILL);
}

void AfterForkInChild() {
  if (!boxUp.load()) return;
  boxUp.store(false);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  // Ctrl+C reaches the whole process group: the box goes at once.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  const pid_t self = getpid();
  [[maybe_unused]] const ssize_t written = write(childPipe[1], &self, sizeof self);
}

}  // namespace

void BeginBoxChild() {
  static const bool registered = pthread_atfork(nullptr, AfterForkInParent, AfterForkInChild) == 0;
  if (!registered || pipe2(childPipe, O_CLOEXEC) != 0) return;
  parent = getpid();
  child.store(0);
  takenDown.store(false);
  boxUp.store(true);
}

bool EndBoxChild() {
  boxUp.store(false);
  child.store(0);
  ClosePipe();
  return takenDown.exchange(false);
}

bool TakeDownBox() {
  if (!boxUp.load()) return false;
  takenDown.store(true);
  const pid_t pid = child.load();
  if (pid > 0) kill(pid, SIGKILL);
  return true;
}
