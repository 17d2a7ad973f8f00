// The real program under a compositor of the test's own that sends event
// orders and configures real compositors send: the keyboard focus before any
// keymap, a tiled then a floating configure, client-side decorations asked
// for later or from the start, the focus coming and going, a size imposed in
// one dimension only. The program must keep showing its window at the size
// it acknowledged, the whole frame scaled into it, and end with 0 when
// closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "common/frame_copy.h"
#include "numbered_picture.h"
#include "ppm_pixels.h"
#include "scripted_compositor.h"
#include "xdg-shell-server-protocol.h"

// Sizes in failure messages as WIDTHxHEIGHT.
void PrintTo(const ScriptedCompositor::Size& size, std::ostream* out) {
  *out << size.width << "x" << size.height;
}

namespace {

using Size = ScriptedCompositor::Size;
using Decorations = ScriptedCompositor::Decorations;

constexpr int kShowMs = 20000;
constexpr int kFramesMs = 10000;
constexpr int kSnapshotMs = 30000;
constexpr Size kOwnSize{800, 600};

// Sizes in failure messages, each as WIDTHxHEIGHT.
std::string Describe(const std::vector<Size>& sizes) {
  std::string text;
  for (const Size& size : sizes)
    text += std::to_string(size.width) + "x" + std::to_string(size.height) + " ";
  return text;
}

class CompositorEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/motefield-compositor-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    runtime_ = folder;
    setenv("XDG_RUNTIME_DIR", folder, 1);
  }
  void TearDown() override { std::filesystem::remove_all(runtime_); }

  ChildProcess Start(const ScriptedCompositor& compositor, const ChildStreams& streams = {}) {
    return StartWith(std::string("WAYLAND_DISPLAY=") + compositor.Socket(), streams);
  }

  // The program (or `program`, a command and its arguments) on Wayland
  // alone, its display given by `variable`, run through `wrapper` (a
  // command and its arguments) if any.
  static ChildProcess StartWith(const std::string& variable, const ChildStreams& streams,
                                const std::vector<std::string>& wrapper = {},
                                const std::vector<std::string>& program = {MOTEFIELD_PROGRAM}) {
    std::vector<std::string> command{"env", "-u", "DISPLAY", "-u", "SDL_VIDEODRIVER", "-u",
                                     "WAYLAND_DISPLAY", "-u", "WAYLAND_SOCKET", variable,
                                     // For the sanitizer build (harmless
                                     // otherwise): leaks of the libraries
                                     // behind Wayland are not the program's.
                                     "LSAN_OPTIONS=suppressions=" WAYLAND_LSAN_SUPPRESSIONS
                                     ":print_suppressions=0:fast_unwind_on_malloc=0"};
    command.insert(command.end(), wrapper.begin(), wrapper.end());
    command.insert(command.end(), program.begin(), program.end());
    return ChildProcess::Start(command, streams);
  }

  // Serves the program until its window is on screen.
  static void Show(ScriptedCompositor& compositor, ChildProcess& program) {
    compositor.RunUntil([&] { return compositor.Mapped() || !program.Running(); }, kShowMs);
    ASSERT_TRUE(compositor.Mapped()) << "the window was never shown";
  }

  // Serves the program until it has committed `count` more buffers.
  static void ExpectFrames(ScriptedCompositor& compositor, ChildProcess& program,
                           std::size_t count) {
    const std::size_t target = compositor.Commits().size() + count;
    compositor.RunUntil([&] { return compositor.Commits().size() >= target || !program.Running(); },
                        kFramesMs);
    ASSERT_TRUE(program.Running()) << "the program ended, signal " << program.Wait(0).Signal();
    EXPECT_GE(compositor.Commits().size(), target) << "no frames";
  }

  // Closes the window the way the compositor's frame would.
  static void ExpectCleanClose(ScriptedCompositor& compositor, ChildProcess& program) {
    compositor.Close();
    compositor.RunUntil([&] { return !program.Running(); }, kFramesMs);
    const ChildEnd end = program.Wait(1000);
    EXPECT_TRUE(compositor.CloseSent())
        << "no close sent: no toplevel showed a picture after its last configure";
    EXPECT_FALSE(end.timedOut) << "still running after the close";
    EXPECT_EQ(end.ExitCode(), 0) << "signal " << end.Signal();
  }

  // The buffers committed after the configure `serial` was acknowledged.
  static std::vector<Size> BuffersAfter(const ScriptedCompositor& compositor, uint32_t serial) {
    std::vector<Size> sizes;
    for (const ScriptedCompositor::Commit& commit : compositor.Commits()) {
      if (commit.ackedSerial >= serial) sizes.push_back(commit.buffer);
    }
    return sizes;
  }

  // Serves the program until it has acknowledged the configure `serial` and
  // committed five more buffers; every buffer committed after the
  // acknowledgement must be `expected` in size.
  static void ExpectBuffersAfterConfigure(ScriptedCompositor& compositor, ChildProcess& program,
                                          uint32_t serial, Size expected) {
    compositor.RunUntil([&] { return compositor.AckedSerial() >= serial || !program.Running(); },
                        kFramesMs);
    ASSERT_GE(compositor.AckedSerial(), serial) << "the configure was never acknowledged";
    ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 5));
    const std::vector<Size> sizes = BuffersAfter(compositor, serial);
    for (const Size& size : sizes) {
      ASSERT_EQ(size, expected) << "buffers after the acknowledgement: " << Describe(sizes);
    }
  }

  // The seeded frame, as the snapshot tool draws it, in 0xRRGGBB words.
  std::vector<uint32_t> SeededFrame() const {
    const std::string path = runtime_ + "/seeded.ppm";
    ChildProcess snapshot = ChildProcess::Start({MOTEFIELD_SNAPSHOT, "--out", path, "frames:1"});
    const ChildEnd end = snapshot.Wait(kSnapshotMs);
    EXPECT_FALSE(end.timedOut) << "the snapshot tool ran past " << kSnapshotMs << " ms";
    EXPECT_EQ(end.ExitCode(), 0) << "the snapshot tool failed, signal " << end.Signal();
    std::ifstream file(path, std::ios::binary);
    return PpmPixels({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
  }

  std::string runtime_;
};

// sway after a virtual keyboard has gone: enter and modifiers, no keymap.
TEST_F(CompositorEventsTest, KeyboardFocusBeforeAnyKeymap) {
  ScriptedCompositor compositor(/*keymap=*/false, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  compositor.FocusKeyboard();
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 10));
  ExpectCleanClose(compositor, program);
}

