/*
 * Keeps the latest noted reason until it is printed to stderr, on request or by an exit handler
 * that the first note registers.
 */
#include "common/failure_reason.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Never freed: told from an exit handler.
std::string& Noted() {
  static auto* reason = new std::string;
  return *reason;
}

}  // namespace

void NoteFailureReason(const std::string& reason) {
  static bool tellAtExit = false;
  if (!tellAtExit) {
    tellAtExit = true;
    std::atexit(TellFailureReason);
  }
  Noted() = reason;
}

void TellFailureReason() {
  std::string& reason = Noted();
  if (reason.empty()) return;
  std::fprintf(stderr, "Cannot create window: %s\n", reason.c_str());
  // Emptied so that the exit handler does not repeat it.
  reason.clear();
}
