// The check made before SDL's Wayland driver starts, against a compositor of
// the test's own (libwayland-server, on a thread): with no seat, a seat
// without a keyboard and one with, and with other drivers named.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <wayland-server.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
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
    std::filesystem::remove_all(runtime_);
  }
  std::string runtime_;
};

struct SeatCase {
  const char* name;
  uint32_t capabilities;
  const char* drivers;
  bool usable;
  const char* refusal;  // part of the reason given, when refused
};

const SeatCase kSeatCases[] = {
    {"no seat", kNoSeat, "wayland", false, "no input seat"},
    {"seat without keyboard", WL_SEAT_CAPABILITY_POINTER, "wayland", false, "has no keyboard"},
    {"seat with keyboard", WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD, "wayland",
     true, ""},
    {"keyboard only", WL_SEAT_CAPABILITY_KEYBOARD, "wayland", true, ""},
    {"Wayland in a list, any case", kNoSeat, "x11,Wayland", false, "no input seat"},
    {"only other drivers named", kNoSeat, "x11,kmsdrm", true, ""},
    {"a name that only starts like it", kNoSeat, "waylandx", true, ""},
};

TEST_F(WaylandSeatTest, AsksTheCompositorForAKeyboard) {
  for (const SeatCase& c : kSeatCases) {
    SCOPED_TRACE(c.name);
    FakeCompositor compositor(c.capabilities);
    ASSERT_NE(compositor.Socket(), nullptr);
    setenv("WAYLAND_DISPLAY", compositor.Socket(), 1);
    std::string refusal;
    EXPECT_EQ(WaylandDriverUsable(c.drivers, &refusal), c.usable);
    if (c.usable) {
      EXPECT_TRUE(refusal.empty()) << refusal;
    } else {
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
      EXPECT_EQ(refusal.find('\n'), std::string::npos) << "one line";
    }
  }
}

// Nothing to ask: SDL is left to fail in its own way.
TEST_F(WaylandSeatTest, NoCompositorIsLeftToSdl) {
  setenv("WAYLAND_DISPLAY", "nobody-listens-here", 1);
  std::string refusal;
  EXPECT_TRUE(WaylandDriverUsable("wayland", &refusal));
  EXPECT_TRUE(WaylandDriverUsable(nullptr, &refusal));
  EXPECT_TRUE(refusal.empty());
}

}  // namespace
