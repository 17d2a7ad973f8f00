// The check made before SDL's Wayland driver starts, against a compositor of
// the test's own (libwayland-server, on a thread): with no seat, a seat
// without a keyboard and one with, and with other drivers named; against
// sockets nobody serves, and one that accepts and never answers; and the
// connection a launcher hands over in WAYLAND_SOCKET, which is left to SDL.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "wayland/seat.h"

namespace {

constexpr uint32_t kNoSeat = ~0u;

// A compositor that offers only a seat with the given capabilities (or no
// seat at all), served on its own thread until it goes.
class FakeCompositor {
 public:
  explicit FakeCompositor(uint32_t capabilities) : capabilities_(capabilities) {
    display_ = wl_display_create();
    socket_ = wl_display_add_socket_auto(display_);
    if (capabilities != kNoSeat) {
      wl_global_create(display_, &wl_seat_interface, 2, this, &FakeCompositor::BindSeat);
    }
    serving_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (running_.load()) {
        wl_event_loop_dispatch(loop, 20);
        wl_display_flush_clients(display_);
      }
    });
  }
  ~FakeCompositor() {
    running_.store(false);
    serving_.join();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }
  const char* Socket() const { return socket_; }

 private:
  static void BindSeat(wl_client* client, void* data, uint32_t version, uint32_t id) {
    wl_resource* seat =
        wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, nullptr, nullptr, nullptr);
    wl_seat_send_capabilities(seat, static_cast<FakeCompositor*>(data)->capabilities_);
  }

  uint32_t capabilities_;
  wl_display* display_ = nullptr;
  const char* socket_ = nullptr;
  std::atomic<bool> running_{true};
  std::thread serving_;
};

class WaylandSeatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/motefield-wayland-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    runtime_ = folder;
    setenv("XDG_RUNTIME_DIR", folder, 1);
  }
  void TearDown() override {
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("WAYLAND_SOCKET");
    std::filesystem::remove_all(runtime_);
  }
  std::string runtime_;
};

struct SeatCase {
  const char* name;
  uint32_t capabilities;
  const char* driver;
  bool usable;
  const char* refusal;  // part of the reason given, when refused
};

const SeatCase kSeatCases[] = {
    {"no seat", kNoSeat, "wayland", false, "no input seat"},
    {"seat without keyboard", WL_SEAT_CAPABILITY_POINTER, "wayland", false, "has no keyboard"},
    {"seat with keyboard", WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD, "wayland",
     true, ""},
    {"keyboard only", WL_SEAT_CAPABILITY_KEYBOARD, "wayland", true, ""},
    {"Wayland in any case", kNoSeat, "Wayland", false, "no input seat"},
    {"another driver", kNoSeat, "x11", true, ""},
    {"a name that only starts like it", kNoSeat, "waylandx", true, ""},
    {"a list, which SDL is never given here", kNoSeat, "x11,wayland", true, ""},
};

TEST_F(WaylandSeatTest, AsksTheCompositorForAKeyboard) {
  for (const SeatCase& c : kSeatCases) {
    SCOPED_TRACE(c.name);
    FakeCompositor compositor(c.capabilities);
    ASSERT_NE(compositor.Socket(), nullptr);
    setenv("WAYLAND_DISPLAY", compositor.Socket(), 1);
    std::string refusal;
    bool refused = false;
    EXPECT_EQ(WaylandDriverUsable(c.driver, &refusal, &refused), c.usable);
    EXPECT_EQ(refused, !c.usable);
    if (c.usable) {
      EXPECT_TRUE(refusal.empty()) << refusal;
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
      EXPECT_EQ(refusal.find('\n'), std::string::npos) << "one line";
    }
  }
}

struct UnreachableCase {
  const char* name;
  const char* display;  // WAYLAND_DISPLAY; null: unset
  bool runtimeSet;      // XDG_RUNTIME_DIR
  const char* reason;   // the whole reason; @ stands for the runtime folder
};

