#include "snapshot/snapshot_options.h"

#include <charconv>
#include <string_view>

namespace {

bool ParseClock(std::string_view name, SnapshotClock& clock) {
  if (name == "real") {
    clock = SnapshotClock::Real;
  } else if (name == "even") {
    clock = SnapshotClock::Even;
  } else if (name == "odd") {
    clock = SnapshotClock::Odd;
  } else if (name == "count") {
    clock = SnapshotClock::Count;
  } else {
    return false;
  }
  return true;
}

// The virtual-key code the window would receive for the named key.
bool ParseKey(std::string_view name, WPARAM& key) {
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    key = static_cast<WPARAM>(name[0]);
  } else if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    key = static_cast<WPARAM>(name[0] - 'a' + 'A');
  } else if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    key = static_cast<WPARAM>(name[0]);
  } else if (name == "enter") {
    key = VK_RETURN;
  } else if (name == "escape") {
    key = VK_ESCAPE;
  } else if (name.size() == 7 && name.starts_with("numpad") && name[6] >= '0' && name[6] <= '9') {
    key = VK_NUMPAD0 + static_cast<WPARAM>(name[6] - '0');
  } else {
    return false;
  }
  return true;
}

// Digits only: no sign, no spaces, no fraction.
bool ParseFrameCount(std::string_view text, uint32_t& frames) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  if (value < 1 || value > kMostSnapshotFrames) return false;
  frames = static_cast<uint32_t>(value);
  return true;
}

bool ParseStep(std::string_view step, SnapshotStep& parsed, std::string& problem) {
  if (step.starts_with("key:")) {
    parsed.frames = 0;
    if (ParseKey(step.substr(4), parsed.key)) return true;
    problem = "unknown key '" + std::string(step.substr(4)) +
              "' (0-9, enter, escape, a letter, or numpad0-numpad9)";
    return false;
  }
  if (step.starts_with("frames:")) {
    parsed.key = 0;
    if (ParseFrameCount(step.substr(7), parsed.frames)) return true;
    problem = "frame count '" + std::string(step.substr(7)) +
              "' is not a whole number from 1 to 10000000";
    return false;
  }
  problem = "unknown step '" + std::string(step) + "' (key:K or frames:N)";
  return false;
}

}  // namespace

bool ParseSnapshotOptions(const std::vector<std::string>& arguments, SnapshotOptions& options,
                          std::string& problem) {
  bool clockGiven = false;
  bool outGiven = false;
  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (argument == "--help") {
      options.help = true;
      return true;
    }
    if (argument == "--clock" || argument == "--out") {
      bool& given = argument == "--clock" ? clockGiven : outGiven;
      if (given) {
        problem = argument + " given more than once";
        return false;
      }
      given = true;
      if (index + 1 == arguments.size()) {
        problem = argument == "--clock" ? "--clock needs real, even, odd or count"
                                        : "--out needs a file name";
        return false;
      }
      const std::string& value = arguments[++index];
      if (argument == "--out") {
        if (value.empty()) {
          problem = "--out needs a file name";
          return false;
        }
        options.outPath = value;
      } else if (!ParseClock(value, options.clock)) {
        problem = "unknown clock '" + value + "' (real, even, odd or count)";
        return false;
      }
      continue;
    }
    if (argument.starts_with("-")) {
      problem = "unknown option '" + argument + "'";
      return false;
    }
    SnapshotStep step{};
    if (!ParseStep(argument, step, problem)) return false;
    options.steps.push_back(step);
  }
  if (!outGiven) {
    problem = "missing --out FILE.ppm";
    return false;
  }
  bool composes = false;
  for (const SnapshotStep& step : options.steps) composes = composes || step.frames > 0;
  if (!composes) {
    problem = "no frames:N step, so there is no frame to write";
    return false;
  }
  return true;
}
