// Runs the built motefield-snapshot and looks at what it leaves behind.
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "field_fixture.h"
#include "ppm_pixels.h"

namespace {

namespace fs = std::filesystem;

// The colour of a pixel that no particle covers. Row 0 and column 0 keep it in the seeded picture,
// since Compose draws only particles whose x and y are both above zero.
constexpr uint32_t kBlack = 0x000000;

// Reads in binary, so picture bytes arrive as they are on disk. A file that cannot be opened gives
// an empty string, not an error, so an empty result alone does not tell an absent file from an
// empty one.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What one finished child left: its wait status and the two captured streams. The status is raw,
// so a run ended by a signal can be told from one that exited with a code.
struct Outcome {
  int status;  // as from waitpid
  std::string out;
  std::string err;
};

// Gives each test its own directory root, with the children's captured streams directly in it and
// the pictures one level below. With that split, PictureNames shows just what a run left beside
// its picture. The capture files have fixed names and are emptied by each Spawn, so a child must
// be finished and its Outcome taken before the next is started.
class SnapshotTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    // mkdtemp replaces the six X characters inside the string it is given, so the pattern must be
    // a writable std::string, and it holds the real directory name only after the call.
    std::string pattern = (fs::temp_directory_path() / "motefield-snapshot-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    pictures = root / "pictures";
    fs::create_directory(pictures);
  }
  void TearDown() override {
    fs::remove_all(root);
    FieldTest::TearDown();
  }

