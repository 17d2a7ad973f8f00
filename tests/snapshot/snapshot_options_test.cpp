/*
 * Feeds argument lists straight to ParseSnapshotOptions, without starting the tool, and checks the
 * options it fills in or the problem it reports. Accepted lines are compared step by step, in
 * order, together with clock and crop. Help, version and the empty list succeed by themselves,
 * each with its own flag. One test ties the short usage text to the full one, so that the two
 * cannot drift apart.
 */
#include "snapshot/snapshot_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One accepted line and what it must parse to. A step is either a key with 0 frames or key 0 with
// a frame count, so key:0 must give '0', which is 48, and not 0. A row without --crop expects an
// all-zero crop.
struct AcceptedRow {
  std::vector<std::string> arguments;
  SnapshotClock clock;
  std::vector<SnapshotStep> steps;
  SnapshotCrop crop = {};
};

TEST(SnapshotOptionsTest, AcceptedCommandLines) {
  // Frame counts read as decimal whatever their leading zeros, so 007 is 7. The cap of 10,000,000
  // is reached exactly twice: in one step, and as 9,999,999 + 1 with a key between.
  const AcceptedRow rows[] = {
      {{"--out", "a.ppm", "frames:1"}, SnapshotClock::Real, {{0, 1}}},
      {{"frames:10000000", "--out", "a.ppm"}, SnapshotClock::Real, {{0, 10'000'000}}},
      {{"--clock", "even", "--out", "a.ppm", "frames:007"}, SnapshotClock::Even, {{0, 7}}},
      {{"--clock", "odd", "--out", "a.ppm", "key:5", "frames:2"},
       SnapshotClock::Odd,
       {{'5', 0}, {0, 2}}},
      {{"--out", "a.ppm", "--clock", "count", "key:enter", "key:escape", "frames:3", "key:0"},
       SnapshotClock::Count,
       {{VK_RETURN, 0}, {VK_ESCAPE, 0}, {0, 3}, {'0', 0}}},
      {{"--out", "a.ppm", "key:a", "key:Z", "key:numpad0", "key:numpad9", "frames:1"},
       SnapshotClock::Real,
       {{'A', 0}, {'Z', 0}, {VK_NUMPAD0, 0}, {VK_NUMPAD9, 0}, {0, 1}}},
      {{"--out", "a.ppm", "frames:9999999", "key:1", "frames:1"},
       SnapshotClock::Real,
       {{0, 9'999'999}, {'1', 0}, {0, 1}}},
      {{"--crop", "320x200+10+20", "--out", "a.ppm", "frames:1"},
       SnapshotClock::Real,
       {{0, 1}},
       {10, 20, 320, 200}},
      {{"--out", "a.ppm", "--crop", "800x600+0+0", "frames:1"},
       SnapshotClock::Real,
       {{0, 1}},
       {0, 0, 800, 600}},
      {{"--out", "a.ppm", "--crop", "1x1+799+599", "frames:1"},
       SnapshotClock::Real,
       {{0, 1}},
       {799, 599, 1, 1}},
  };
  for (const AcceptedRow& row : rows) {
    // Needs at least three arguments in each row; the shortest here have exactly three.
    SCOPED_TRACE(row.arguments[0] + " " + row.arguments[1] + " " + row.arguments[2]);
    SnapshotOptions options;
    std::string problem;
    ASSERT_TRUE(ParseSnapshotOptions(row.arguments, options, problem)) << problem;
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.outPath, "a.ppm");
    EXPECT_EQ(options.clock, row.clock);
    EXPECT_EQ(options.crop.x, row.crop.x);
    EXPECT_EQ(options.crop.y, row.crop.y);
    EXPECT_EQ(options.crop.width, row.crop.width);
    EXPECT_EQ(options.crop.height, row.crop.height);
    uint64_t total = 0;
    for (const SnapshotStep& step : row.steps) total += step.frames;
    EXPECT_EQ(options.TotalFrames(), total);
    // A hard stop, since the loop below indexes both lists by the same position.
    ASSERT_EQ(options.steps.size(), row.steps.size());
    for (size_t step = 0; step < row.steps.size(); ++step) {
      EXPECT_EQ(options.steps[step].key, row.steps[step].key) << "step " << step;
      EXPECT_EQ(options.steps[step].frames, row.steps[step].frames) << "step " << step;
    }
  }
}

