/*
 * Turns the command-line arguments into a SnapshotOptions, or into a one-line problem text.
 * ParseSnapshotOptions walks the arguments once from left to right: an option that takes a value
 * goes with it to ParseValue, and an argument without a leading dash goes to ParseStep and joins
 * the steps in the order given. The walk stops at the first text a helper refuses. What depends on
 * the whole line, a given --out and the frame total, is checked after the walk.
 */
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
    // Letters have their uppercase ASCII codes as virtual keys, so a and A both give 0x41.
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

// Digits only: no sign, no spaces, no fraction. Values past the frame cap
// are refused, which also keeps every value far inside 32 bits.
bool ParseWholeNumber(std::string_view text, uint32_t& number) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so 12a gives 12 with end at the a
  // and is refused here; a number too large for 64 bits sets error.
  if (error != std::errc{} || end != text.data() + text.size()) return false;
  if (value > kMostSnapshotFrames) return false;
  number = static_cast<uint32_t>(value);
  return true;
}

// 0 is refused because a step with 0 frames means a key press; crop offsets, which may be 0, use
// ParseWholeNumber directly.
bool ParseFrameCount(std::string_view text, uint32_t& frames) {
  return ParseWholeNumber(text, frames) && frames >= 1;
}

// WxH+X+Y, as ImageMagick writes a region, inside the frame.
bool ParseCrop(std::string_view text, SnapshotCrop& crop) {
  const size_t times = text.find('x');
  const size_t plus = text.find('+');
  // npos + 1 would wrap to 0, so a missing first plus is passed on as a missing second one. For
  // 200x100+50+20 the marks are at 3, 7 and 10, and the pieces around them are 200, 100, 50 and
  // 20.
  const size_t secondPlus = plus == std::string_view::npos ? plus : text.find('+', plus + 1);
  if (times == std::string_view::npos || secondPlus == std::string_view::npos || times > plus) {
    return false;
  }
  uint32_t width = 0, height = 0, x = 0, y = 0;
  if (!ParseWholeNumber(text.substr(0, times), width) ||
      !ParseWholeNumber(text.substr(times + 1, plus - times - 1), height) ||
      !ParseWholeNumber(text.substr(plus + 1, secondPlus - plus - 1), x) ||
      !ParseWholeNumber(text.substr(secondPlus + 1), y)) {
    return false;
  }
  // Each number is at most 10000000, so the sums cannot wrap. A region may touch the edge: with x
  // 600, a width of 200 makes 800 and passes, 201 does not.
  if (width < 1 || height < 1 || x + width > static_cast<uint32_t>(kFieldWidth) ||
      y + height > static_cast<uint32_t>(kFieldHeight)) {
    return false;
  }
  crop = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
          static_cast<int32_t>(height)};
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

// What an option that takes a value needs, for the message when it is missing.
const char* NeedOf(const std::string& option) {
  if (option == "--clock") return "--clock needs real, even, odd or count";
  if (option == "--crop") return "--crop needs a region WxH+X+Y";
  return "--out needs a file name";
}

bool ParseValue(const std::string& option, const std::string& value, SnapshotOptions& options,
                std::string& problem) {
  if (option == "--out") {
    if (value.empty()) {
      problem = NeedOf(option);
      return false;
    }
    options.outPath = value;
  } else if (option == "--clock") {
    if (!ParseClock(value, options.clock)) {
      problem = "unknown clock '" + value + "' (real, even, odd or count)";
      return false;
    }
  } else if (!ParseCrop(value, options.crop)) {
    problem = "crop '" + value + "' is not a region WxH+X+Y inside the 800 x 600 frame";
    return false;
  }
  return true;
}

}  // namespace

uint64_t SnapshotOptions::TotalFrames() const {
  // 64 bits, because the steps are summed before the total is held against the cap: 430 steps of
  // 10000000 frames would already wrap 32 bits.
  uint64_t total = 0;
  for (const SnapshotStep& step : steps) total += step.frames;
  return total;
}

bool ParseSnapshotOptions(const std::vector<std::string>& arguments, SnapshotOptions& options,
                          std::string& problem) {
  // usage, help and version return true without the checks at the end, so the caller must look at
  // them before it uses outPath or steps.
  if (arguments.empty()) {
    options.usage = true;
    return true;
  }
  bool clockGiven = false;
  bool cropGiven = false;
  bool outGiven = false;
  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      return true;
    }
    if (argument == "--version" || argument == "-V") {
      options.version = true;
      return true;
    }
    if (argument == "--clock" || argument == "--crop" || argument == "--out") {
      bool& given = argument == "--clock"  ? clockGiven
                    : argument == "--crop" ? cropGiven
                                           : outGiven;
      if (given) {
        problem = argument + " given more than once";
        return false;
      }
      given = true;
      if (index + 1 == arguments.size()) {
        problem = NeedOf(argument);
        return false;
      }
      // Stepping index here takes the value out of the walk, so the lone dash in "--out -" is a
      // file name and not an unknown option.
      if (!ParseValue(argument, arguments[++index], options, problem)) return false;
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
    problem = "missing --out FILE";
    return false;
  }
  const uint64_t total = options.TotalFrames();
  // Key presses add no frames, so key:1 alone ends here.
  if (total == 0) {
    problem = "no frames:N step, so there is no frame to write";
    return false;
  }
  // Each step is within the cap by itself, but two of 6000000 frames make 12000000.
  if (total > kMostSnapshotFrames) {
    problem = "the frames:N steps add up to " + std::to_string(total) +
              " frames, more than the cap of 10000000 frames per run";
    return false;
  }
  return true;
}