  // Runs command with stdout and stderr to files, and the given variables
  // added to the environment (through env, which runs the command in its place).
  ChildProcess Spawn(const std::vector<std::string>& command,
                     const std::vector<std::string>& variables = {}) {
    // O_TRUNC drops the streams of the run before, so an Outcome never mixes the output of two
    // children in one test.
    const int out = open((root / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_TRUE(out >= 0 && err >= 0);
    ChildStreams streams;
    streams.output = out;
    streams.error = err;
    std::vector<std::string> words;
    // The variables come straight after env and before the command. As env executes the command in
    // its own process, the child's pid is still the tool's, which the tests need when they send
    // signals or look under /proc. An option of env, such as --ignore-signal=HUP, can be passed
    // the same way if it comes before the assignments.
    if (!variables.empty()) {
      words.push_back("env");
      words.insert(words.end(), variables.begin(), variables.end());
    }
    words.insert(words.end(), command.begin(), command.end());
    ChildProcess child = ChildProcess::Start(words, streams);
    close(out);
    close(err);
    return child;
  }

  // Starts the tool itself and returns while it still runs, for tests that signal it or watch it
  // at work. Snapshot is the same with the wait added; Spawn and Run take a whole command line
  // instead, for runs through prlimit, setpriv or a shell.
  ChildProcess Start(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& variables = {}) {
    std::vector<std::string> command{SNAPSHOT_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Spawn(command, variables);
  }

  // Waits at most two minutes; a child still running then is killed.
  Outcome Finish(ChildProcess& child) {
    // The streams are read only after this wait, when the child can write no more to them. A
    // timeout is recorded as a failure but the Outcome is still returned, so the caller's own
    // messages can show what the child had printed.
    const ChildEnd end = child.Wait(120000);
    EXPECT_FALSE(end.timedOut) << "the run did not end within two minutes";
    return {end.status, ReadText(root / "stdout"), ReadText(root / "stderr")};
  }

  Outcome Run(const std::vector<std::string>& command,
              const std::vector<std::string>& variables = {}) {
    ChildProcess child = Spawn(command, variables);
    return Finish(child);
  }

  Outcome Snapshot(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& variables = {}) {
    ChildProcess child = Start(arguments, variables);
    return Finish(child);
  }

  // Builds the path only; nothing is created, so a test can name a picture that must not exist
  // afterwards.
  std::string Picture(const char* name) { return (pictures / name).string(); }

  // The picture as 0xRRGGBB words, after checking the header.
  std::vector<uint32_t> ReadPicture(const char* name) {
    // Callers assert that the result is not empty before they index it, because a run that wrote
    // no proper picture would otherwise lead to reads past the end of the vector.
    return PpmPixels(ReadText(pictures / name));
  }

  // Hidden files are listed too, which is how a leftover temporary file shows up. The order of a
  // directory is unspecified, so comparing the result with a list is only sound for at most one
  // name; a test that leaves two pictures compares the size.
  std::vector<std::string> PictureNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pictures)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // The field's own composition rules, for the expected picture.
  static std::vector<uint32_t> Compose() {
    // Starts all black and draws the particles in array order, so of two on one pixel the later
    // one wins. The bounds are tested before the index is formed: a particle at (5, 2) lands at 2
    // * 800 + 5 = 1605, while one at x = 800 would spill into the next row. The top byte of the
    // colour is masked off to match the 0xRRGGBB words of ReadPicture.
    std::vector<uint32_t> picture(800 * 600, kBlack);
    for (const Particle& particle : particleField.particles) {
      if (particle.x > 0 && particle.y > 0 && particle.x < 800 && particle.y < 600) {
        picture[static_cast<size_t>(particle.y) * 800 + particle.x] = particle.color & 0xFFFFFF;
      }
    }
    return picture;
  }

  // Seeding lays the particles out column by column, 600 to a column, so (1, 1) is particle 601
  // and (799, 599) is particle 479999. The colour is read from the live field, so SeedParticles
  // must have run in this process first and nothing may have recoloured the field since.
  static uint32_t SeededColour(int32_t x, int32_t y) {
    return particleField.particles[x * 600 + y].color & 0xFFFFFF;
  }

  fs::path root;
  // The directory the tool is told to write into. FIFOs and the capture files are kept in root
  // instead, so that they do not count as pictures.
  fs::path pictures;
};

// WEXITSTATUS has a meaning only when WIFEXITED holds, hence the order. A run ended by a signal or
// killed on timeout is therefore false for any code.
bool ExitedWith(const Outcome& run, int code) {
  return WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
}

TEST_F(SnapshotTest, OneFrameIsTheSeededPicture) {
  const Outcome run = Snapshot({"--out", Picture("seeded.ppm"), "frames:1"});
  ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<uint32_t> picture = ReadPicture("seeded.ppm");
  ASSERT_FALSE(picture.empty());
  // Seeds the field of the test's own process. The tool ran in another process and shares no state
  // with it, so the expected picture has to be built here from scratch.
  particleField.SeedParticles();
  EXPECT_EQ(picture[1 * 800 + 1], SeededColour(1, 1));  // particle 601
  // A literal, where the other pixels are compared with the field's own colours: those expected
  // values would move along with a change in the seeding, this one would not.
  EXPECT_EQ(picture[599 * 800 + 799], 0x0E3997u);       // particle 479999
  for (int32_t y = 0; y < 600; ++y) {
    for (int32_t x = 0; x < 800; ++x) {
      const uint32_t expected = x == 0 || y == 0 ? kBlack : SeededColour(x, y);
      ASSERT_EQ(picture[y * 800 + x], expected) << "pixel (" << x << ", " << y << ")";
    }
  }
  // The picture is the only entry, so the run left no temporary file behind.
  EXPECT_EQ(PictureNames(), std::vector<std::string>{"seeded.ppm"});
  struct stat info {};
  ASSERT_EQ(stat(Picture("seeded.ppm").c_str(), &info), 0);
  // The mask can only be read by setting it, so it is set to 0 and put back at once. The tool
  // inherited the same mask: with 022 a new picture must have mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// The key's digit is one above the level: key:4 selects level 3. At that level each frame moves
// the field one row down, and the test pins this over 30 frames.
TEST_F(SnapshotTest, LevelThreeForThirtyFramesMovesTheFieldDownThirtyRows) {
  const Outcome run = Snapshot({"--out", Picture("fallen.ppm"), "key:4", "frames:30"});
  ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
  const std::vector<uint32_t> picture = ReadPicture("fallen.ppm");
  ASSERT_FALSE(picture.empty());
  particleField.SeedParticles();
  for (int32_t y = 0; y < 600; ++y) {
    for (int32_t x = 0; x < 800; ++x) {
      // Pixel (x, y) shows the particle that was seeded 30 rows higher. Row 30 thus shows seeded
      // row 0, which was hidden in the seeded picture, row 599 shows seeded row 569, and rows 0 to
      // 29 are empty because nothing comes in from above.
      const uint32_t expected = x == 0 || y < 30 ? kBlack : SeededColour(x, y - 30);
      ASSERT_EQ(picture[y * 800 + x], expected) << "pixel (" << x << ", " << y << ")";
    }
  }
}

// The reset puts the particles back in their seeded places but leaves the colours that level 0
// gave them, so the picture has seeded positions with partly new colours. One frame after
// key:enter is enough to see it.
TEST_F(SnapshotTest, ResetAfterLevelZeroKeepsTheNewColours) {
  const Outcome run =
      Snapshot({"--out", Picture("reset.ppm"), "key:1", "frames:100", "key:enter", "frames:1"});
  ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
  const std::vector<uint32_t> picture = ReadPicture("reset.ppm");
  ASSERT_FALSE(picture.empty());
  particleField.SeedParticles();
  // Level 0 recolours every sixth particle, which is rows 2, 8, 14, ... of every column.
  for (int32_t y = 1; y < 600; ++y) {
    for (int32_t x = 1; x < 800; ++x) {
      // A particle's index is x * 600 + y, and 600 is a multiple of 6, so the index modulo 6
      // depends on y alone. The recoloured particles therefore form the same rows in every column.
      // Only the difference from the seeded colour is checked, not which new colour came out.
      if (y % 6 == 2) {
        ASSERT_NE(picture[y * 800 + x], SeededColour(x, y)) << "pixel (" << x << ", " << y << ")";
      } else {
        ASSERT_EQ(picture[y * 800 + x], SeededColour(x, y)) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
}

// These key names are accepted, unlike those the bad input test expects to be refused as unknown,
// but they must not disturb the level chosen by key:4. The expected picture comes from the same
// steps on the field here: seed, level 3, one update for frames:1.
TEST_F(SnapshotTest, KeysWithoutBindingChangeNothing) {
  const Outcome run = Snapshot({"--out", Picture("keys.ppm"), "key:4", "key:numpad1", "key:escape",
                                "key:q", "key:0", "key:A", "frames:1"});
  ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
  particleField.SeedParticles();
  particleField.SetLevel(3);
  particleField.UpdateParticles();
  EXPECT_EQ(ReadPicture("keys.ppm"), Compose());
}

// A clock that stands still on an even value, the in-process counterpart of --clock even.
uint32_t EvenClock() { return 0; }

// Returns 0, 1, 2 and so on, one step for each read, to match --clock count. The count lasts as
// long as the process, so it agrees with a newly started tool only for the first row that uses it.
uint32_t CountingClock() {
  static uint32_t reads = 0;
  return reads++;
}

// Pairs a value of --clock with the clock that must give the same field in this process.
struct ClockRow {
  const char* name;
  MillisecondClock clock;  // null: the field stays as seeded
};

TEST_F(SnapshotTest, TheClockOptionDecidesLevelFour) {
  const ClockRow rows[] = {{"even", EvenClock}, {"odd", nullptr}, {"count", CountingClock}};
  for (const ClockRow& row : rows) {
    SCOPED_TRACE(row.name);
    RestoreFreshState();
    const Outcome run =
        Snapshot({"--clock", row.name, "--out", Picture("scatter.ppm"), "key:5", "frames:2"});
    ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
    particleField.SeedParticles();
    // A row without a clock expects two frames at level 4 to leave the seeded field alone, so the
    // updates are skipped here and Compose shows the seeds. In the other rows the clock has to be
    // in place before the updates, and two updates match frames:2.
    if (row.clock != nullptr) {
      millisecondClock = row.clock;
      particleField.SetLevel(4);
      particleField.UpdateParticles();
      particleField.UpdateParticles();
    }
    EXPECT_EQ(ReadPicture("scatter.ppm"), Compose());
  }
  // With the real clock the picture differs from run to run, so only success and the size of the
  // picture can be checked.
  const Outcome real =
      Snapshot({"--clock", "real", "--out", Picture("real.ppm"), "key:5", "frames:2"});
  EXPECT_TRUE(ExitedWith(real, 0)) << real.err;
  EXPECT_EQ(ReadPicture("real.ppm").size(), 800u * 600u);
}

TEST_F(SnapshotTest, HelpPrintsTheUsage) {
  const Outcome run = Snapshot({"--help"});
  ASSERT_TRUE(ExitedWith(run, 0));
  // rfind with start position 0 can match only at the very beginning, so this asks whether the
  // text starts with the usage line, and leaves the rest of the help free to change.
  EXPECT_EQ(run.out.rfind("Usage: motefield-snapshot [--clock real|even|odd|count] "
                          "[--crop WxH+X+Y] --out FILE STEP...\n",
                          0),
            0u);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(PictureNames().empty());
}

// With no arguments at all the tool says how it is used and where to read
// more, on stderr, and exits as on bad input.
TEST_F(SnapshotTest, NoArgumentsShowTheUsageAndPointToHelp) {
  const Outcome run = Snapshot({});
  EXPECT_TRUE(ExitedWith(run, 2));
  EXPECT_EQ(run.err,
            "Usage: motefield-snapshot [--clock real|even|odd|count] [--crop WxH+X+Y] --out FILE "
            "STEP...\nTry 'motefield-snapshot --help' for more information.\n");
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(PictureNames().empty());
}

// The short forms are held to the long ones: -h must print exactly what --help prints, and -V the
// same line that the test of --version expects.
TEST_F(SnapshotTest, ShortFormsOfHelpAndVersion) {
  const Outcome help = Snapshot({"-h"});
  ASSERT_TRUE(ExitedWith(help, 0)) << help.err;
  EXPECT_EQ(help.out, Snapshot({"--help"}).out);
  const Outcome version = Snapshot({"-V"});
  ASSERT_TRUE(ExitedWith(version, 0)) << version.err;
  EXPECT_EQ(version.out, "motefield-snapshot " SNAPSHOT_VERSION "\n");
}

// One refused command line. The message is a part of the expected error text, not the whole line,
// and an argument that begins with PICTURES has that word replaced by the pictures directory.
struct BadInputRow {
  std::vector<std::string> arguments;  // "OUT" stands for the existing picture
  std::string message;
};

TEST_F(SnapshotTest, BadInputExitsWithTwoAndWritesNothing) {
  const std::string old = "an older picture";
  // Several rows sit just past a limit. 701 + 100 = 801 and 501 + 100 = 601 leave the 800 x 600
  // frame by one pixel; 6000000 + 4000001 frames are one over the cap although each step alone is
  // allowed; 252 letters and .ppm make a name of 256 bytes, one more than the usual 255.
  // 4294967296 is 2 to the power 32, which does not fit in 32 bits.
  const BadInputRow rows[] = {
      {{"--bogus", "--out", "OUT", "frames:1"}, "unknown option '--bogus'"},
      {{"-o", "OUT", "frames:1"}, "unknown option '-o'"},
      {{"--out", "OUT", "walk:3"}, "unknown step 'walk:3'"},
      {{"--out", "OUT", "frames:1", "3"}, "unknown step '3'"},
      {{"--out", "OUT", "key:f1", "frames:1"}, "unknown key 'f1'"},
      {{"--out", "OUT", "key:", "frames:1"}, "unknown key ''"},
      {{"--out", "OUT", "key:numpad10", "frames:1"}, "unknown key 'numpad10'"},
      {{"--out", "OUT", "key:ab", "frames:1"}, "unknown key 'ab'"},
      {{"frames:1"}, "missing --out"},
      {{"--out", "OUT"}, "no frames:N step"},
      {{"--out", "OUT", "key:1"}, "no frames:N step"},
      {{"--out", "OUT", "frames:0"}, "frame count '0' is not a whole number from 1 to 10000000"},
      {{"--out", "OUT", "frames:10000001"}, "frame count '10000001' is not a whole number"},
      {{"--out", "OUT", "frames:99999999999999999999999"}, "is not a whole number"},
      {{"--out", "OUT", "frames:-1"}, "frame count '-1' is not a whole number"},
      {{"--out", "OUT", "frames:+5"}, "frame count '+5' is not a whole number"},
      {{"--out", "OUT", "frames:1.5"}, "frame count '1.5' is not a whole number"},
      {{"--out", "OUT", "frames:abc"}, "frame count 'abc' is not a whole number"},
      {{"--out", "OUT", "frames: 5"}, "frame count ' 5' is not a whole number"},
      {{"--out", "OUT", "frames:"}, "frame count '' is not a whole number"},
      {{"--clock", "fast", "--out", "OUT", "frames:1"}, "unknown clock 'fast'"},
      {{"--out", "OUT", "frames:1", "--clock"}, "--clock needs real, even, odd or count"},
      {{"--clock", "even", "--clock", "odd", "--out", "OUT", "frames:1"},
       "--clock given more than once"},
      {{"--out", "OUT", "--out", "OUT", "frames:1"}, "--out given more than once"},
      {{"frames:1", "--out"}, "--out needs a file name"},
      {{"--out", "", "frames:1"}, "--out needs a file name"},
      {{"--out", "PICTURES/missing/new.ppm", "frames:1"}, "cannot write"},
      {{"--out", "PICTURES", "frames:1"}, "cannot write"},
      {{"--out", "PICTURES/", "frames:1"}, "cannot write"},
      {{"--out", "PICTURES/new.jpg", "frames:1"}, "ends in neither .png nor .ppm"},
      {{"--out", "PICTURES/new", "frames:1"}, "ends in neither .png nor .ppm"},
      {{"--out", "PICTURES/new.png.part", "frames:1"}, "ends in neither .png nor .ppm"},
      {{"--out", "PICTURES/old.ppm.txt", "frames:1"}, "ends in neither .png nor .ppm"},
      {{"--out", "PICTURES/" + std::string(252, 'n') + ".ppm", "frames:1"}, "File name too long"},
      {{"--out", "OUT", "frames:6000000", "frames:4000001"},
       "the frames:N steps add up to 10000001 frames, more than the cap of 10000000"},
      {{"--out", "OUT", "key:5", "frames:10000000", "key:9", "frames:1"},
       "add up to 10000001 frames"},
      {{"--crop", "801x600+0+0", "--out", "OUT", "frames:1"},
       "crop '801x600+0+0' is not a region WxH+X+Y inside the 800 x 600 frame"},
      {{"--crop", "100x100+701+0", "--out", "OUT", "frames:1"}, "crop '100x100+701+0'"},
      {{"--crop", "100x100+0+501", "--out", "OUT", "frames:1"}, "crop '100x100+0+501'"},
      {{"--crop", "0x10+0+0", "--out", "OUT", "frames:1"}, "crop '0x10+0+0'"},
      {{"--crop", "10x10", "--out", "OUT", "frames:1"}, "crop '10x10'"},
      {{"--crop", "10x10+-1+0", "--out", "OUT", "frames:1"}, "crop '10x10+-1+0'"},
      {{"--crop", "10x10+0+0+0", "--out", "OUT", "frames:1"}, "crop '10x10+0+0+0'"},
      {{"--crop", "4294967296x1+0+0", "--out", "OUT", "frames:1"}, "crop '4294967296x1+0+0'"},
      {{"--out", "OUT", "frames:1", "--crop"}, "--crop needs a region WxH+X+Y"},
      {{"--crop", "1x1+0+0", "--crop", "1x1+0+0", "--out", "OUT", "frames:1"},
       "--crop given more than once"},
  };
  for (const BadInputRow& row : rows) {
    // The rows are const, so the placeholders are filled in on a copy. PICTURES has eight letters,
    // and substr(8) keeps what follows them: PICTURES/new.jpg becomes new.jpg inside the pictures
    // directory.
    std::vector<std::string> arguments = row.arguments;
    std::string shown;
    for (std::string& argument : arguments) {
      if (argument == "OUT") argument = Picture("old.ppm");
      if (argument.starts_with("PICTURES")) argument = pictures.string() + argument.substr(8);
      shown += " " + argument;
    }
    SCOPED_TRACE(shown);
    // Written anew for each row, so a row that damaged the picture cannot spoil the next one. The
    // stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before the tool starts.
    std::ofstream(pictures / "old.ppm", std::ios::binary) << old;
    const Outcome run = Snapshot(arguments);
    EXPECT_TRUE(ExitedWith(run, 2));
    EXPECT_EQ(run.err.rfind("motefield-snapshot: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    // The first newline must also be the last character, so the error is a single complete line.
    // For an empty text both sides would be npos and agree; the prefix check above is what rules
    // that case out.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(PictureNames(), std::vector<std::string>{"old.ppm"});
    EXPECT_EQ(ReadText(pictures / "old.ppm"), old);
  }
}

TEST_F(SnapshotTest, AnExistingPictureIsReplacedWhole) {
  std::ofstream(pictures / "old.ppm", std::ios::binary) << "an older picture";
  const Outcome run = Snapshot({"--out", Picture("old.ppm"), "frames:1"});
  ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
  particleField.SeedParticles();
  EXPECT_EQ(ReadPicture("old.ppm"), Compose());
  EXPECT_EQ(PictureNames(), std::vector<std::string>{"old.ppm"});
}

// Under a limit on its address space, a run that gets past the loader
// either writes its picture or fails with a one-line message and exit
// status 2, leaving nothing behind; running out of memory is never an
// abort. The limits go from the lowest one at which --version works.
TEST_F(SnapshotTest, ShortOfMemoryARunFailsWithAMessage) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no limit can be set";
#endif
  // prlimit sets the limit on itself and then executes the tool, which inherits it. --as takes
  // bytes, hence the factor 1024.
  auto limited = [&](uint64_t kib, std::vector<std::string> arguments) {
    std::vector<std::string> command{"prlimit", "--as=" + std::to_string(kib * 1024),
                                     SNAPSHOT_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run(command);
  };
  // Searches upward from 4 MiB in steps of 256 KiB and stops at the first limit that lets
  // --version run. Below that the loader itself may fail, with messages and exit codes that are
  // not the tool's.
  uint64_t floor = 0;
  for (uint64_t kib = 4096; kib <= 65536 && floor == 0; kib += 256) {
    if (ExitedWith(limited(kib, {"--version"}), 0)) floor = kib;
  }
  ASSERT_NE(floor, 0u) << "--version does not run under 64 MiB";
  for (const char* name : {"short.ppm", "short.png"}) {
    SCOPED_TRACE(name);
    int written = 0, refused = 0;
    // Covers 8 MiB above the floor in steps of 64 KiB, 129 runs for each format, so that
    // allocations at many different points of a run get to fail.
    for (uint64_t kib = floor; kib <= floor + 8192; kib += 64) {
      SCOPED_TRACE(std::to_string(kib) + " KiB");
      const Outcome run = limited(kib, {"--out", Picture(name), "key:3", "frames:2"});
      if (ExitedWith(run, 0)) {
        ++written;
        EXPECT_EQ(PictureNames(), std::vector<std::string>{name});
        // Removed so that the next run, which may be refused, is judged on an empty directory.
        fs::remove(pictures / name);
      } else {
        ++refused;
        // An abort or a crash ends the child by a signal and fails here, as ExitedWith is false
        // for it. The assertion stops the sweep at the first such limit.
        ASSERT_TRUE(ExitedWith(run, 2)) << "status " << run.status << ": " << run.err;
        EXPECT_EQ(run.err.rfind("motefield-snapshot: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_TRUE(PictureNames().empty());
      }
    }
    // The sweep has to cross the border between too little memory and enough. If either count
    // stayed at zero, one of the two outcomes would have gone untested without notice.
    EXPECT_GT(written, 0) << "no run had memory enough";
    EXPECT_GT(refused, 0) << "every run had memory enough";
  }
}

// The descriptor an O_TMPFILE file is held by reads "DIRECTORY/#INODE (deleted)".
bool HoldsUnnamedFileIn(pid_t child, const fs::path& directory) {
  // The error code keeps a vanished child from throwing: a /proc directory that cannot be opened
  // gives an empty range, and a descriptor closed between listing and reading gives an empty
  // target, which does not match. Either way the answer is false and the caller can ask again.
  std::error_code error;
  for (const auto& entry :
       fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (target.starts_with(directory.string() + "/#") && target.ends_with(" (deleted)"))
      return true;
  }
  return false;
}

// Waits (at most 30 s) until condition holds; says what it waited for when it gives up.
template <typename Condition>
void AwaitOrFail(Condition condition, const char* what) {
  // Taken from the steady clock, so a change of the system time neither shortens nor lengthens the
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The condition is asked once more, so one that came true during the last sleep is not reported.
  // The failure does not end the test: the caller goes on to signal and collect its child.
  if (!condition()) ADD_FAILURE() << "gave up after 30 s waiting for " << what;
}

// Core files of the SIGQUIT runs would land beside the tests.
struct NoCoreFiles {
  // The limits found at construction, put back by the destructor.
  rlimit before{};
  NoCoreFiles() {
    getrlimit(RLIMIT_CORE, &before);
    // Lowers only the soft limit. The hard limit stays, so an unprivileged process may raise the
    // soft one again afterwards. Children started in between inherit the zero.
    const rlimit none{0, before.rlim_max};
    setrlimit(RLIMIT_CORE, &none);
  }
  ~NoCoreFiles() { setrlimit(RLIMIT_CORE, &before); }
};

TEST_F(SnapshotTest, AnInterruptedRunLeavesNoFileBehind) {
  const NoCoreFiles noCore;
  const std::string old = "an older picture";
  // Both cases count: with no picture there the directory must stay empty, and with an older one
  // its bytes must survive.
  for (const bool replacing : {false, true}) {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGKILL}) {
      SCOPED_TRACE("signal " + std::to_string(signalNumber) + (replacing ? ", replacing" : ""));
      if (replacing) std::ofstream(pictures / "long.ppm", std::ios::binary) << old;
      ChildProcess child = Start({"--out", Picture("long.ppm"), "key:1", "frames:10000000"});
      // The run is under way once its unnamed file exists, seen nowhere in the directory.
      AwaitOrFail([&] { return HoldsUnnamedFileIn(child.Pid(), pictures); },
                  "the run's unnamed file in the pictures directory");
      EXPECT_EQ(PictureNames(),
                replacing ? std::vector<std::string>{"long.ppm"} : std::vector<std::string>{});
      // SIGKILL is in the list although no handler can run for it. The file has no name yet, so
      // the kernel frees it when the process ends, with no help from the tool.
      child.Send(signalNumber);
      const Outcome run = Finish(child);
      // The run must end by the signal itself and not by an exit code, so that a calling shell can
      // see that it was interrupted.
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signalNumber);
      if (replacing) {
        EXPECT_EQ(PictureNames(), std::vector<std::string>{"long.ppm"});
        EXPECT_EQ(ReadText(pictures / "long.ppm"), old);
        // The older picture is taken away so that the check below holds for both cases and the
        // next signal starts from an empty directory.
        fs::remove(pictures / "long.ppm");
      }
      EXPECT_TRUE(PictureNames().empty());
    }
  }
}

// With a file system that has no unnamed files (O_TMPFILE fails, as the
// preloaded library makes it), the picture goes to a hidden temporary file
// beside its name, which every catchable terminating signal removes.
class NamedTemporaryTest : public SnapshotTest {
 protected:
  // The environment that switches unnamed files off in the tool. A preloaded library comes ahead
  // of the AddressSanitizer runtime, which that runtime checks for at start, so the check is
  // turned off. Options already set are kept behind the colon: detect_leaks=0 becomes
  // verify_asan_link_order=0:detect_leaks=0.
  std::vector<std::string> Preload() {
    return {"LD_PRELOAD=" NO_UNNAMED_FILES_LIBRARY,
            std::string("ASAN_OPTIONS=verify_asan_link_order=0:") +
                (std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "")};
  }
  // Knows the temporary file by the start of its name. The tests also use its appearance as the
  // sign that a run is under way.
  bool HasTemporary() {
    for (const std::string& name : PictureNames()) {
      if (name.starts_with(".motefield-snapshot-")) return true;
    }
    return false;
  }
};

// Every signal whose default action ends the process, but SIGKILL (which
// no program can catch) and SIGPIPE (which the tool ignores).
TEST_F(NamedTemporaryTest, AnInterruptedRunRemovesItsTemporaryFile) {
  // Several of the signals below dump core by default, not only SIGQUIT.
  const NoCoreFiles noCore;
  const int signals[] = {SIGINT,       SIGTERM,   SIGHUP,  SIGQUIT,   SIGUSR1,      SIGUSR2,
                         SIGALRM,      SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,      SIGIO,
                         SIGPWR,       SIGSTKFLT, SIGSYS,  SIGTRAP,   SIGABRT,      SIGBUS,
                         SIGSEGV,      SIGFPE,    SIGILL,  SIGRTMIN,  SIGRTMIN + 1, SIGRTMIN + 15,
                         SIGRTMAX - 1, SIGRTMAX};
  for (const int signalNumber : signals) {
    SCOPED_TRACE("signal " + std::to_string(signalNumber));
    ChildProcess child =
        Start({"--out", Picture("long.ppm"), "key:1", "frames:10000000"}, Preload());
    AwaitOrFail([&] { return HasTemporary(); }, "the run's hidden temporary file");
    // Shows that the preloaded library took effect; without it the run would hold an unnamed file
    // and the clean directory at the end would prove nothing about removal.
    EXPECT_FALSE(HoldsUnnamedFileIn(child.Pid(), pictures));
    child.Send(signalNumber);
    const Outcome run = Finish(child);
    // After removing its file the tool must still die of the same signal, so cleaning up does not
    // hide from the parent why the run ended.
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signalNumber) << run.err;
    EXPECT_TRUE(PictureNames().empty());
  }
}

// A file that may be written, in a directory that may not: the picture
// cannot be made beside it, and the message names the directory. Run as
// nobody when the tests run as root (root may write anywhere).
TEST_F(NamedTemporaryTest, AnUnwritableDirectoryIsNamed) {
  const fs::path locked = pictures / "locked";
  fs::create_directory(locked);
  // The order matters: the file is put in place while the directory can still be written, and only
  // then is the directory closed. The file itself is writable by anyone, so only the directory can
  // be the cause of the refusal.
  std::ofstream(locked / "f.ppm", std::ios::binary) << "old";
  fs::permissions(locked / "f.ppm", fs::perms(0666));
  fs::permissions(locked, fs::perms(0555));
  // mkdtemp makes root private to its owner. Without search permission here and on pictures, the
  // user nobody could not reach the locked directory, and the error would be about the path
  // instead.
  fs::permissions(root, fs::perms(0755));
  fs::permissions(pictures, fs::perms(0755));
  std::vector<std::string> asUser;
  // setpriv drops to nobody and then executes the tool. The capture files are opened by the test
  // process beforehand, so the change of user does not affect them.
  if (geteuid() == 0) asUser = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  // The two ways of making the new file must fail with the same text, so the message does not
  // depend on what the file system offers.
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles ? "unnamed files" : "named temporary file");
    std::vector<std::string> command = asUser;
    command.insert(command.end(),
                   {SNAPSHOT_BINARY, "--out", (locked / "f.ppm").string(), "frames:1"});
    const Outcome run = Run(command, unnamedFiles ? std::vector<std::string>{} : Preload());
    EXPECT_TRUE(ExitedWith(run, 2)) << run.err;
    EXPECT_EQ(run.err, "motefield-snapshot: cannot write '" + (locked / "f.ppm").string() +
                           "': cannot create a file in directory '" + locked.string() +
                           "': Permission denied\n");
    EXPECT_EQ(ReadText(locked / "f.ppm"), "old");
  }
  // Opened again so that TearDown can delete the file inside, which needs write permission on the
  // directory unless the tests run as root.
  fs::permissions(locked, fs::perms(0755));
}

// Started under nohup, a hang-up must not end the run: ignored signals stay ignored.
TEST_F(NamedTemporaryTest, ASignalIgnoredAtStartStaysIgnored) {
  // This is an option of env, not a variable, so it has to stand before the assignments; env would
  // take anything after the first assignment that is not one as the command.
  std::vector<std::string> variables{"--ignore-signal=HUP"};
  for (const std::string& variable : Preload()) variables.push_back(variable);
  ChildProcess child = Start({"--out", Picture("long.ppm"), "key:1", "frames:10000000"}, variables);
  AwaitOrFail([&] { return HasTemporary(); }, "the run's hidden temporary file");
  child.Send(SIGHUP);
  // There is no event to wait for when nothing is supposed to happen, so the signal gets a fixed
  // time in which it could have ended the run.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(child.Running()) << "a hang-up ended a run that was started ignoring it";
  EXPECT_TRUE(HasTemporary());
  // Only the hang-up was ignored at the start. SIGTERM must still end the run and remove the
  // temporary file, as in the test above.
  child.Send(SIGTERM);
  const Outcome run = Finish(child);
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << run.err;
  EXPECT_TRUE(PictureNames().empty());
}

TEST_F(NamedTemporaryTest, PicturesStillArriveWhole) {
  particleField.SeedParticles();
  const std::vector<uint32_t> seeded = Compose();
  // With .ppm the name is 255 bytes long, so a temporary name made by adding to it would be too
  // long. The file exists beforehand with mode 0640, while new.ppm does not, so both ways of
  // choosing the permissions are covered.
  const std::string longest(251, 'l');
  std::ofstream(pictures / (longest + ".ppm"), std::ios::binary) << "an older picture";
  ASSERT_EQ(chmod((pictures / (longest + ".ppm")).c_str(), 0640), 0);
  // A new file gets the usual permissions, not the temporary's private ones.
  const mode_t mask = umask(0002);
  for (const std::string& name : {std::string("new.ppm"), longest + ".ppm"}) {
    SCOPED_TRACE(name.size());
    const Outcome run = Snapshot({"--out", (pictures / name).string(), "frames:1"}, Preload());
    ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
    EXPECT_EQ(ReadPicture(name.c_str()), seeded);
  }
  // The mask belongs to the whole process and children inherit it, so it is put back before other
  // tests run.
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat((pictures / "new.ppm").c_str(), &info), 0);
  // 0666 without the bits of mask 0002 is 0664. The file that existed keeps its 0640 whatever the
  // mask is.
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  ASSERT_EQ(stat((pictures / (longest + ".ppm")).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(PictureNames().size(), 2u);
}

}  // namespace

namespace {

// libpng's own decoder, as a viewer would use it: the pixels as 0xRRGGBB.
std::vector<uint32_t> DecodePng(const std::string& bytes, int& width, int& height) {
  // libpng wants the structure zeroed and its version set before the first call. When reading
  // fails, the caller gets an empty vector, and width and height stay as they were passed in
  // unless decoding succeeds.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint32_t> picture;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "not a PNG: " << image.message;
    return picture;
  }
  // The format is chosen between the two calls, once the header is known: libpng then converts
  // whatever the file holds to three bytes a pixel. PNG_IMAGE_SIZE depends on it, so the buffer
  // can only be sized afterwards.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "PNG does not decode: " << image.message;
    return picture;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // Packs three bytes into one word, red highest: 0E 39 97 becomes 0x0E3997, the form PpmPixels
  // gives, so the two decoders can be compared directly.
  for (size_t at = 0; at + 2 < rgb.size(); at += 3) {
    picture.push_back(static_cast<uint32_t>(rgb[at]) << 16 |
                      static_cast<uint32_t>(rgb[at + 1]) << 8 | rgb[at + 2]);
  }
  return picture;
}

// The chunk types of a PNG file, in order.
std::vector<std::string> PngChunks(const std::string& bytes) {
  std::vector<std::string> chunks;
  // Skips the 8-byte signature, then goes from chunk to chunk. A chunk is a 4-byte length, a
  // 4-byte type, the data and a 4-byte checksum, so the step is 12 plus the length: IHDR with its
  // 13 data bytes leads from 8 to 33. The condition keeps the length and type inside the text, so
  // a cut-off file just ends the list.
  for (size_t at = 8; at + 8 <= bytes.size();) {
    // The length is big-endian. Each char goes through uint8_t first, because a signed char of
    // 0x80 or more would widen to a negative number and set all the upper bits.
    const uint32_t length = static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
                            static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
                            static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 |
                            static_cast<uint8_t>(bytes[at + 3]);
    chunks.push_back(bytes.substr(at + 4, 4));
    at += 12 + static_cast<size_t>(length);
  }
  return chunks;
}

// One picture taken in both formats. steps must not be empty, and options must be empty or hold at
// least an option and its value, because the trace text reads steps[0] and options[1].
struct PngRow {
  std::vector<std::string> steps;
  std::vector<std::string> options;  // before --out
  int width;
  int height;
};

TEST_F(SnapshotTest, PngDecodesToThePpmPixelForPixel) {
  const PngRow rows[] = {
      {{"frames:1"}, {}, 800, 600},
      {{"key:4", "frames:30"}, {}, 800, 600},
      {{"key:1", "frames:60", "key:enter", "frames:1"}, {}, 800, 600},
      {{"key:5", "frames:3"}, {"--clock", "count"}, 800, 600},
      {{"key:2", "frames:40"}, {"--crop", "320x200+100+50"}, 320, 200},
      {{"frames:1"}, {"--crop", "1x1+799+599"}, 1, 1},
  };
  for (const PngRow& row : rows) {
    SCOPED_TRACE(row.steps[0] + (row.options.empty() ? "" : " " + row.options[1]));
    // The two command lines differ in the name alone, so any difference between the pictures comes
    // from the format.
    std::vector<std::string> ppm = row.options;
    ppm.insert(ppm.end(), {"--out", Picture("a.ppm")});
    ppm.insert(ppm.end(), row.steps.begin(), row.steps.end());
    std::vector<std::string> png = row.options;
    png.insert(png.end(), {"--out", Picture("a.png")});
    png.insert(png.end(), row.steps.begin(), row.steps.end());
    const Outcome ppmRun = Snapshot(ppm);
    ASSERT_TRUE(ExitedWith(ppmRun, 0)) << ppmRun.err;
    const Outcome pngRun = Snapshot(png);
    ASSERT_TRUE(ExitedWith(pngRun, 0)) << pngRun.err;
    const std::string bytes = ReadText(pictures / "a.png");
    int width = 0, height = 0;
    const std::vector<uint32_t> decoded = DecodePng(bytes, width, height);
    EXPECT_EQ(width, row.width);
    EXPECT_EQ(height, row.height);
    const std::vector<uint32_t> expected =
        PpmPixels(ReadText(pictures / "a.ppm"), row.width, row.height);
    // Without this, two failed reads would compare as equal empty vectors and pass.
    ASSERT_FALSE(expected.empty());
    // Compared inside EXPECT_TRUE, so a mismatch prints one sentence and not hundreds of thousands
    // of pixel values.
    EXPECT_TRUE(decoded == expected) << "the decoded PNG differs from the PPM";
    // Nothing in the file depends on when or where it was made.
    EXPECT_EQ(PngChunks(bytes).front(), "IHDR");
    EXPECT_EQ(PngChunks(bytes).back(), "IEND");
    // Only header, pixel data and end are allowed. Text and time chunks, which could carry a date
    // or a program name, would make the file differ from run to run.
    for (const std::string& chunk : PngChunks(bytes)) {
      EXPECT_TRUE(chunk == "IHDR" || chunk == "IDAT" || chunk == "IEND") << chunk;
    }
    // The first bytes are already in memory, so the same name can be used again. The row with
    // --clock count repeats as well, since a counting clock gives the same values in each run.
    const Outcome again = Snapshot(png);
    ASSERT_TRUE(ExitedWith(again, 0)) << again.err;
    EXPECT_TRUE(ReadText(pictures / "a.png") == bytes) << "a second run gave other PNG bytes";
  }
}

// A second opinion from another program: it reads both files with its own decoders, so a mistake
// shared by DecodePng and PpmPixels would still be noticed.
TEST_F(SnapshotTest, ImageMagickSeesThePngAsThePpm) {
  for (const char* name : {"a.png", "a.ppm"}) {
    const Outcome run = Snapshot({"--out", Picture(name), "key:3", "frames:25"});
    ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
  }
  // compare prints the number of differing pixels on stderr; exit 0 when none differ.
  const Outcome compared =
      Run({"compare", "-metric", "AE", Picture("a.png"), Picture("a.ppm"), "null:"});
  EXPECT_TRUE(ExitedWith(compared, 0)) << compared.err;
  EXPECT_EQ(compared.err, "0");
}

TEST_F(SnapshotTest, TheNameDecidesTheFormat) {
  const Outcome reference = Snapshot({"--out", Picture("reference.ppm"), "key:4", "frames:9"});
  ASSERT_TRUE(ExitedWith(reference, 0)) << reference.err;
  const std::string ppm = ReadText(pictures / "reference.ppm");
  // The ending is matched without regard to case, and only the part after the last dot counts. The
  // odd spellings must give the same PPM bytes as the reference or start with the PNG signature.
  for (const char* name : {"upper.PNG", "mixed.Png", "upper.PPM", "dots.in.name.ppm"}) {
    SCOPED_TRACE(name);
    const Outcome run = Snapshot({"--out", Picture(name), "key:4", "frames:9"});
    ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
    const std::string bytes = ReadText(pictures / name);
    const std::string ending = fs::path(name).extension().string();
    if (ending == ".ppm" || ending == ".PPM") {
      EXPECT_TRUE(bytes == ppm);
    } else {
      EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
  }
}

TEST_F(SnapshotTest, DashIsStandardOutput) {
  const Outcome file = Snapshot({"--out", Picture("file.ppm"), "key:2", "frames:7"});
  ASSERT_TRUE(ExitedWith(file, 0)) << file.err;
  const Outcome out = Snapshot({"--out", "-", "key:2", "frames:7"});
  ASSERT_TRUE(ExitedWith(out, 0)) << out.err;
  EXPECT_EQ(out.err, "");
  EXPECT_TRUE(out.out == ReadText(pictures / "file.ppm"));
  // The dash is not taken as a file name: the reference picture is still the only entry.
  EXPECT_EQ(PictureNames(), std::vector<std::string>{"file.ppm"});
}

TEST_F(SnapshotTest, VersionIsTheProjectVersion) {
  const Outcome run = Snapshot({"--version"});
  ASSERT_TRUE(ExitedWith(run, 0));
  EXPECT_EQ(run.out, "motefield-snapshot " SNAPSHOT_VERSION "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(PictureNames().empty());
}

TEST_F(SnapshotTest, CropIsThatRegionOfTheFrame) {
  const Outcome whole = Snapshot({"--out", Picture("whole.ppm"), "key:1", "frames:20"});
  ASSERT_TRUE(ExitedWith(whole, 0)) << whole.err;
  // The region ends at 531 + 250 = 781 and 477 + 120 = 597, inside the frame but near its far
  // corner, and its width, height and offsets all differ, so swapped values would show up.
  const Outcome part =
      Snapshot({"--crop", "250x120+531+477", "--out", Picture("part.ppm"), "key:1", "frames:20"});
  ASSERT_TRUE(ExitedWith(part, 0)) << part.err;
  const std::vector<uint32_t> frame = ReadPicture("whole.ppm");
  const std::vector<uint32_t> region = PpmPixels(ReadText(pictures / "part.ppm"), 250, 120);
  ASSERT_EQ(region.size(), 250u * 120u);
  for (int32_t y = 0; y < 120; ++y) {
    for (int32_t x = 0; x < 250; ++x) {
      // Region pixel (0, 0) is frame pixel (531, 477), index 477 * 800 + 531 = 382131. The region
      // has its own row length of 250.
      ASSERT_EQ(region[y * 250 + x], frame[(y + 477) * 800 + x + 531]) << x << ", " << y;
    }
  }
}

struct ModeRow {
  mode_t mode;
  bool toNobody;  // the file belongs to nobody:nogroup (needs root)
};

TEST_F(SnapshotTest, AReplacedFileKeepsItsModeAndOwner) {
  particleField.SeedParticles();
  const std::vector<uint32_t> seeded = Compose();
  // Mode 0444 belongs here because replacing a file needs write permission on its directory, not
  // on the file itself.
  const ModeRow rows[] = {{0600, false}, {0640, false}, {0444, false},
                          {0755, false}, {0600, true},  {0664, true}};
  bool skippedOwners = false;
  for (const ModeRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + (row.toNobody ? " nobody" : ""));
    // Giving a file to another user needs root. The row is passed over and remembered, so the
    // others still run before the test reports itself as skipped at the end.
    if (row.toNobody && geteuid() != 0) {
      skippedOwners = true;
      continue;
    }
    const std::string path = Picture("kept.ppm");
    // The file is written first and its mode set afterwards: a mode of 0444 would stop an ordinary
    // user from writing it, and the umask would alter a mode given at creation.
    std::ofstream(path, std::ios::binary) << "an older picture";
    ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
    if (row.toNobody) {
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const Outcome run = Snapshot({"--out", path, "frames:1"});
    ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // Old and new file exist side by side until the rename, so their inode numbers must differ. An
    // equal number would mean the old file had been overwritten in place, where an interrupted run
    // could leave it half done.
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written over";
    EXPECT_EQ(after.st_mode & 07777, row.mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(ReadPicture("kept.ppm"), seeded);
    EXPECT_EQ(PictureNames(), std::vector<std::string>{"kept.ppm"});
    fs::remove(path);
  }
  if (skippedOwners) GTEST_SKIP() << "the rows of files owned by nobody need root";
}

// A descriptor's path whose descriptor is not open (standard output closed)
// is refused for that reason, not for its name's ending or as a file to make.
TEST_F(SnapshotTest, ADescriptorThatIsNotOpenIsRefusedAsSuch) {
  for (const char* out : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/dev/fd/9"}) {
    SCOPED_TRACE(out);
    const Outcome run =
        Run({"sh", "-c", "exec \"$0\" --out \"$1\" frames:1 >&-", SNAPSHOT_BINARY, out});
    EXPECT_TRUE(ExitedWith(run, 2)) << run.err;
    EXPECT_EQ(run.err,
              std::string("motefield-snapshot: cannot write '") + out + "': Bad file descriptor\n");
  }
}

// In a sticky directory (/tmp) a file may be renamed over only by its owner,
// the directory's owner or root. Anyone else is refused at once, with the
// path named, not after a long run. Files of other users need root to make.
struct StickyRow {
  uid_t runner;
  uid_t fileOwner;
  uid_t folderOwner;
  mode_t folderMode;
  // The expected result. It is true only when the directory is sticky and the runner owns neither
  // the file nor the directory and is not root.
  bool refused;
};

TEST_F(SnapshotTest, AnotherUsersFileInAStickyDirectoryIsRefusedBeforeTheRun) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users need root";
  constexpr uid_t kRoot = 0, kDaemon = 1, kNobody = 65534;
  // The first row meets all the conditions for a refusal. Each of the others lifts one: the runner
  // owns the file, the runner owns the directory, the directory is not sticky, or the runner is
  // root.
  const StickyRow rows[] = {
      {kNobody, kDaemon, kRoot, 01777, true},    {kNobody, kNobody, kRoot, 01777, false},
      {kNobody, kDaemon, kNobody, 01777, false}, {kNobody, kDaemon, kRoot, 0777, false},
      {kRoot, kDaemon, kNobody, 01777, false},
  };
  fs::permissions(root, fs::perms(0755));
  fs::permissions(pictures, fs::perms(0755));
  const fs::path shared = pictures / "shared";
  const std::string path = (shared / "other.ppm").string();
  for (const StickyRow& row : rows) {
    SCOPED_TRACE("run by " + std::to_string(row.runner) + ", file of " +
                 std::to_string(row.fileOwner) + ", directory of " +
                 std::to_string(row.folderOwner) + " mode " + std::to_string(row.folderMode));
    fs::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), row.folderOwner, 0), 0);
    ASSERT_EQ(chmod(shared.c_str(), row.folderMode), 0);
    std::ofstream(path, std::ios::binary) << "old";
    ASSERT_EQ(chown(path.c_str(), row.fileOwner, 0), 0);
    // Writable by anyone, so the permissions of the file cannot be what a refusal is about.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    std::vector<std::string> command;
    if (row.runner != kRoot) {
      command = {"setpriv", "--reuid=" + std::to_string(row.runner),
                 "--regid=" + std::to_string(row.runner), "--clear-groups"};
    }
    command.insert(command.end(), {SNAPSHOT_BINARY, "--out", path, "key:1"});
    // A refusal that waited for the run would take hours.
    command.push_back(row.refused ? "frames:10000000" : "frames:1");
    // Spawned directly because Finish would allow two minutes. Thirty seconds is far too short for
    // ten million frames, so ending in time shows that the refusal came before the run.
    ChildProcess child = Spawn(command);
    const ChildEnd end = child.Wait(30000);
    ASSERT_FALSE(end.timedOut) << "still running after 30 s: " << ReadText(root / "stderr");
    const std::string err = ReadText(root / "stderr");
    if (row.refused) {
      EXPECT_EQ(end.ExitCode(), 2) << err;
      EXPECT_EQ(err, "motefield-snapshot: cannot write '" + path +
                         "': it is another user's file in sticky directory '" + shared.string() +
                         "': Operation not permitted\n");
      EXPECT_EQ(ReadText(path), "old");
    } else {
      EXPECT_EQ(end.ExitCode(), 0) << err;
      EXPECT_EQ(PpmPixels(ReadText(path)).size(), 800u * 600u);
    }
    std::vector<std::string> names;
    // The shared directory is listed by hand, since PictureNames looks at the directory above it.
    for (const auto& entry : fs::directory_iterator(shared)) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"other.ppm"});
    fs::remove_all(shared);
  }
}

// A set of links in which link.ppm is always the one given to the tool. Relative link texts are
// resolved from the directory of the link; the PICTURES prefix stands for the absolute path.
struct LinkRow {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // link, its text
  const char* file;                                        // where the picture lands
};

TEST_F(SnapshotTest, ALinkIsFollowedAndItsFileReplaced) {
  particleField.SeedParticles();
  const std::vector<uint32_t> seeded = Compose();
  const LinkRow rows[] = {
      {"relative", {{"link.ppm", "file.ppm"}}, "file.ppm"},
      {"absolute", {{"link.ppm", "PICTURES/file.ppm"}}, "file.ppm"},
      {"chain", {{"link.ppm", "middle.ppm"}, {"middle.ppm", "sub/file.ppm"}}, "sub/file.ppm"},
      {"into a directory", {{"link.ppm", "sub/../sub/file.ppm"}}, "sub/file.ppm"},
      {"dangling", {{"link.ppm", "sub/new.ppm"}}, "sub/new.ppm"},
  };
  for (const LinkRow& row : rows) {
    SCOPED_TRACE(row.name);
    fs::create_directory(pictures / "sub");
    // There are two old files with the same name in different directories, so a picture that
    // landed in the wrong one would be found out by the comparison with row.file.
    std::ofstream(pictures / "file.ppm", std::ios::binary) << "old";
    std::ofstream(pictures / "sub" / "file.ppm", std::ios::binary) << "old";
    for (const auto& [link, text] : row.links) {
      const std::string target =
          text.starts_with("PICTURES") ? pictures.string() + text.substr(8) : text;
      fs::create_symlink(target, pictures / link);
    }
    const Outcome run = Snapshot({"--out", Picture("link.ppm"), "frames:1"});
    ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
    for (const auto& [link, text] : row.links) {
      EXPECT_TRUE(fs::is_symlink(pictures / link)) << link << " is no longer a link";
    }
    EXPECT_EQ(PpmPixels(ReadText(pictures / row.file)), seeded);
    // Looks through the subdirectory as well, because the temporary file may be made beside the
    // link's target and not beside the link.
    for (const auto& entry : fs::recursive_directory_iterator(pictures)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
    // Everything is rebuilt for each row, as the rows reuse the same names for different links.
    fs::remove_all(pictures);
    fs::create_directory(pictures);
  }
}

TEST_F(SnapshotTest, ALoopOfLinksIsRefused) {
  fs::create_symlink("b.ppm", pictures / "a.ppm");
  fs::create_symlink("a.ppm", pictures / "b.ppm");
  const Outcome run = Snapshot({"--out", Picture("a.ppm"), "frames:1"});
  EXPECT_TRUE(ExitedWith(run, 2));
  EXPECT_NE(run.err.find("Too many levels of symbolic links"), std::string::npos) << run.err;
}

TEST_F(SnapshotTest, NamesOfTheLongestLengthsWork) {
  particleField.SeedParticles();
  const std::vector<uint32_t> seeded = Compose();
  // Lengths of the whole name, ending included, up to the usual limit of 255 bytes. At the upper
  // end there is no room to build a temporary name by lengthening the picture's own.
  for (const size_t length : {248u, 250u, 253u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".png";
    SCOPED_TRACE(length);
    // The first pass creates the file and the second replaces what the first one made, so both
    // paths see each length.
    for (const char* when : {"new", "existing"}) {
      SCOPED_TRACE(when);
      const Outcome run = Snapshot({"--out", (pictures / name).string(), "frames:1"});
      ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
      int width = 0, height = 0;
      EXPECT_EQ(DecodePng(ReadText(pictures / name), width, height), seeded);
      EXPECT_EQ(PictureNames(), std::vector<std::string>{name});
    }
    fs::remove(pictures / name);
  }
}

TEST_F(SnapshotTest, AFifoIsWrittenToAndStaysAFifo) {
  const Outcome reference = Snapshot({"--out", Picture("reference.ppm"), "key:3", "frames:5"});
  ASSERT_TRUE(ExitedWith(reference, 0)) << reference.err;
  // A FIFO that exists needs no ending: the bare name gets a PPM, while the .png name still gets a
  // PNG.
  for (const char* name : {"fifo", "fifo.png"}) {
    SCOPED_TRACE(name);
    const fs::path fifo = root / name;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildProcess child = Start({"--out", fifo.string(), "key:3", "frames:5"});
    // Opening for reading waits for the tool's open for writing, and the
    // tool's for this one; a child that died early is seen by the poll below.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      // The poll waits at most 100 ms, so the deadline is looked at even when the tool writes
      // nothing. The descriptor does not block: a read with no data fails with -1 and one before
      // the writer has come gives 0, and neither may end the loop.
      pollfd ready{reader, POLLIN, 0};
      poll(&ready, 1, 100);
      char buffer[65536];
      const ssize_t got = read(reader, buffer, sizeof buffer);
      if (got > 0) bytes.append(buffer, static_cast<size_t>(got));
      // End of file only counts once the writer has been there and gone.
      ended = got == 0 && !bytes.empty();
    }
    // Closed before the child is waited for. If the loop gave up, a tool still writing gets a
    // broken pipe and can end, where it would otherwise block on a full FIFO.
    close(reader);
    EXPECT_TRUE(ended) << "gave up after 60 s reading the picture from the FIFO";
    const Outcome run = Finish(child);
    ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
    if (std::string(name) == "fifo") {
      EXPECT_TRUE(bytes == ReadText(pictures / "reference.ppm"));
    } else {
      EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
    struct stat info {};
    // lstat looks at the name itself, so a regular file renamed over the FIFO would be seen here.
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(PictureNames(), std::vector<std::string>{"reference.ppm"});
}

}  // namespace

namespace {

// Device nodes are made only in a private mount namespace with its own /dev
// (a tmpfs), never on the machine's /dev.
class PrivateDevTest : public SnapshotTest {
 protected:
  void SetUp() override {
    SnapshotTest::SetUp();
    // Tries the same unshare and mount that the tests need. A skip in SetUp keeps the test body
    // from running, while TearDown still removes the directory.
    const Outcome probe = Run({"unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                               "mount -t tmpfs none /dev"});
    if (!ExitedWith(probe, 0)) {
      GTEST_SKIP() << "no private mount namespace with its own /dev here (unshare needs root): "
                   << probe.err;
    }
  }

  // Runs script under bash in the namespace, after making /dev/null,
  // /dev/full, /dev/stdout and /dev/fd there; $SNAPSHOT is the tool, $WORK a
  // directory of the test's own.
  Outcome InPrivateDev(const std::string& script) {
    // The mount hides the machine's /dev inside the namespace, and the nodes are made only once it
    // has succeeded. Exit code 99 marks a failed preparation, so it cannot be confused with the
    // tool's own 0 or 2.
    const std::string setUp =
        "set -u; mount -t tmpfs -o mode=755 none /dev || exit 99; "
        "mknod -m 666 /dev/null c 1 3 && mknod -m 666 /dev/full c 1 7 && "
        "ln -s /proc/self/fd/1 /dev/stdout && ln -s /proc/self/fd /dev/fd || exit 99; ";
    return Run(
        {"unshare", "--mount", "--propagation", "private", "--", "bash", "-c", setUp + script},
        {"SNAPSHOT=" SNAPSHOT_BINARY, "WORK=" + root.string()});
  }
};

struct DeviceRow {
  const char* name;
  std::string script;  // its last line reports what became of the nodes
  // The exit code of the tool, which the script prints as "exit N" before it lists the nodes. The
  // script's own status comes from the last stat and says nothing about the tool.
  int exitCode;
  std::string message;  // on stderr; empty: nothing
};

// What /dev holds after a run: each node's type and device numbers.
const std::string kNodes =
    "; echo \"exit $?\"; stat -c '%n %F %t:%T' /dev/null /dev/full; "
    "stat -c '%n %F' /dev/stdout";
// Device numbers are major and minor, as mknod was given them. A tool that renamed its picture
// over a node would turn the line into a regular file.
const std::string kUnchanged =
    "/dev/null character special file 1:3\n"
    "/dev/full character special file 1:7\n"
    "/dev/stdout symbolic link\n";

TEST_F(PrivateDevTest, DevicesAreWrittenToAndStayDevices) {
  const DeviceRow rows[] = {
      {"null", "\"$SNAPSHOT\" --out /dev/null frames:1" + kNodes, 0, ""},
      {"null as png", "\"$SNAPSHOT\" --out /dev/null --crop 2x2+0+0 frames:1" + kNodes, 0, ""},
      {"link to null",
       "ln -s /dev/null \"$WORK/picture.png\"; \"$SNAPSHOT\" --out \"$WORK/picture.png\" "
       "frames:1" +
           kNodes,
       0, ""},
      {"full", "\"$SNAPSHOT\" --out /dev/full frames:1" + kNodes, 2,
       "motefield-snapshot: cannot write '/dev/full': No space left on device\n"},
      {"full as png", "\"$SNAPSHOT\" --out /dev/full --crop 9x9+1+1 frames:1" + kNodes, 2,
       "motefield-snapshot: cannot write '/dev/full': No space left on device\n"},
      {"help into full", "\"$SNAPSHOT\" --help > /dev/full" + kNodes, 2,
       "motefield-snapshot: cannot write to standard output: No space left on device\n"},
      {"version into full", "\"$SNAPSHOT\" --version > /dev/full" + kNodes, 2,
       "motefield-snapshot: cannot write to standard output: No space left on device\n"},
      {"picture on stdout into full", "\"$SNAPSHOT\" --out - frames:1 > /dev/full" + kNodes, 2,
       "motefield-snapshot: cannot write '-': No space left on device\n"},
  };
  for (const DeviceRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome run = InPrivateDev(row.script);
    ASSERT_TRUE(ExitedWith(run, 0)) << run.out << run.err;
    EXPECT_EQ(run.out, "exit " + std::to_string(row.exitCode) + "\n" + kUnchanged);
    EXPECT_EQ(run.err, row.message);
    // Matters only for the row that writes through a link: the link must still be there. For the
    // other rows the second half is true, and the removal below finds nothing to remove.
    EXPECT_TRUE(fs::is_symlink(root / "picture.png") || std::string(row.name) != "link to null");
    fs::remove(root / "picture.png");
  }
}

// A way for the caller to set up a descriptor. The word OUT in the script is replaced by each path
// under test, and PICTURE in the expected text by the reference bytes.
struct DescriptorRow {
  const char* name;
  std::string script;    // writes $WORK/got
  std::string expected;  // "PICTURE" stands for the picture's bytes
};

// /dev/stdout and /dev/fd/N are the caller's own descriptor, written where
// it stands (its offset, its append mode, nothing truncated), as --out -
// writes standard output.
TEST_F(PrivateDevTest, DevStdoutIsWhereStandardOutputGoes) {
  const Outcome reference = Snapshot({"--out", Picture("reference.ppm"), "key:2", "frames:4"});
  ASSERT_TRUE(ExitedWith(reference, 0)) << reference.err;
  const std::string picture = ReadText(pictures / "reference.ppm");
  // Longer than the picture by 1000 bytes. When it is written over in place from the start, those
  // 1000 bytes must remain, which shows that the tool did not truncate the caller's file.
  const std::string longer = std::string(picture.size() + 1000, 'x');
  std::ofstream(root / "longer", std::ios::binary) << longer;
  const std::string run = "\"$SNAPSHOT\" --out OUT key:2 frames:4";
  const DescriptorRow rows[] = {
      {"a file", run + " > \"$WORK/got\"", "PICTURE"},
      {"a file, appended to", "echo LOG > \"$WORK/got\"; " + run + " >> \"$WORK/got\"",
       "LOG\nPICTURE"},
      {"a grouped redirect", "{ echo header; " + run + "; echo trailer; } > \"$WORK/got\"",
       "header\nPICTUREtrailer\n"},
      {"a longer file opened without truncation",
       "cp \"$WORK/longer\" \"$WORK/got\"; " + run + " 1<> \"$WORK/got\"",
       "PICTURE" + longer.substr(picture.size())},
      {"another descriptor, appended to",
       "echo LOG > \"$WORK/got\"; " + run + " 3>> \"$WORK/got\" > /dev/null", "LOG\nPICTURE"},
      {"a pipe", "set -o pipefail; " + run + " | cat > \"$WORK/got\"", "PICTURE"},
  };
  for (const DescriptorRow& row : rows) {
    for (const char* out : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/dev/fd/3"}) {
      // Descriptor 3 is open only in the row that redirects it, so that row goes with /dev/fd/3
      // alone and the others with the four names for standard output: 5 * 4 + 1 = 21 runs.
      const bool third = row.script.find("3>>") != std::string::npos;
      if (third != (std::string(out) == "/dev/fd/3")) continue;
      SCOPED_TRACE(std::string(row.name) + ", --out " + out);
      std::string script = row.script;
      script.replace(script.find("OUT"), 3, out);
      const Outcome done = InPrivateDev(script + kNodes);
      ASSERT_TRUE(ExitedWith(done, 0)) << done.out << done.err;
      EXPECT_EQ(done.out, "exit 0\n" + kUnchanged);
      EXPECT_EQ(done.err, "");
      std::string expected = row.expected;
      // For the appended file this gives LOG, a newline and then the picture: writing starts where
      // the caller's descriptor stands, not at the front.
      expected.replace(expected.find("PICTURE"), 7, picture);
      EXPECT_TRUE(ReadText(root / "got") == expected)
          << "got " << ReadText(root / "got").size() << " bytes, not " << expected.size();
      fs::remove(root / "got");
    }
  }
  // The reader goes away after ten bytes, once the tool has opened the pipe.
  const Outcome closed = InPrivateDev(
      "\"$SNAPSHOT\" --out /dev/stdout frames:1 | head -c 10 > /dev/null; "
      "(exit ${PIPESTATUS[0]})" +
      kNodes);
  ASSERT_TRUE(ExitedWith(closed, 0)) << closed.out << closed.err;
  // The script passes on the tool's status and not that of head. Exit code 2 with a message means
  // that the write error was reported; death by SIGPIPE would show as 141 in bash.
  EXPECT_EQ(closed.out, "exit 2\n" + kUnchanged);
  EXPECT_EQ(closed.err, "motefield-snapshot: cannot write '/dev/stdout': Broken pipe\n");
}

// The tool's stderr on a terminal: a pty, read until the tool ends.
struct TerminalRun {
  // Stays -1 when no terminal could be opened, a value that the wait macros take neither for an
  // exit nor for a signal, so the callers' checks fail.
  int status = -1;
  std::string screen;
};

// Begins with the carriage return that takes the cursor back to the start of the line, so counting
// this text counts how often the line was drawn.
constexpr const char* kProgressStart = "\rmotefield-snapshot: frame ";

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Runs the tool with stderr on a terminal (of the given width; 0: none
// known); with stopAfterLines, sends SIGTERM once that many progress lines
// have come.
TerminalRun RunOnTerminal(const std::vector<std::string>& arguments, size_t stopAfterLines = 0,
                          unsigned short columns = 0) {
  TerminalRun run;
  int terminal = -1, side = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  // The size is passed only when a width is asked for; otherwise the terminal has none set, and
  // the tool has to manage without knowing it.
  if (openpty(&terminal, &side, nullptr, nullptr, columns > 0 ? &size : nullptr) != 0) {
    ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
    return run;
  }
  std::vector<std::string> words{SNAPSHOT_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ChildStreams streams;
  streams.error = side;
  ChildProcess child = ChildProcess::Start(words, streams);
  // The child has its own copy by now. While this process kept the side open, the terminal would
  // never report that the last writer had gone, and the loop below would run to its deadline.
  close(side);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got > 0) run.screen.append(buffer, static_cast<size_t>(got));
    // Counts in the whole text so far, as one line may arrive split over two reads. Setting the
    // limit to zero afterwards makes sure that the signal is sent only once.
    if (stopAfterLines > 0 && CountOf(run.screen, kProgressStart) >= stopAfterLines) {
      child.Send(SIGTERM);
      stopAfterLines = 0;
    }
    // EIO: the child has gone and closed its side.
    if (got < 0 && errno == EIO) break;
  }
  close(terminal);
  const ChildEnd end = child.Wait(60000);
  EXPECT_FALSE(end.timedOut) << "the run on a terminal did not end";
  run.status = end.status;
  return run;
}

// Checks every progress line on screen and gives the last line's frame rate.
uint64_t CheckProgressLines(const std::string& screen, uint64_t expectedTotal) {
  // Every line starts over on the same line and clears what was left of the last.
  EXPECT_EQ(screen.rfind(kProgressStart, 0), 0u) << screen;
  EXPECT_EQ(screen.find('\n'), std::string::npos) << screen;
  // Starting from zero makes the first line show at least one frame done. After that the count
  // must grow from line to line.
  uint64_t last = 0;
  unsigned long long perSecond = 0;
  for (size_t at = screen.find(kProgressStart); at != std::string::npos;
       at = screen.find(kProgressStart, at + 1)) {
    unsigned long long done = 0, total = 0;
    unsigned hours = 0, minutes = 0, seconds = 0;
    // Reads from each line's start, and six converted values mean that the text between them
    // matched too. The hours may be of any size, while minutes and seconds are checked to be below
    // 60.
    EXPECT_EQ(std::sscanf(screen.c_str() + at,
                          "\rmotefield-snapshot: frame %llu of %llu, %llu frames/s, %u:%u:%u left",
                          &done, &total, &perSecond, &hours, &minutes, &seconds),
              6)
        << screen.substr(at, 100);
    EXPECT_EQ(total, expectedTotal);  // the whole run, all its steps
    EXPECT_GT(done, last);
    EXPECT_LE(done, total);
    EXPECT_GT(perSecond, 0u);
    EXPECT_LT(minutes, 60u);
    EXPECT_LT(seconds, 60u);
    // The time left is what the frames left take at the rate shown, which
    // is the true rate rounded to a whole number.
    if (perSecond > 0) {
      // A shown rate of 300 stands for a true one between 299.5 and 300.5. With 9000000 frames
      // left, the time must lie between 29950 and 30051 seconds; the extra second allows for
      // rounding up.
      const double framesLeft = static_cast<double>(total - done);
      const auto leftSeconds = static_cast<double>(hours * 3600 + minutes * 60 + seconds);
      EXPECT_GE(leftSeconds, std::floor(framesLeft / (static_cast<double>(perSecond) + 0.5)))
          << screen.substr(at, 100);
      EXPECT_LE(leftSeconds, std::floor(framesLeft / (static_cast<double>(perSecond) - 0.5)) + 1)
          << screen.substr(at, 100);
    }
    last = done;
  }
  EXPECT_GE(CountOf(screen, kProgressStart), 1u);
  return perSecond;
}

TEST_F(SnapshotTest, ALongRunShowsProgressOnATerminal) {
  // A run far too long to finish, stopped after two lines: their form, and
  // this machine's frame rate at the moment.
  const TerminalRun probe = RunOnTerminal(
      {"--out", Picture("long.png"), "key:4", "frames:5000000", "key:9", "frames:5000000"}, 2);
  EXPECT_TRUE(WIFSIGNALED(probe.status) && WTERMSIG(probe.status) == SIGTERM) << probe.screen;
  // The total covers both frames steps, 5000000 each, and not just the one being run.
  const uint64_t rate = CheckProgressLines(probe.screen, 10'000'000);
  EXPECT_TRUE(PictureNames().empty());
  // Then one of about three seconds at that rate, to its end: the line is cleared.
  const uint64_t half = std::max<uint64_t>(rate * 3 / 2, 1);
  // Each step gets half again the rate, so a rate of 2000 gives twice 3000 frames, about three
  // seconds. That is past the first quiet second, so a line must appear and then be cleared. The
  // lower bound of one keeps frames:0, which the tool refuses, from being asked for.
  const TerminalRun run =
      RunOnTerminal({"--out", Picture("long.png"), "key:4", "frames:" + std::to_string(half),
                     "key:9", "frames:" + std::to_string(half)});
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.screen;
  CheckProgressLines(run.screen, 2 * half);
  // The last line ends with its own clear sequence, and then the cursor goes back and the line is
  // wiped, so whatever the shell prints next starts on an empty line.
  EXPECT_TRUE(run.screen.ends_with("left\033[K\r\033[K")) << run.screen;
  EXPECT_EQ(PictureNames(), std::vector<std::string>{"long.png"});
}

// A run that ends within its first second draws nothing. Two frames into a
// PPM stay far below a second even with the sanitizers on a loaded machine,
// and a line drawn at once would show after the first.
TEST_F(SnapshotTest, AShortRunShowsNoProgress) {
  const TerminalRun run = RunOnTerminal({"--out", Picture("short.ppm"), "key:4", "frames:2"});
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.screen;
  EXPECT_EQ(run.screen, "");
  EXPECT_EQ(PictureNames(), std::vector<std::string>{"short.ppm"});
}

// On a terminal narrower than the line, each line is cut to fit, so that
// none wraps: a wrapped line would leave a line behind at every rewrite.
TEST_F(SnapshotTest, TheProgressLineFitsANarrowTerminal) {
  // 30 and 60 columns cut the line at different places, and 200 leaves room for all of it. The
  // fixed start has 26 characters, so even at 30 columns it is shown whole and the lines can still
  // be counted.
  for (const unsigned short columns : {30, 60, 200}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    const TerminalRun run =
        RunOnTerminal({"--out", Picture("long.png"), "key:4", "frames:10000000"}, 3, columns);
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM) << run.screen;
    EXPECT_EQ(CountOf(run.screen, kProgressStart), 3u) << run.screen;
    const std::string full = "motefield-snapshot: frame ";
    for (size_t at = run.screen.find('\r'); at != std::string::npos;
         at = run.screen.find('\r', at + 1)) {
      // Each line runs from its carriage return to the clear sequence, which takes no room on the
      // screen. Only the text between them counts towards the width.
      const size_t end = run.screen.find("\033[K", at);
      ASSERT_NE(end, std::string::npos) << run.screen;
      const std::string shown = run.screen.substr(at + 1, end - at - 1);
      // Strictly less: the last column stays free, as a character there may already make some
      // terminals move to the next line.
      EXPECT_LT(shown.size(), columns) << shown;
      EXPECT_EQ(shown.substr(0, full.size()), full.substr(0, shown.size()));
      // With room to spare the line must not be cut, so its last word has to be there.
      if (columns == 200) {
        EXPECT_TRUE(shown.ends_with(" left")) << shown;
      }
    }
  }
  EXPECT_TRUE(PictureNames().empty());
}

TEST_F(SnapshotTest, ALongRunIsQuietWhenStderrIsNoTerminal) {
  ChildProcess child = Start({"--out", Picture("long.ppm"), "key:4", "frames:10000000"});
  // Past the quiet first second, when a terminal would have had its line.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // Must still be running here, or the silence checked below could come from a run that ended
  // early and had no reason to draw a line.
  EXPECT_TRUE(child.Running());
  child.Send(SIGTERM);
  const Outcome run = Finish(child);
  EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGTERM);
  EXPECT_EQ(run.err, "");
}

}  // namespace
