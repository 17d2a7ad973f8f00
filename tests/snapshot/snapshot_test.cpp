// Runs the built motefield-snapshot and looks at what it leaves behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "field_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kBlack = 0x000000;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Outcome {
  int status;  // as from waitpid
  std::string out;
  std::string err;
};

class SnapshotTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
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

  ChildProcess Start(const std::vector<std::string>& arguments) {
    const int out = open((root / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_TRUE(out >= 0 && err >= 0);
    ChildStreams streams;
    streams.output = out;
    streams.error = err;
    std::vector<std::string> words{SNAPSHOT_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    ChildProcess child = ChildProcess::Start(words, streams);
    close(out);
    close(err);
    return child;
  }

  Outcome Finish(ChildProcess& child) {
    const ChildEnd end = child.Wait(300000);
    EXPECT_FALSE(end.timedOut) << "motefield-snapshot did not end within 300 s";
    return {end.status, ReadText(root / "stdout"), ReadText(root / "stderr")};
  }

  Outcome Snapshot(const std::vector<std::string>& arguments) {
    ChildProcess child = Start(arguments);
    return Finish(child);
  }

  std::string Picture(const char* name) { return (pictures / name).string(); }

  // The picture as 0xRRGGBB words, after checking the header.
  std::vector<uint32_t> ReadPicture(const char* name) {
    const std::string bytes = ReadText(pictures / name);
    const std::string header = "P6\n800 600\n255\n";
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_EQ(bytes.size(), header.size() + 800 * 600 * 3);
    std::vector<uint32_t> picture;
    if (bytes.size() != header.size() + 800 * 600 * 3) return picture;
    for (size_t at = header.size(); at < bytes.size(); at += 3) {
      picture.push_back(static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 16 |
                        static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
                        static_cast<uint8_t>(bytes[at + 2]));
    }
    return picture;
  }

  std::vector<std::string> PictureNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pictures)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // The field's own composition rules, for the expected picture.
  static std::vector<uint32_t> Compose() {
    std::vector<uint32_t> picture(800 * 600, kBlack);
    for (const Particle& particle : particleField.particles) {
      if (particle.x > 0 && particle.y > 0 && particle.x < 800 && particle.y < 600) {
        picture[static_cast<size_t>(particle.y) * 800 + particle.x] = particle.color & 0xFFFFFF;
      }
    }
    return picture;
  }

  static uint32_t SeededColour(int32_t x, int32_t y) {
    return particleField.particles[x * 600 + y].color & 0xFFFFFF;
  }

  fs::path root;
  fs::path pictures;
};

bool ExitedWith(const Outcome& run, int code) {
  return WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
}

TEST_F(SnapshotTest, OneFrameIsTheSeededPicture) {
  const Outcome run = Snapshot({"--out", Picture("seeded.ppm"), "frames:1"});
  ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<uint32_t> picture = ReadPicture("seeded.ppm");
  ASSERT_FALSE(picture.empty());
  particleField.SeedParticles();
  EXPECT_EQ(picture[1 * 800 + 1], SeededColour(1, 1));  // particle 601
  EXPECT_EQ(picture[599 * 800 + 799], 0x0E3997u);       // particle 479999
  for (int32_t y = 0; y < 600; ++y) {
    for (int32_t x = 0; x < 800; ++x) {
      const uint32_t expected = x == 0 || y == 0 ? kBlack : SeededColour(x, y);
      ASSERT_EQ(picture[y * 800 + x], expected) << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(PictureNames(), std::vector<std::string>{"seeded.ppm"});
  struct stat info {};
  ASSERT_EQ(stat(Picture("seeded.ppm").c_str(), &info), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(SnapshotTest, LevelThreeForThirtyFramesMovesTheFieldDownThirtyRows) {
  const Outcome run = Snapshot({"--out", Picture("fallen.ppm"), "key:4", "frames:30"});
  ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
  const std::vector<uint32_t> picture = ReadPicture("fallen.ppm");
  ASSERT_FALSE(picture.empty());
  particleField.SeedParticles();
  for (int32_t y = 0; y < 600; ++y) {
    for (int32_t x = 0; x < 800; ++x) {
      const uint32_t expected = x == 0 || y < 30 ? kBlack : SeededColour(x, y - 30);
      ASSERT_EQ(picture[y * 800 + x], expected) << "pixel (" << x << ", " << y << ")";
    }
  }
}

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
      if (y % 6 == 2) {
        ASSERT_NE(picture[y * 800 + x], SeededColour(x, y)) << "pixel (" << x << ", " << y << ")";
      } else {
        ASSERT_EQ(picture[y * 800 + x], SeededColour(x, y)) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(SnapshotTest, KeysWithoutBindingChangeNothing) {
  const Outcome run = Snapshot({"--out", Picture("keys.ppm"), "key:4", "key:numpad1", "key:escape",
                                "key:q", "key:0", "key:A", "frames:1"});
  ASSERT_TRUE(ExitedWith(run, 0)) << run.err;
  particleField.SeedParticles();
  particleField.SetLevel(3);
  particleField.UpdateParticles();
  EXPECT_EQ(ReadPicture("keys.ppm"), Compose());
}

uint32_t EvenClock() { return 0; }

uint32_t CountingClock() {
  static uint32_t reads = 0;
  return reads++;
}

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
    if (row.clock != nullptr) {
      millisecondClock = row.clock;
      particleField.SetLevel(4);
      particleField.UpdateParticles();
      particleField.UpdateParticles();
    }
    EXPECT_EQ(ReadPicture("scatter.ppm"), Compose());
  }
  const Outcome real =
      Snapshot({"--clock", "real", "--out", Picture("real.ppm"), "key:5", "frames:2"});
  EXPECT_TRUE(ExitedWith(real, 0)) << real.err;
  EXPECT_EQ(ReadPicture("real.ppm").size(), 800u * 600u);
}

TEST_F(SnapshotTest, HelpPrintsTheUsage) {
  const Outcome run = Snapshot({"--help"});
  ASSERT_TRUE(ExitedWith(run, 0));
  EXPECT_EQ(
      run.out.rfind("Usage: motefield-snapshot [--clock real|even|odd|count] --out FILE.ppm", 0),
      0u);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(PictureNames().empty());
}

struct BadInputRow {
  std::vector<std::string> arguments;  // "OUT" stands for the existing picture
  std::string message;
};

TEST_F(SnapshotTest, BadInputExitsWithTwoAndWritesNothing) {
  const std::string old = "an older picture";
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
  };
  for (const BadInputRow& row : rows) {
    std::vector<std::string> arguments = row.arguments;
    std::string shown;
    for (std::string& argument : arguments) {
      if (argument == "OUT") argument = Picture("old.ppm");
      if (argument.starts_with("PICTURES")) argument = pictures.string() + argument.substr(8);
      shown += " " + argument;
    }
    SCOPED_TRACE(shown);
    std::ofstream(pictures / "old.ppm", std::ios::binary) << old;
    const Outcome run = Snapshot(arguments);
    EXPECT_TRUE(ExitedWith(run, 2));
    EXPECT_EQ(run.err.rfind("motefield-snapshot: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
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

TEST_F(SnapshotTest, AnInterruptedRunLeavesNoFileBehind) {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signalNumber));
    ChildProcess child = Start({"--out", Picture("long.ppm"), "key:1", "frames:10000000"});
    // Wait for the temporary file, so the run is under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (PictureNames().empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(PictureNames().size(), 1u);
    child.Send(signalNumber);
    const Outcome run = Finish(child);
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signalNumber);
    EXPECT_TRUE(PictureNames().empty());
  }
}

}  // namespace