// Equal minimum and maximum sizes from the first picture on: a tiling
// compositor floats the window at its own size.
TEST_F(CompositorEventsTest, FixedSizeIsToldBeforeTheFirstPicture) {
  ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  EXPECT_EQ(compositor.MinimumAtMap(), kOwnSize);
  EXPECT_EQ(compositor.MaximumAtMap(), kOwnSize);
  EXPECT_EQ(compositor.Commits().front().buffer, kOwnSize);
  ExpectCleanClose(compositor, program);
}

// Tiled, the window takes the tile's size; floated again, its own.
TEST_F(CompositorEventsTest, BuffersFollowEachAcknowledgedConfigure) {
  ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  compositor.FocusKeyboard();
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 3));
  const struct {
    const char* name;
    Size configured;
    std::vector<uint32_t> states;
    Size expected;
  } steps[] = {
      {"tiled",
       {1020, 739},
       {XDG_TOPLEVEL_STATE_TILED_LEFT, XDG_TOPLEVEL_STATE_TILED_RIGHT, XDG_TOPLEVEL_STATE_TILED_TOP,
        XDG_TOPLEVEL_STATE_TILED_BOTTOM},
       {1020, 739}},
      {"floated", kOwnSize, {}, kOwnSize},
      {"tiled again", {508, 739}, {XDG_TOPLEVEL_STATE_TILED_LEFT}, {508, 739}},
      {"floated with no size given", {0, 0}, {}, kOwnSize},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const uint32_t serial = compositor.Configure(step.configured, step.states);
    ASSERT_NO_FATAL_FAILURE(
        ExpectBuffersAfterConfigure(compositor, program, serial, step.expected));
  }
  ExpectCleanClose(compositor, program);
}