TEST(SnapshotOptionsTest, HelpNeedsNothingElse) {
  SnapshotOptions options;
  std::string problem;
  ASSERT_TRUE(ParseSnapshotOptions({"--help"}, options, problem));
  EXPECT_TRUE(options.help);
  EXPECT_FALSE(options.version);
}

TEST(SnapshotOptionsTest, VersionNeedsNothingElse) {
  SnapshotOptions options;
  std::string problem;
  // By itself --bogus would be refused; after --version it does no harm.
  ASSERT_TRUE(ParseSnapshotOptions({"--version", "--bogus"}, options, problem));
  EXPECT_TRUE(options.version);
  EXPECT_FALSE(options.help);
}

struct ShortRow {
  std::vector<std::string> arguments;
  bool usage;
  bool help;
  bool version;
};

// No arguments at all asks for the short usage; -h and -V stand for --help
// and --version and, like them, need nothing else.
TEST(SnapshotOptionsTest, NoArgumentsAndTheShortForms) {
  // The first of two such options wins: -V before -h sets version and leaves help false.
  const ShortRow rows[] = {
      {{}, true, false, false},
      {{"-h"}, false, true, false},
      {{"-h", "--bogus"}, false, true, false},
      {{"--clock", "even", "-h"}, false, true, false},
      {{"-V"}, false, false, true},
      {{"-V", "-h"}, false, false, true},
      {{"--out", "a.ppm", "frames:1", "-V"}, false, false, true},
      {{"--out", "a.ppm", "frames:1"}, false, false, false},
  };
  for (const ShortRow& row : rows) {
    std::string shown;
    for (const std::string& argument : row.arguments) shown += " " + argument;
    SCOPED_TRACE("arguments:" + shown);
    SnapshotOptions options;
    std::string problem;
    ASSERT_TRUE(ParseSnapshotOptions(row.arguments, options, problem)) << problem;
    EXPECT_EQ(options.usage, row.usage);
    EXPECT_EQ(options.help, row.help);
    EXPECT_EQ(options.version, row.version);
  }
}

// Other single-letter options stay unknown, and an argument that only
// starts like a short form is no short form.
TEST(SnapshotOptionsTest, OnlyTheseShortFormsExist) {
  // The first list is complete apart from -v, so that -v is the one thing it can fail on. -hV
  // shows that letters are not bundled, and a lone - is an unknown option here, though --out takes
  // it as a file name.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"-v", "--out", "a.ppm", "frames:1"}, {"-H"}, {"-hV"}, {"-help"}, {"-"}}) {
    SCOPED_TRACE(arguments[0]);
    SnapshotOptions options;
    std::string problem;
    EXPECT_FALSE(ParseSnapshotOptions(arguments, options, problem));
    EXPECT_EQ(problem, "unknown option '" + arguments[0] + "'");
    EXPECT_FALSE(options.usage || options.help || options.version);
  }
}

// The short usage is the full usage's first line and a pointer to --help.
TEST(SnapshotOptionsTest, TheShortUsageLeadsToHelp) {
  const std::string shortUsage = kSnapshotShortUsage;
  const std::string usage = kSnapshotUsage;
  // One past the line break, so the first comparison covers the break and the second starts after
  // it.
  const size_t firstLine = usage.find('\n') + 1;
  EXPECT_EQ(shortUsage.substr(0, firstLine), usage.substr(0, firstLine));
  EXPECT_EQ(shortUsage.substr(firstLine),
            "Try 'motefield-snapshot --help' for more information.\n");
}

}  // namespace
