/*
 * Carries text lines from a forked child to its parent through a pipe. The child writes one record
 * per line, marked R for a reported line or J for a journal line; the parent reads until the pipe
 * ends, then sorts the records by that mark into the outcome. Journal records are written by a
 * static destructor, so they come only from a child that leaves through exit.
 */
#include "program_child.h"

#include <unistd.h>

#include <cstdlib>

#include "child_process.h"
#include "platform/test_seam.h"

namespace {

// Stays -1 in the parent, where WriteLine then does nothing; RunInChild sets it in the child
// alone.
int reportFd = -1;

void WriteLine(char kind, const std::string& line) {
  if (reportFd < 0) return;
  // One record per line: kind, then the text with its line feeds escaped.
  std::string record(1, kind);
  for (char c : line) {
    if (c == '\n') {
      record += "\\n";
    } else if (c == '\\') {
      // The backslash is escaped too, or a backslash followed by n in the text would come back as
      // a line feed.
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
  ChildProcess child = ChildProcess::Fork([&] {
    close(pipeFds[0]);
    reportFd = pipeFds[1];
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SeamCaptureMessageBoxes(true);
    return body();
  });
  // The parent must drop its own write end, or the pipe would not reach its end when the child
  // exits.
  close(pipeFds[1]);
  std::string text;
  const bool ended = ReadAll(pipeFds[0], 30000, &text);
  close(pipeFds[0]);
  outcome.exitCode = child.Wait(ended ? 5000 : 0).ExitCode();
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