// The whole frame scaled by nearest pixel into `size`, in 0xRRGGBB words, as
// the window is to show it.
std::vector<uint32_t> ScaledFrame(const std::vector<uint32_t>& frame, Size size) {
  IDirect3DSurface9* surface = nullptr;
  EXPECT_EQ(CreateMemorySurface(kOwnSize.width, kOwnSize.height, D3DFMT_X8R8G8B8, 0, &surface),
            D3D_OK);
  std::vector<uint32_t> scaled(static_cast<std::size_t>(size.width) * size.height);
  if (surface == nullptr || frame.size() != std::size_t{kOwnSize.width} * kOwnSize.height) {
    if (surface != nullptr) surface->Release();
    return scaled;
  }
  auto* base = reinterpret_cast<uint8_t*>(surface->Pixels());
  for (int y = 0; y < kOwnSize.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<std::size_t>(y) * surface->Pitch());
    for (int x = 0; x < kOwnSize.width; ++x) {
      row[x] = 0xFF000000u | frame[static_cast<std::size_t>(y) * kOwnSize.width + x];
    }
  }
  ScaleNearest(*surface, {reinterpret_cast<uint8_t*>(scaled.data()), size.width, size.height,
                          size.width * 4});
  surface->Release();
  for (uint32_t& pixel : scaled) pixel &= 0xFFFFFF;
  return scaled;
}

// Where two pictures of the same size first differ, or "" where they do not.
std::string FirstDifference(const std::vector<uint32_t>& shown,
                            const std::vector<uint32_t>& expected, Size size) {
  if (shown.size() != expected.size()) {
    return std::to_string(shown.size()) + " pixels for " + std::to_string(expected.size());
  }
  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != expected[i] && differing++ == 0) first = i;
  }
  if (differing == 0) return "";
  char text[160];
  std::snprintf(text, sizeof text, "%zu pixels differ, the first at %zu, %zu: %06X for %06X",
                differing, first % size.width, first / size.width, shown[first], expected[first]);
  return text;
}

// A tiling compositor may change only the height (a tile as wide as the
// window) or only the width: the buffers take exactly the acknowledged size,
// and show the whole frame scaled into it.
TEST_F(CompositorEventsTest, OneDimensionChangedScalesTheWholeFrame) {
  const std::vector<uint32_t> seeded = SeededFrame();
  ASSERT_EQ(seeded.size(), std::size_t{kOwnSize.width} * kOwnSize.height) << "no seeded frame";
  ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  compositor.FocusKeyboard();
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 3));
  const std::vector<uint32_t> tiled{XDG_TOPLEVEL_STATE_TILED_LEFT, XDG_TOPLEVEL_STATE_TILED_RIGHT};
  const struct {
    const char* name;
    Size configured;
    std::vector<uint32_t> states;
  } steps[] = {
      {"taller", {800, 700}, tiled},        {"own size again", kOwnSize, {}},
      {"shorter", {800, 450}, tiled},       {"wider", {1000, 600}, tiled},
      {"own size once more", kOwnSize, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const uint32_t serial = compositor.Configure(step.configured, step.states);
    ASSERT_NO_FATAL_FAILURE(
        ExpectBuffersAfterConfigure(compositor, program, serial, step.configured));
    const ScriptedCompositor::Picture& shown = compositor.LastPicture();
    ASSERT_EQ(shown.size, step.configured);
    EXPECT_EQ(FirstDifference(shown.pixels, ScaledFrame(seeded, step.configured), step.configured),
              "");
  }
  ExpectCleanClose(compositor, program);
}

// sway's `border csd` asks for client-side decorations once the window is
// shown; cage (without -d) from the start. Either way the window stays.
TEST_F(CompositorEventsTest, ClientSideDecorationsKeepTheWindowShown) {
  for (const bool fromTheStart : {false, true}) {
    SCOPED_TRACE(fromTheStart ? "from the start" : "once shown");
    ScriptedCompositor compositor(/*keymap=*/true,
                                  fromTheStart ? Decorations::ClientSide : Decorations::ServerSide);
    ChildProcess program = Start(compositor);
    ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
    compositor.FocusKeyboard();
    ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 3));
    if (!fromTheStart) {
      const uint32_t serial = compositor.WantClientSideDecorations();
      compositor.RunUntil([&] { return compositor.AckedSerial() >= serial || !program.Running(); },
                          kFramesMs);
      ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 5));
      EXPECT_TRUE(compositor.Mapped()) << "the window is gone";
      const std::vector<Size> sizes = BuffersAfter(compositor, serial);
      ASSERT_FALSE(sizes.empty()) << "no picture after the configure";
      EXPECT_EQ(sizes.back(), kOwnSize);
    }
    ExpectCleanClose(compositor, program);
  }
}

