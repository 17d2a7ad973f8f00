// Starting Xvfb and openbox, and running xdotool and friends, for the
// real-window test.
#include "x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

pid_t xServer = -1;
pid_t windowManager = -1;
// What the window manager says on stderr, for the reason it did not come up.
FILE* managerErrors = nullptr;

// The child dies with the test process; its stdout goes to `outputFd` and
// its stderr to `errorFd` (or nowhere).
pid_t Spawn(const std::vector<std::string>& arguments, int outputFd, int keepFd = -1,
            int errorFd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(outputFd >= 0 ? outputFd : null, 1);
  dup2(errorFd >= 0 ? errorFd : null, 2);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepFd) close(fd);
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  execvp(argv[0], argv.data());
  _exit(127);
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (WaitProgram(pid, 2000) == -2) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid = -1;
}

bool Running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// The manager names itself on the root window before it manages windows,
// and one that gets a window to map in between may never map it. It counts
// as up once a probe window shows in its list of managed windows; while it
// does not, the probe is mapped again. Empty when it is up, else what did
// not happen within 30 s.
std::string AwaitWindowManager() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto late = [&] { return std::chrono::steady_clock::now() > deadline; };
  while (RunProgram({"wmctrl", "-m"}, 2000) != 0) {
    if (!Running(windowManager)) {
      windowManager = -1;
      return "openbox ended before it named itself";
    }
    if (late()) return "openbox did not name itself on the root window (wmctrl -m) within 30 s";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string title = "probe " + std::to_string(getpid());
  pid_t probe = Spawn({"xmessage", "-title", title, "probe"}, -1);
  std::string id;
  std::string reason;
  for (int round = 1; reason.empty(); ++round) {
    if (id.empty() &&
        RunProgram({"xdotool", "search", "--name", "^" + title + "$"}, 2000, &id) == 0) {
      id = id.substr(0, id.find('\n'));
    }
    std::string windows;
    if (!id.empty() && RunProgram({"wmctrl", "-l"}, 2000, &windows) == 0 &&
        windows.find(" " + title + "\n") != std::string::npos) {
      break;
    }
    if (late()) {
      reason = id.empty() ? "the probe window (xmessage) did not appear within 30 s"
                          : "openbox did not manage the probe window within 30 s";
    } else if (!id.empty() && round % 10 == 0) {
      RunProgram({"xdotool", "windowmap", id}, 2000);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Stop(probe);
  return reason;
}

}  // namespace

int WaitProgram(pid_t pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

pid_t StartProgram(const std::vector<std::string>& arguments) { return Spawn(arguments, -1); }

int RunProgram(const std::vector<std::string>& arguments, int timeoutMs, std::string* output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t pid = Spawn(arguments, pipeFds[1]);
  close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  pollfd readable{pipeFds[0], POLLIN, 0};
  while (std::chrono::steady_clock::now() < deadline) {
    if (poll(&readable, 1, 50) <= 0) continue;
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  int status = WaitProgram(
      pid, std::max(0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count())));
  if (status == -2) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    status = -1;
  }
  if (output) *output = text;
  return status;
}

bool XDisplay::Start(bool withWindowManager) {
  int displayPipe[2];
  if (pipe(displayPipe) != 0) return failure = "pipe", false;
  xServer = Spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0",
                   "1024x768x24", "-nolisten", "tcp"},
                  -1, displayPipe[1]);
  close(displayPipe[1]);
  std::string number;
  pollfd readable{displayPipe[0], POLLIN, 0};
  char c = 0;
  while (poll(&readable, 1, 10000) > 0 && read(displayPipe[0], &c, 1) == 1 && c != '\n') {
    number += c;
  }
  close(displayPipe[0]);
  if (number.empty()) return failure = "Xvfb did not report a display", false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  if (!withWindowManager) return true;
  managerErrors = std::tmpfile();
  windowManager =
      Spawn({"openbox", "--sm-disable"}, -1, -1, managerErrors ? fileno(managerErrors) : -1);
  failure = AwaitWindowManager();
  if (!failure.empty() && managerErrors) {
    std::rewind(managerErrors);
    char line[512];
    while (std::fgets(line, sizeof line, managerErrors))
      failure += std::string("\nopenbox: ") + line;
  }
  return failure.empty();
}

XDisplay::~XDisplay() {
  Stop(windowManager);
  Stop(xServer);
  if (managerErrors) std::fclose(managerErrors);
  managerErrors = nullptr;
}
