// A keyboard's modifiers before its keymap, against a compositor of the
// test's own (libwayland-server, on a thread) that sends a scripted order of
// keymap and modifiers events: the listener a client adds sees modifiers
// only after a keymap it can use, and then the last ones held first.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// One event of the script: a keymap of the given format, or modifiers with
// the given depressed mask.
struct Event {
  bool keymap;
  uint32_t value;
};

class ScriptedKeyboard {
 public:
  // The thread starts last, once the display, socket and global exist; from then until the join in
  // the destructor, only that thread works on the display.
  explicit ScriptedKeyboard(std::vector<Event> script) : script_(std::move(script)) {
    display_ = wl_display_create();
    // Picks a free socket name under XDG_RUNTIME_DIR, which must therefore be set before
    // construction. On failure it gives null, which the test checks through Socket().
    socket_ = wl_display_add_socket_auto(display_);
    wl_global_create(display_, &wl_seat_interface, 5, this, &ScriptedKeyboard::BindSeat);
    serving_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (running_.load()) {
        // The wait is limited to 20 ms so that the loop looks at running_ again even when no
        // client sends anything.
        wl_event_loop_dispatch(loop, 20);
        wl_display_flush_clients(display_);
      }
    });
  }
  ~ScriptedKeyboard() {
    // The thread must be joined before the display is destroyed, because it may still be
    // dispatching on it.
    running_.store(false);
    serving_.join();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }
  const char* Socket() const { return socket_; }

 private:
  // Sends the whole script while handling the request, so every event is queued ahead of the
  // answer to the client's next round trip. Runs on the serving thread.
  static void GetKeyboard(wl_client* client, wl_resource* seat, uint32_t id) {
    auto* self = static_cast<ScriptedKeyboard*>(wl_resource_get_user_data(seat));
    wl_resource* keyboard =
        wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(keyboard, nullptr, nullptr, nullptr);
    uint32_t serial = 1;
    for (const Event& event : self->script_) {
      if (event.keymap) {
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        // Seven bytes are the six letters and the closing zero. The text is no real keymap;
        // OnKeymap closes the descriptor unread.
        if (fd < 0 || write(fd, "keymap", 7) != 7) ADD_FAILURE() << "no keymap file";
        wl_keyboard_send_keymap(keyboard, event.value, fd, 7);
        // libwayland duplicates the descriptor when it queues the event, so this copy can be
        // closed at once.
        close(fd);
      } else {
        wl_keyboard_send_modifiers(keyboard, serial++, event.value, 0, 0, 0);
      }
    }
  }
  static void BindSeat(wl_client* client, void* data, uint32_t version, uint32_t id) {
    // Only the get_keyboard slot is filled. A client request for one of the null slots would call
    // a null pointer, so the test sends none.
    static const struct wl_seat_interface implementation = {nullptr, GetKeyboard, nullptr, nullptr};
    wl_resource* seat =
        wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, &implementation, data, nullptr);
    wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_KEYBOARD);
  }

  std::vector<Event> script_;
  wl_display* display_ = nullptr;
  const char* socket_ = nullptr;
  std::atomic<bool> running_{true};
  std::thread serving_;
};

// What the client's listener was given, in order.
struct Seen {
  wl_seat* seat = nullptr;
  std::vector<Event> events;
};

void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t) {
  // The receiver owns the descriptor that came with the event; without this each keymap would leak
  // one.
  close(fd);
  static_cast<Seen*>(data)->events.push_back({true, format});
}
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t, uint32_t,
                 uint32_t) {
  static_cast<Seen*>(data)->events.push_back({false, depressed});
}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener keyboardListener{OnKeymap, OnEnter,     OnLeave,
                                            OnKey,    OnModifiers, OnRepeatInfo};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) != 0) return;
  // Version 5 matches what the compositor advertises; asking for more would be a protocol error.
  static_cast<Seen*>(data)->seat =
      static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{OnGlobal, OnGlobalRemove};

// Turns events into text so that a mismatch prints readably: {true, 1}, {false, 2} becomes
// "keymap(1) modifiers(2) ".
std::string Describe(const std::vector<Event>& events) {
  std::string text;
  for (const Event& event : events) {
    text += (event.keymap ? "keymap(" : "modifiers(") + std::to_string(event.value) + ") ";
  }
  return text;
}

constexpr uint32_t kXkb = WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1;
constexpr uint32_t kNoKeymap = WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP;

struct GuardCase {
  const char* name;
  std::vector<Event> sent;
  std::vector<Event> seen;
};

TEST(WaylandKeyboardGuard, ModifiersWaitForAUsableKeymap) {
  char folder[] = "/tmp/motefield-keyboard-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // Both the compositor's socket and the client's connection are looked up in this folder, so it
  // is set before either exists.
  setenv("XDG_RUNTIME_DIR", folder, 1);
  // A keymap of no format still reaches the listener; what is withheld is the modifiers after it.
  // With no keymap at all, nothing arrives.
  const GuardCase cases[] = {
      {"keymap first", {{true, kXkb}, {false, 1}}, {{true, kXkb}, {false, 1}}},
      {"modifiers first, then passed on after the keymap",
       {{false, 1}, {true, kXkb}, {false, 2}},
       {{true, kXkb}, {false, 1}, {false, 2}}},
      {"only the last of several held",
       {{false, 1}, {false, 2}, {true, kXkb}},
       {{true, kXkb}, {false, 2}}},
      {"a keymap of no format is no keymap", {{true, kNoKeymap}, {false, 1}}, {{true, kNoKeymap}}},
      {"no keymap at all", {{false, 1}, {false, 2}}, {}},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeyboard compositor(c.sent);
    ASSERT_NE(compositor.Socket(), nullptr);
    wl_display* display = wl_display_connect(compositor.Socket());
    ASSERT_NE(display, nullptr);
    Seen seen;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &seen);
    // The globals are announced during this round trip, so OnGlobal has filled in the seat when it
    // returns.
    ASSERT_GE(wl_display_roundtrip(display), 0);
    ASSERT_NE(seen.seat, nullptr);
    wl_keyboard* keyboard = wl_seat_get_keyboard(seen.seat);
    // The listener is added before the next round trip, since libwayland drops events for a proxy
    // that has none.
    wl_keyboard_add_listener(keyboard, &keyboardListener, &seen);
    ASSERT_GE(wl_display_roundtrip(display), 0);
    // A second round trip also collects whatever is delivered only after the first has ended.
    ASSERT_GE(wl_display_roundtrip(display), 0);
    EXPECT_EQ(Describe(seen.events), Describe(c.seen));
    // The proxies go before the connection they belong to, and the compositor stops last, at the
    // end of the loop body.
    wl_keyboard_destroy(keyboard);
    wl_seat_destroy(seen.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
  }
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(folder);
}

}  // namespace