// The compositor's close just as the program has taken in the request for
// decorations of its own, while it makes its toplevel anew through libdecor:
// the close reaches the window as it is shown then, and ends the program.
TEST_F(CompositorEventsTest, ACloseWhileTheToplevelIsMadeAnewEndsTheProgram) {
  ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  compositor.FocusKeyboard();
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 3));
  const uint32_t serial = compositor.WantClientSideDecorations();
  compositor.RunUntil([&] { return compositor.AckedSerial() >= serial || !program.Running(); },
                      kFramesMs);
  ASSERT_GE(compositor.AckedSerial(), serial) << "the configure was never acknowledged";
  ExpectCleanClose(compositor, program);
}

// The screen may blank while the demo is behind other windows: the idle
// inhibitor is held only while it has the focus.
TEST_F(CompositorEventsTest, IdleInhibitorOnlyWhileActive) {
  ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  EXPECT_EQ(compositor.Inhibitors(), 0) << "held before the focus came";
  const struct {
    bool focused;
    int inhibitors;
  } steps[] = {{true, 1}, {false, 0}, {true, 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.focused ? "focused" : "focus away");
    if (step.focused) {
      compositor.FocusKeyboard();
    } else {
      compositor.UnfocusKeyboard();
    }
    compositor.RunUntil(
        [&] { return compositor.Inhibitors() == step.inhibitors || !program.Running(); },
        kFramesMs);
    EXPECT_EQ(compositor.Inhibitors(), step.inhibitors);
  }
  ExpectCleanClose(compositor, program);
}

}  // namespace

namespace {

// A pipe whose reading end the test keeps: the program's stderr.
struct ErrorPipe {
  int ends[2] = {-1, -1};
  ErrorPipe() { EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0); }
  ~ErrorPipe() {
    for (int end : ends) {
      if (end >= 0) close(end);
    }
  }
  ErrorPipe(const ErrorPipe&) = delete;
  ErrorPipe& operator=(const ErrorPipe&) = delete;
  // What the program wrote, once it has ended (the test's writing end
  // closed first).
  std::string Text() {
    close(ends[1]);
    ends[1] = -1;
    std::string text;
    ReadAll(ends[0], 5000, &text);
    return text;
  }
};

// A keymap the compositor sends that cannot be mapped or compiled (text
// that is no keymap, none at all, one byte, a descriptor of /dev/null, which
// cannot be mapped, said to be 0 or 4096 bytes long), then the keyboard's
// focus and modifiers: a message with the reason and 1, never a crash.
TEST_F(CompositorEventsTest, AKeymapThatCannotBeUsedEndsWithAReason) {
  const struct {
    const char* name;
    std::string bytes;
    const char* file;  // sent instead of the bytes, if given
    uint32_t size;
    const char* reason;
  } keymaps[] = {
      {"not a keymap", std::string("xkb_keymap { this is not a keymap };") + '\0', nullptr, 0,
       "it does not compile"},
      {"empty", "", nullptr, 0, "it is empty"},
      {"one byte", "x", nullptr, 0, "it does not compile"},
      {"/dev/null of 4096 bytes", "", "/dev/null", 4096, "No such device"},
      {"/dev/null of no bytes", "", "/dev/null", 0, "it is empty"},
  };
  for (const auto& keymap : keymaps) {
    SCOPED_TRACE(keymap.name);
    ScriptedCompositor compositor(/*keymap=*/false, Decorations::ServerSide);
    ErrorPipe error;
    ChildProcess program = Start(compositor, {.error = error.ends[1]});
    ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
    if (keymap.file != nullptr) {
      compositor.SendKeymapFile(keymap.file, keymap.size);
    } else {
      compositor.SendKeymap(keymap.bytes);
    }
    compositor.FocusKeyboard();
    compositor.RunUntil([&] { return !program.Running(); }, kFramesMs);
    const ChildEnd end = program.Wait(1000);
    EXPECT_FALSE(end.timedOut) << "still running after the keymap";
    EXPECT_EQ(end.ExitCode(), 1) << "signal " << end.Signal();
    const std::string text = error.Text();
    EXPECT_NE(text.find("keyboard map cannot be used"), std::string::npos) << text;
    EXPECT_NE(text.find(keymap.reason), std::string::npos) << text;
  }
}

