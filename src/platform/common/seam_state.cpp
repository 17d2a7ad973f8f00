// The failure points, the journal tests read and the cursor tests place. The state is allocated
// once and never freed: the program releases its objects from an exit handler, which may run after
// static destructors of this library would have.
#include "common/seam_state.h"

#include <array>
#include <cstddef>

namespace {

struct SeamState {
  // 0: normal; -1: fails until cleared; n > 0: the next n calls fail.
  std::array<int, static_cast<std::size_t>(FailurePoint::Present) + 1> armed{};
  std::vector<std::string> journal;
  bool captureBoxes = false;
  bool cursorPlaced = false;
  POINT cursor{};
};

SeamState& State() {
  static SeamState* state = new SeamState;
  return *state;
}

}  // namespace

void SeamFail(FailurePoint point, int times) {
  State().armed[static_cast<std::size_t>(point)] = times > 0 ? times : -1;
}

void SeamClear() {
  State().armed.fill(0);
  State().journal.clear();
  State().cursorPlaced = false;
}

std::vector<std::string> SeamJournal() { return State().journal; }

void SeamCaptureMessageBoxes(bool capture) { State().captureBoxes = capture; }

bool SeamShouldFail(FailurePoint point) {
  int& armed = State().armed[static_cast<std::size_t>(point)];
  if (armed == 0) return false;
  if (armed > 0) --armed;
  return true;
}

void SeamRecord(std::string line) { State().journal.push_back(std::move(line)); }

bool SeamMessageBoxesCaptured() { return State().captureBoxes; }

void SeamPlaceCursor(POINT cursor) {
  State().cursorPlaced = true;
  State().cursor = cursor;
}

bool SeamPlacedCursor(POINT* position) {
  if (!State().cursorPlaced) return false;
  *position = State().cursor;
  return true;
}
