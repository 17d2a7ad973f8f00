/*
 * Forks children and holds each one's pid until it is reaped. Running polls waitpid; once the
 * child has ended it stores the result in end and sets pid to -1, after which Send does nothing
 * and Wait returns the stored end. Wait loops on Running, and Stop, the destructor and move
 * assignment rely on Wait. RunProgram puts Start, ReadAll and Wait under one deadline.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll would take a negative timeout as no limit at all.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// In the child, before anything else runs: it dies with the test process,
// and its streams are the ones asked for.
void SetUpChild(const ChildStreams& streams) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int null = open("/dev/null", O_RDWR);
  dup2(streams.input >= 0 ? streams.input : null, STDIN_FILENO);
  dup2(streams.output >= 0 ? streams.output : null, STDOUT_FILENO);
  dup2(streams.error >= 0 ? streams.error : null, STDERR_FILENO);
  // This also closes the originals of the streams duplicated above. A pipe's write end left open
  // here would keep its reader from seeing end of file.
  for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
    if (fd != streams.keep) close(fd);
  }
}

}  // namespace

int ChildEnd::ExitCode() const {
  // kLost is tested first because it is not a status the macros can decode. A child that exits
  // with 3 gives 3; one killed at Wait's bound gives -1 here and 0 from Signal.
  return !timedOut && status != kLost && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ChildEnd::Signal() const {
  return !timedOut && status != kLost && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

ChildProcess ChildProcess::Start(const std::vector<std::string>& arguments,
                                 const ChildStreams& streams) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    SetUpChild(streams);
    // An ignored signal stays ignored across exec, and a child that ignored SIGTERM would make
    // Stop wait its full two seconds.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit keeps the forked copy from running the test process's
    // exit handlers.
    _exit(127);
  }
  return ChildProcess(pid);
}

ChildProcess ChildProcess::Fork(const std::function<int()>& body, const ChildStreams& streams) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Only the streams asked for are replaced: the body may use any
    // descriptor it inherited.
    if (streams.input >= 0) dup2(streams.input, STDIN_FILENO);
    if (streams.output >= 0) dup2(streams.output, STDOUT_FILENO);
    if (streams.error >= 0) dup2(streams.error, STDERR_FILENO);
    std::exit(body());
  }
  return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid(other.pid), end(other.end) {
  // The moved-from object no longer owns the child, so its destructor will not kill it.
  other.pid = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    if (pid > 0) Wait(0);
    pid = other.pid;
    end = other.end;
    other.pid = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  if (pid > 0) Wait(0);
}

bool ChildProcess::Running() {
  if (pid <= 0) return false;
  int status = 0;
  const pid_t ended = waitpid(pid, &status, WNOHANG);
  if (ended == 0) return true;
  end = {false, ended == pid ? status : ChildEnd::kLost};
  pid = -1;
  return false;
}

void ChildProcess::Send(int signal) const {
  if (pid > 0) kill(pid, signal);
}

ChildEnd ChildProcess::Wait(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running()) {
    // Tested after Running, so even Wait(0) reports the real status of a child that has already
    // ended.
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
      end = {true, 0};
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return end;
}

ChildEnd ChildProcess::Stop() {
  Send(SIGTERM);
  return Wait(2000);
}

bool ReadAll(int fd, int timeoutMs, std::string* text) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buffer[4096];
  for (;;) {
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, left) <= 0) continue;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return true;
    text->append(buffer, static_cast<std::size_t>(got));
  }
}

int RunProgram(const std::vector<std::string>& arguments, int timeoutMs, std::string* output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  ChildStreams streams;
  streams.output = pipeFds[1];
  ChildProcess child = ChildProcess::Start(arguments, streams);
  // While this copy of the write end stayed open, ReadAll could not reach end of file.
  close(pipeFds[1]);
  std::string text;
  ReadAll(pipeFds[0], timeoutMs, &text);
  close(pipeFds[0]);
  if (output) *output = text;
  // Wait gets what reading left over: 300 of 1000 ms spent leaves about 700, and none left kills a
  // child still running.
  return child.Wait(MillisecondsLeft(deadline)).ExitCode();
}