// A modifiers event whose group is beyond every layout (2^31 and more) or
// that comes before any keymap, and modifiers released into the keymap: the
// keyboard takes them in and the program goes on.
TEST_F(CompositorEventsTest, AnyModifierGroupIsTakenIn) {
  ScriptedCompositor compositor(/*keymap=*/false, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  compositor.FocusKeyboard();
  compositor.SendModifiers(0x80000000u);
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 3));
  compositor.SendKeymap(std::string("xkb_keymap { xkb_keycodes { include \"evdev\" }; "
                                    "xkb_types { include \"complete\" }; "
                                    "xkb_compat { include \"complete\" }; "
                                    "xkb_symbols { include \"pc+us+de:2\" }; };") +
                        '\0');
  for (const uint32_t group : {0x80000000u, 0xFFFFFFFFu, 1u, 0u}) compositor.SendModifiers(group);
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 5));
  ExpectCleanClose(compositor, program);
}

// The window survives its only output going away, and is closed as usual.
TEST_F(CompositorEventsTest, TheOnlyOutputRemovedThenClosed) {
  ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  compositor.FocusKeyboard();
  compositor.EnterOutput();
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 3));
  compositor.RemoveOutput();
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 5));
  ExpectCleanClose(compositor, program);
}

// Before the surface is on any output its buffers take the largest scale of
// the outputs: the first buffer is 1600 x 1200 at scale 2 on a scale-2
// output entered only after it, and stays so once entered; an announced
// scale of 25 (a typo for 2.5) is taken as 8, as on X.
TEST_F(CompositorEventsTest, BuffersTakeTheOutputsScaleCapped) {
  ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
  compositor.SetOutputScale(2);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  ASSERT_FALSE(compositor.Commits().empty());
  EXPECT_EQ(compositor.Commits().front().buffer, (Size{1600, 1200}));
  EXPECT_EQ(compositor.Commits().front().scale, 2);
  compositor.EnterOutput();
  compositor.FocusKeyboard();
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 3));
  EXPECT_EQ(compositor.Commits().back().buffer, (Size{1600, 1200}));
  compositor.SetOutputScale(25);
  const auto atEight = [&] { return compositor.Commits().back().scale == 8 || !program.Running(); };
  compositor.RunUntil(atEight, kFramesMs);
  ASSERT_TRUE(program.Running()) << "the program ended, signal " << program.Wait(0).Signal();
  EXPECT_EQ(compositor.Commits().back().buffer, (Size{6400, 4800}));
  EXPECT_EQ(compositor.Commits().back().scale, 8);
  ExpectCleanClose(compositor, program);
}

// A tiled configure of 30000 x 30000: two buffers of that size would not
// fit a pool, whose size is an int32 on the wire (the compositor would take
// the client for broken). The buffers take the largest size of the same
// shape that fits, the program goes on, and a close ends it with 0.
TEST_F(CompositorEventsTest, AHugeConfigureGetsTheLargestBuffersThatFit) {
  constexpr Size kHuge{30000, 30000};
  // Two buffers of 16383 x 16383 pixels are made and drawn into, slowly in
  // the sanitizer build.
  constexpr int kHugeFramesMs = 60000;
  const auto poolBytes = [](Size size) { return int64_t{size.width} * size.height * 4 * 2; };
  ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  compositor.FocusKeyboard();
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 3));
  const uint32_t serial =
      compositor.Configure(kHuge, {XDG_TOPLEVEL_STATE_TILED_LEFT, XDG_TOPLEVEL_STATE_TILED_RIGHT,
                                   XDG_TOPLEVEL_STATE_TILED_TOP, XDG_TOPLEVEL_STATE_TILED_BOTTOM});
  compositor.RunUntil(
      [&] { return BuffersAfter(compositor, serial).size() >= 2 || !program.Running(); },
      kHugeFramesMs);
  ASSERT_TRUE(program.Running()) << "the program ended, exit code " << program.Wait(0).ExitCode();
  const std::vector<Size> sizes = BuffersAfter(compositor, serial);
  ASSERT_GE(sizes.size(), 2u) << "no two frames after the configure within " << kHugeFramesMs
                              << " ms";
  for (const Size& size : sizes) {
    EXPECT_LE(poolBytes(size), INT32_MAX) << "buffers of " << size.width << "x" << size.height;
  }
  const Size taken = sizes.back();
  EXPECT_EQ(taken.width, taken.height) << "the configured shape not kept";
  EXPECT_GT(poolBytes({taken.width + 1, taken.height + 1}), INT32_MAX)
      << "buffers of " << taken.width << "x" << taken.height << " where larger ones fit";
  ExpectCleanClose(compositor, program);
}