// Nothing serves the display: the reason names it and says why, and
// libwayland's own complaint is not printed.
TEST_F(WaylandSeatTest, AnUnreachableDisplayIsNamedWithTheReason) {
  std::ofstream(runtime_ + "/file") << "not a socket";
  ASSERT_EQ(mkfifo((runtime_ + "/fifo").c_str(), 0600), 0);
  const UnreachableCase cases[] = {
      {"no socket", "nobody-listens-here", true,
       "cannot open Wayland display @/nobody-listens-here: No such file or directory"},
      {"default name, no socket", nullptr, true,
       "cannot open Wayland display @/wayland-0: No such file or directory"},
      {"a regular file", "file", true, "cannot open Wayland display @/file: not a socket"},
      {"a FIFO", "fifo", true, "cannot open Wayland display @/fifo: not a socket"},
      {"no runtime folder", "wayland-0", false,
       "cannot open Wayland display wayland-0: XDG_RUNTIME_DIR is not set"},
  };
  for (const UnreachableCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.display != nullptr) {
      setenv("WAYLAND_DISPLAY", c.display, 1);
    } else {
      unsetenv("WAYLAND_DISPLAY");
    }
    if (!c.runtimeSet) unsetenv("XDG_RUNTIME_DIR");
    std::string expected = c.reason;
    if (expected.find('@') != std::string::npos) expected.replace(expected.find('@'), 1, runtime_);
    QuietWaylandLog(true);
    testing::internal::CaptureStderr();
    std::string reason;
    bool refused = false;
    EXPECT_FALSE(WaylandDriverUsable("wayland", &reason, &refused));
    EXPECT_EQ(WaylandDisplayFailure("SDL's complaint"), expected);
    const std::string printed = testing::internal::GetCapturedStderr();
    QuietWaylandLog(false);
    EXPECT_EQ(reason, expected);
    EXPECT_FALSE(refused);
    EXPECT_EQ(printed, "");
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
}

// A socket that accepts and then never answers: the probe gives up after a
// few seconds with a reason, where a plain round trip would wait for ever.
TEST_F(WaylandSeatTest, ASilentCompositorIsGivenUpOn) {
  const std::string path = runtime_ + "/silent";
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  setenv("WAYLAND_DISPLAY", "silent", 1);
  const auto start = std::chrono::steady_clock::now();
  std::string reason;
  bool refused = false;
  EXPECT_FALSE(WaylandDriverUsable("wayland", &reason, &refused));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::seconds(4));
  EXPECT_LE(waited, std::chrono::seconds(8));
  EXPECT_TRUE(refused);
  EXPECT_EQ(reason, "the Wayland compositor on silent did not answer within 5 seconds");
  close(listener);
}

// A launcher's connection in WAYLAND_SOCKET can be taken only once: the
// probe leaves the variable set, the descriptor open and unread, for SDL.
TEST_F(WaylandSeatTest, ALaunchersConnectionIsLeftForSdl) {
  FakeCompositor compositor(kNoSeat);
  setenv("WAYLAND_DISPLAY", compositor.Socket(), 1);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const std::string number = std::to_string(pair[0]);
  setenv("WAYLAND_SOCKET", number.c_str(), 1);
  std::string reason;
  bool refused = false;
  EXPECT_TRUE(WaylandDriverUsable("wayland", &reason, &refused));
  EXPECT_TRUE(reason.empty()) << reason;
  ASSERT_NE(std::getenv("WAYLAND_SOCKET"), nullptr) << "WAYLAND_SOCKET was taken";
  EXPECT_EQ(std::string(std::getenv("WAYLAND_SOCKET")), number);
  EXPECT_NE(fcntl(pair[0], F_GETFD), -1) << "the descriptor was closed";
  pollfd sent{pair[1], POLLIN, 0};
  EXPECT_EQ(poll(&sent, 1, 100), 0) << "something was sent on the launcher's connection";
  close(pair[0]);
  close(pair[1]);
}

// When SDL could not use the connection handed over, the reason says what
// was wrong with WAYLAND_SOCKET.
TEST_F(WaylandSeatTest, ABadHandedOverConnectionIsNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "cannot use WAYLAND_SOCKET 'abc': not a descriptor number"},
      {"", "cannot use WAYLAND_SOCKET '': not a descriptor number"},
      {"12x", "cannot use WAYLAND_SOCKET '12x': not a descriptor number"},
      {"999", "cannot use WAYLAND_SOCKET 999: Bad file descriptor"},
  };
  for (const auto& [value, reason] : cases) {
    SCOPED_TRACE(value);
    setenv("WAYLAND_SOCKET", value, 1);
    EXPECT_EQ(WaylandDisplayFailure("SDL's complaint"), reason);
  }
}

}  // namespace
