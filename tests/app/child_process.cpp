/*
 * Runs a test body in a forked child and brings back its exit code and the lines it reported. The
 * child writes one record per line into a pipe: R records from Report, J records from the seam's
 * journal when static objects are destroyed. The parent collects the text until the pipe closes or
 * 30 seconds pass, reaps the child, then sorts the records by kind into the outcome.
 */
#include "child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/test_seam.h"

namespace {

// Set only in the child; at -1 WriteLine does nothing, so the parent's own exit writes no journal.
int reportFd = -1;

void WriteLine(char kind, const std::string& line) {
  if (reportFd < 0) return;
  // One record per line: kind, then the text with its line feeds escaped.
  std::string record(1, kind);
  for (char c : line) {
    if (c == '\n') {
      record += "\\n";
    } else if (c == '\\') {
      // Escaped too, or a backslash before an n in the text would come back as a line feed.
      record += "\\\\";
    } else {
      record += c;
    }
  }
  record += '\n';
  const char* data = record.data();
  size_t left = record.size();
  while (left > 0) {
    const ssize_t written = write(reportFd, data, left);
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

std::string Unescape(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      plain += text[i + 1] == 'n' ? '\n' : text[i + 1];
      ++i;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// Constructed before every ordinary static object, so destroyed after them:
// by then the application's destructor has made its releases.
struct JournalAtExit {
  ~JournalAtExit() {
    for (const std::string& line : SeamJournal()) WriteLine('J', line);
  }
};
__attribute__((init_priority(101))) JournalAtExit journalAtExit;

}  // namespace

void Report(const std::string& line) { WriteLine('R', line); }

ChildOutcome RunInChild(const std::function<int()>& body) {
  ChildOutcome outcome{-1, {}, {}};
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return outcome;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    reportFd = pipeFds[1];
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SeamCaptureMessageBoxes(true);
    // exit and not _exit: the static destructors must run for JournalAtExit to write.
    std::exit(body());
  }
  // While the parent held a write end, read would never report the end of the pipe and the loop
  // would last until the deadline.
  close(pipeFds[1]);
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd readable{pipeFds[0], POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(pipeFds[0]);
  // waitpid blocks, so a child still running must be killed first.
  if (timedOut) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // After a timeout or a death by signal exitCode stays -1.
  if (!timedOut && WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string record = text.substr(start, end - start);
    start = end + 1;
    if (record.empty()) continue;
    (record[0] == 'J' ? outcome.journal : outcome.report).push_back(Unescape(record.substr(1)));
  }
  return outcome;
}
