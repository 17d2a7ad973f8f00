// SIGINT and SIGTERM as close requests. The handler only sets a flag; the
// message calls see it within their bounded waits.
#include "common/close_signals.h"

#include <signal.h>

#include <atomic>

#include "common/message_box_child.h"

namespace {

std::atomic<bool> windowsExist{false};
std::atomic<bool> closeRequested{false};

struct Installed {
  int signal;
  bool active;
  struct sigaction previous;
};
Installed installed[] = {{SIGINT, false, {}}, {SIGTERM, false, {}}};

void OnCloseSignal(int signal) {
  // During an error box the signal takes the box down; start-up then ends
  // (a failure) or goes on to the close request (a window exists).
  if (TakeDownBox()) {
    if (windowsExist.load()) closeRequested.store(true);
    return;
  }
  if (!windowsExist.load() || closeRequested.exchange(true)) {
    ::signal(signal, SIG_DFL);
    raise(signal);
  }
}

}  // namespace

void InstallCloseSignals() {
  for (Installed& entry : installed) {
    struct sigaction current {};
    sigaction(entry.signal, nullptr, &current);
    // An ignored signal stays ignored (a background job of a shell).
    if (current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = OnCloseSignal;
    sigemptyset(&handler.sa_mask);
    entry.active = sigaction(entry.signal, &handler, &entry.previous) == 0;
  }
}

void RemoveCloseSignals() {
  for (Installed& entry : installed) {
    if (entry.active) sigaction(entry.signal, &entry.previous, nullptr);
    entry.active = false;
  }
  closeRequested.store(false);
}

void SetWindowsExist(bool exist) { windowsExist.store(exist); }

bool TakeCloseRequest() { return closeRequested.exchange(false); }
