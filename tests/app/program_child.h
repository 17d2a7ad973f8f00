// Runs part of a test in a child process, as the program runs: whatever the
// child's body returns goes to exit, so the application's destructor and the
// rest of the exit handlers run as they do at the end of the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ChildOutcome {
  int exitCode;                      // -1 when the child was killed or timed out
  std::vector<std::string> report;   // the lines the child gave to Report, in order
  std::vector<std::string> journal;  // the platform journal after every exit handler ran
};

// Forks; the child sets the headless video driver, captures message boxes,
// runs body and exits with its result. A child that runs longer than 30 s is
// killed.
ChildOutcome RunInChild(const std::function<int()>& body);

// In the child: one line for the parent's ChildOutcome::report.
void Report(const std::string& line);