// A toplevel made anew while the window is inactive shows the last picture,
// not black: the program's, when the compositor asks for decorations of its
// own; the window hidden and shown again through the platform layer
// (shown-again), after one picture or two presented at once.
TEST_F(CompositorEventsTest, ARebuiltToplevelShowsTheLastPicture) {
  enum class Remade { ForOwnDecorations, HiddenAndShown };
  const struct {
    const char* name;
    Remade remade;
    int pictures;  // presented before the window is hidden
  } cases[] = {
      {"decorations of its own asked for", Remade::ForOwnDecorations, 0},
      {"hidden and shown, one picture before", Remade::HiddenAndShown, 1},
      {"hidden and shown, two pictures before", Remade::HiddenAndShown, 2},
  };
  const std::vector<uint32_t> seeded = SeededFrame();
  ASSERT_EQ(seeded.size(), std::size_t{kOwnSize.width} * kOwnSize.height) << "no seeded frame";
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
    std::vector<uint32_t> last = seeded;
    ChildProcess program = item.remade == Remade::ForOwnDecorations
                               ? Start(compositor)
                               : StartWith(std::string("WAYLAND_DISPLAY=") + compositor.Socket(),
                                           {}, {}, {SHOWN_AGAIN, std::to_string(item.pictures)});
    ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
    if (item.remade == Remade::ForOwnDecorations) {
      compositor.FocusKeyboard();
      ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 3));
      compositor.UnfocusKeyboard();
      compositor.RunUntil([] { return false; }, 300);
      const std::size_t before = compositor.Commits().size();
      compositor.WantClientSideDecorations();
      compositor.RunUntil(
          [&] { return compositor.Commits().size() > before || !program.Running(); }, kFramesMs);
      ASSERT_GT(compositor.Commits().size(), before) << "no picture on the new toplevel";
    } else {
      compositor.RunUntil([&] { return !compositor.Mapped() || !program.Running(); }, kFramesMs);
      ASSERT_FALSE(compositor.Mapped()) << "the window was never hidden";
      // The compositor may not have shown the last picture before the hide
      // (commits wait for its frame callbacks); shown again, it must.
      for (int y = 0; y < kOwnSize.height; ++y) {
        for (int x = 0; x < kOwnSize.width; ++x) {
          last[std::size_t(y) * kOwnSize.width + x] =
              NumberedPicturePixel(item.pictures, x, y) & 0xFFFFFFu;
        }
      }
      compositor.RunUntil([&] { return compositor.Mapped() || !program.Running(); }, kFramesMs);
    }
    EXPECT_TRUE(compositor.Mapped()) << "not shown again";
    const ScriptedCompositor::Picture& shown = compositor.LastPicture();
    ASSERT_EQ(shown.size, kOwnSize);
    EXPECT_EQ(FirstDifference(shown.pixels, last, kOwnSize), "");
    ExpectCleanClose(compositor, program);
  }
}

