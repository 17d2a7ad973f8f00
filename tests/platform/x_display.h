// A private X server (Xvfb) with a window manager (openbox) for the test
// that needs a real display, and running the X tools against it. Every
// process started here dies with the test, however the test ends.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class XDisplay {
 public:
  // Starts the server and, when asked, the window manager, and points
  // DISPLAY at them. False, with the reason in `failure`, when either does
  // not come up: the manager counts as up once it manages a window.
  bool Start(bool withWindowManager = true);
  ~XDisplay();

  std::string failure;
};

// Runs a program to its end (killed after timeoutMs) and gives its exit
// status (-1 when it did not end normally) and what it wrote to stdout.
int RunProgram(const std::vector<std::string>& arguments, int timeoutMs,
               std::string* output = nullptr);

// Starts a program in the background; WaitProgram collects its exit status.
pid_t StartProgram(const std::vector<std::string>& arguments);
int WaitProgram(pid_t pid, int timeoutMs);