// A connection handed over in WAYLAND_SOCKET that is no connection: a file,
// a socket whose peer is gone, a peer that never answers. The window error
// with the reason, exit code 1, within the start-up's bound.
TEST_F(CompositorEventsTest, ABrokenHandedOverConnectionIsRefused) {
  enum class Peer { File, Closed, Silent };
  const struct {
    const char* name;
    Peer peer;
    const char* reason;
  } cases[] = {
      {"a file", Peer::File, "not a socket"},
      {"a closed peer", Peer::Closed, "failed"},
      {"a silent peer", Peer::Silent, "did not answer within 5 seconds"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    int handed = -1;
    int peer = -1;
    if (item.peer == Peer::File) {
      // Inherited by the program: no close-on-exec.
      handed = open("/proc/self/exe", O_RDONLY);
    } else {
      int pair[2];
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
      handed = pair[0];
      peer = pair[1];
      if (item.peer == Peer::Closed) {
        close(peer);
        peer = -1;
      }
    }
    ASSERT_GE(handed, 0);
    ErrorPipe error;
    const auto started = std::chrono::steady_clock::now();
    ChildProcess program = StartWith("WAYLAND_SOCKET=" + std::to_string(handed),
                                     {.error = error.ends[1], .keep = handed});
    const ChildEnd end = program.Wait(20000);
    const auto took = std::chrono::steady_clock::now() - started;
    close(handed);
    if (peer >= 0) close(peer);
    EXPECT_FALSE(end.timedOut) << "still waiting after 20 s";
    EXPECT_EQ(end.ExitCode(), 1) << "signal " << end.Signal();
    EXPECT_LT(took, std::chrono::seconds(12));
    const std::string text = error.Text();
    EXPECT_NE(text.find(item.reason), std::string::npos) << text;
  }
}

// The compositor gone (killed) at each moment of the program's set-up: the
// program says that it lost the display, as it does once running, and ends
// with 1, never with a reason of a compositor that is there.
TEST_F(CompositorEventsTest, TheCompositorGoneDuringSetUpIsALostDisplay) {
  using Stage = ScriptedCompositor::SetUpStage;
  const struct {
    const char* name;
    Stage stage;
  } stages[] = {
      {"the globals heard", Stage::GlobalsHeard},
      {"the keyboard asked for", Stage::KeyboardAsked},
      {"the surface made", Stage::SurfaceMade},
      {"before the first configure", Stage::BeforeFirstConfigure},
      {"after the first configure", Stage::AfterFirstConfigure},
  };
  for (const auto& item : stages) {
    SCOPED_TRACE(item.name);
    ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
    compositor.HangUpAt(item.stage);
    ErrorPipe error;
    ChildProcess program = Start(compositor, {.error = error.ends[1]});
    compositor.RunUntil([&] { return !program.Running(); }, kShowMs);
    const ChildEnd end = program.Wait(1000);
    EXPECT_TRUE(compositor.HungUp()) << "the set-up never came so far";
    EXPECT_FALSE(end.timedOut) << "still running after the compositor went away";
    EXPECT_EQ(end.ExitCode(), 1) << "signal " << end.Signal();
    EXPECT_EQ(error.Text(), "The connection to the display was lost.\n");
  }
}

// A compositor that answers nothing any more (stopped with SIGSTOP, here
// simply no longer served), its decorations or libdecor's: SIGTERM still
// ends the program as a close does, with 0, the waits for the compositor
// being bounded.
TEST_F(CompositorEventsTest, SigtermEndsTheProgramWhileTheCompositorIsSilent) {
  constexpr int kExitMs = 10000;
  for (const Decorations decorations : {Decorations::ServerSide, Decorations::ClientSide}) {
    SCOPED_TRACE(decorations == Decorations::ServerSide ? "the compositor's decorations"
                                                        : "libdecor's frame");
    ScriptedCompositor compositor(/*keymap=*/true, decorations);
    ChildProcess program = Start(compositor);
    ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
    compositor.FocusKeyboard();
    ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 5));
    // Long enough for both buffers to wait for releases that never come.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(program.Running()) << "ended, signal " << program.Wait(0).Signal();
    const auto sent = std::chrono::steady_clock::now();
    program.Send(SIGTERM);
    const ChildEnd end = program.Wait(kExitMs);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - sent);
    EXPECT_FALSE(end.timedOut) << "still running " << kExitMs
                               << " ms after SIGTERM, the compositor silent";
    EXPECT_EQ(end.ExitCode(), 0) << "signal " << end.Signal() << ", after " << took.count()
                                 << " ms";
  }
}

}  // namespace

namespace {

// memfd_create refused (as by a sandbox's seccomp filter, here strace's
// fault injection): the buffers live in a file of the runtime folder, and
// the window shows its frames as usual. (LeakSanitizer cannot look at a
// traced process: the sanitizer build looks for no leaks here.)
TEST_F(CompositorEventsTest, FramesWithoutMemfd) {
  ScriptedCompositor compositor(/*keymap=*/true, Decorations::ServerSide);
  ChildProcess program =
      StartWith(std::string("WAYLAND_DISPLAY=") + compositor.Socket(), {},
                {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-o", "/dev/null", "-e",
                 "trace=memfd_create", "-e", "inject=memfd_create:error=EPERM"});
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  compositor.FocusKeyboard();
  ASSERT_NO_FATAL_FAILURE(ExpectFrames(compositor, program, 5));
  EXPECT_EQ(compositor.Commits().back().buffer, kOwnSize);
  ExpectCleanClose(compositor, program);
}

}  // namespace

namespace {

// Random orders and values of what the compositor sends, sanitised to what
// a compositor may send: configures of any size and state (up to
// 1000 x 1000, so that at a scale of 8 the buffers stay below 64 million
// pixels and the run quick), keyboard focus coming and going (also before
// any keymap), keymaps replaced, modifier groups of any value, output
// scales from 1 to 12, the surface entering the output, the output removed
// (before any client-side decorations) and restored, client-side
// decorations asked for. The program must never crash, and end with 0 when
// closed. MOTEFIELD_COMPOSITOR_FUZZ_SEED picks another sequence (tools/test
// passes seeds from the clock); the failing one is in the failure message.
TEST_F(CompositorEventsTest, RandomEventOrdersNeverCrashTheProgram) {
  const char* given = std::getenv("MOTEFIELD_COMPOSITOR_FUZZ_SEED");
  const uint32_t seed =
      given != nullptr ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10)) : 1;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const auto pick = [&](uint32_t below) {
    return std::uniform_int_distribution<uint32_t>(0, below - 1)(random);
  };
  ScriptedCompositor compositor(/*keymap=*/pick(2) == 0, Decorations::ServerSide);
  ChildProcess program = Start(compositor);
  ASSERT_NO_FATAL_FAILURE(Show(compositor, program));
  const std::string goodKeymap = std::string(
                                     "xkb_keymap { xkb_keycodes { include \"evdev\" }; "
                                     "xkb_types { include \"complete\" }; "
                                     "xkb_compat { include \"complete\" }; "
                                     "xkb_symbols { include \"pc+us+de:2\" }; };") +
                                 '\0';
  const std::vector<uint32_t> placing{XDG_TOPLEVEL_STATE_MAXIMIZED, XDG_TOPLEVEL_STATE_FULLSCREEN,
                                      XDG_TOPLEVEL_STATE_TILED_LEFT, XDG_TOPLEVEL_STATE_TILED_TOP};
  std::string steps;
  // libdecor 0.1.1's frame crashes when an output is removed before it has
  // made its shadow (its output_removed walks the shadow's list of outputs,
  // set up only with the shadow, which a frame drawn full screen or
  // maximised skips): outputs are removed only while the compositor draws
  // the decorations.
  bool ownDecorations = false;
  for (int step = 0; step < 60 && program.Running(); ++step) {
    switch (pick(9)) {
      case 0: {
        std::vector<uint32_t> states;
        for (uint32_t state : placing) {
          if (pick(3) == 0) states.push_back(state);
        }
        const Size size{static_cast<int32_t>(pick(1001)), static_cast<int32_t>(pick(1001))};
        compositor.Configure(size, states);
        steps +=
            "configure " + std::to_string(size.width) + "x" + std::to_string(size.height) + "; ";
        break;
      }
      case 1:
        compositor.FocusKeyboard();
        steps += "focus; ";
        break;
      case 2:
        compositor.UnfocusKeyboard();
        steps += "unfocus; ";
        break;
      case 3:
        compositor.SendKeymap(goodKeymap);
        steps += "keymap; ";
        break;
      case 4: {
        const uint32_t group = static_cast<uint32_t>(random());
        compositor.SendModifiers(group);
        steps += "modifiers " + std::to_string(group) + "; ";
        break;
      }
      case 5: {
        const int32_t scale = static_cast<int32_t>(1 + pick(12));
        compositor.SetOutputScale(scale);
        steps += "scale " + std::to_string(scale) + "; ";
        break;
      }
      case 6:
        compositor.EnterOutput();
        steps += "enter; ";
        break;
      case 7:
        if (pick(2) == 0 && !ownDecorations) {
          compositor.RemoveOutput();
          steps += "output removed; ";
        } else {
          compositor.RestoreOutput();
          steps += "output restored; ";
        }
        break;
      default:
        if (pick(4) == 0) {
          compositor.WantClientSideDecorations();
          ownDecorations = true;
          steps += "client-side decorations; ";
        }
        break;
    }
    compositor.RunUntil([&] { return !program.Running(); }, static_cast<int>(pick(60)));
  }
  ASSERT_TRUE(program.Running()) << "ended, signal " << program.Wait(0).Signal()
                                 << " after: " << steps;
  ExpectCleanClose(compositor, program);
  EXPECT_FALSE(HasFailure()) << "after: " << steps;
}

}  // namespace
