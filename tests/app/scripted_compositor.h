// A Wayland compositor of the test's own (libwayland-server), which the real
// program connects to, and which sends exactly the events a test asks for:
// a keyboard focus without a keymap, a tiled and a floating configure, a
// request for client-side decorations, or goes away at a moment of the
// client's set-up. It offers what the program and libdecor need
// (compositor, subcompositor, shared memory, xdg-shell with decorations, an
// output, a seat with a keyboard, idle inhibitors) and records what the
// program does with them: sizes asked for, configures acknowledged, buffers
// committed (and the pixels of the newest).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct wl_client;
struct wl_display;
struct wl_global;
struct wl_message;
struct wl_resource;
union wl_argument;

class ScriptedCompositor {
 public:
  struct Size {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Size&) const = default;
  };
  // One commit of the toplevel's surface with a new buffer.
  struct Commit {
    Size buffer;
    uint32_t ackedSerial;  // the last configure acknowledged before it
    int32_t scale;         // the buffer scale it went with
  };
  // The pixels of a committed buffer as the compositor shows them: rows of
  // 0xRRGGBB words, packed, the unused byte dropped.
  struct Picture {
    Size size;
    std::vector<uint32_t> pixels;
  };
  // How the compositor answers a toplevel's decoration object.
  enum class Decorations { ServerSide, ClientSide };
  // Moments of a client's set-up at which the compositor can go away.
  enum class SetUpStage {
    GlobalsHeard,          // the client binds its first global
    KeyboardAsked,         // the client asks the seat for its keyboard
    SurfaceMade,           // the client makes its first surface
    BeforeFirstConfigure,  // the toplevel's first commit, left unanswered
    AfterFirstConfigure,   // the toplevel's first configure sent
  };
  // An output's global, and whether it has been withdrawn (public for its
  // bind function).
  struct OutputGlobal {
    ScriptedCompositor* compositor;
    wl_global* global = nullptr;
    bool withdrawn = false;
  };

  // keymap: whether a keyboard gets one when the client asks for it.
  ScriptedCompositor(bool keymap, Decorations decorations);
  ~ScriptedCompositor();
  ScriptedCompositor(const ScriptedCompositor&) = delete;
  ScriptedCompositor& operator=(const ScriptedCompositor&) = delete;

  const char* Socket() const { return socket_; }
  // Serves clients until `done` holds or timeoutMs pass; false on time-out.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs);

  // A toplevel with a buffer on its surface is on screen.
  bool Mapped() const;
  // The minimum and maximum size the toplevel had when it was first shown.
  Size MinimumAtMap() const { return minimumAtMap_; }
  Size MaximumAtMap() const { return maximumAtMap_; }
  const std::vector<Commit>& Commits() const { return commits_; }
  // What the newest commit of the toplevel's surface showed.
  const Picture& LastPicture() const { return lastPicture_; }
  uint32_t AckedSerial() const;

  // Idle inhibitors the program holds.
  int Inhibitors() const { return inhibitors_; }

  // The keyboard's focus to the toplevel: enter, then modifiers (with no
  // keymap before them unless the compositor was made with one).
  void FocusKeyboard();
  // The keyboard's focus away to another client: leave, and a configure.
  void UnfocusKeyboard();
  // A configure of the toplevel with the given size and states (xdg-shell's
  // values; activated is added while the keyboard focus is on it); returns
  // its serial.
  uint32_t Configure(Size size, std::vector<uint32_t> states);
  // As a compositor asked to draw no decorations: client-side from now on,
  // then a configure.
  uint32_t WantClientSideDecorations();
  // The close of the window as shown (a frame's close button): sent to the
  // toplevel once it has committed a picture after acknowledging its last
  // configure, at once where it has. Sent earlier it could meet no toplevel
  // or one the client is replacing (decorations of its own asked for),
  // whose events libwayland drops once the client destroyed it: the
  // protocol has no acknowledgement of that, so the close would be lost.
  void Close();
  // Whether Close() has reached a toplevel.
  bool CloseSent() const { return closeSent_; }
  // A keymap of exactly these bytes to every keyboard (any text, none at
  // all).
  void SendKeymap(const std::string& bytes);
  // A keymap whose descriptor is this file opened for reading (/dev/null),
  // said to be `size` bytes long.
  void SendKeymapFile(const char* path, uint32_t size);
  // Modifiers with this group to every keyboard.
  void SendModifiers(uint32_t group);
  // The output's scale from now on, announced to every client (and to
  // those binding it later).
  void SetOutputScale(int32_t scale);
  // The toplevel's surface enters the output (as bound from a global still
  // offered: no surface is put on a withdrawn output).
  void EnterOutput();
  // The output goes away (its global is removed), or comes back.
  void RemoveOutput();
  void RestoreOutput();
  // The compositor goes away (the client's connection closed, as when it
  // is killed) when the client reaches `stage`.
  void HangUpAt(SetUpStage stage) { hangUpAt_ = stage; }
  // Whether it did.
  bool HungUp() const { return hungUp_; }

  // Every request of every client comes here, with the object it made, if
  // any; public for the dispatcher.
  void Handle(wl_resource* resource, const wl_message& request, const wl_argument* args,
              wl_resource* made);
  void Forget(wl_resource* resource);
  // A client bound a global; an output learns the scale in force.
  void Bound(wl_resource* resource);
  void AddOutputResource(wl_resource* output, const OutputGlobal& global);

 private:
  struct SurfaceState {
    wl_resource* pending = nullptr;  // buffer attached, not yet committed
    bool attached = false;
    int32_t scale = 1;
    std::vector<wl_resource*> frameCallbacks;
  };
  struct ToplevelState {
    wl_resource* toplevel = nullptr;
    wl_resource* xdgSurface = nullptr;
    wl_resource* surface = nullptr;
    wl_resource* decoration = nullptr;
    bool configured = false;
    bool mapped = false;
    uint32_t sent = 0;                // serial of the last configure sent
    uint32_t acked = 0;               // and of the last one acknowledged
    bool showsLastConfigure = false;  // a buffer committed since it was acknowledged
    Size minimum, maximum, pendingMinimum, pendingMaximum;
  };

  ToplevelState* ToplevelOfSurface(wl_resource* surface);
  ToplevelState* Current();
  void SendKeymap(wl_resource* keyboard);
  void SendKeymapBytes(wl_resource* keyboard, const std::string& bytes);
  void OnCommit(wl_resource* surface);
  void SendDecorationMode(ToplevelState& toplevel);
  uint32_t SendConfigure(ToplevelState& toplevel, Size size, std::vector<uint32_t> states);
  void Enter(wl_resource* surface);
  void SendCloseWhenShown();
  // At the stage asked for: the client of `resource` is cut off once the
  // requests in hand are taken, as if the compositor died now.
  void HangUpIf(SetUpStage stage, wl_resource* resource);

  bool keymap_;
  int32_t outputScale_ = 1;
  Decorations decorations_;
  wl_display* display_ = nullptr;
  const char* socket_ = nullptr;
  uint32_t serial_ = 1;
  std::map<wl_resource*, SurfaceState> surfaces_;
  std::map<wl_resource*, wl_resource*> xdgSurfaceOf_;  // xdg_surface -> wl_surface
  std::vector<ToplevelState> toplevels_;
  std::vector<wl_resource*> keyboards_;
  std::list<OutputGlobal> outputGlobals_;  // the live one last
  std::map<wl_resource*, const OutputGlobal*> outputs_;
  std::optional<SetUpStage> hangUpAt_;
  wl_client* hangingUp_ = nullptr;
  bool hungUp_ = false;
  wl_resource* focus_ = nullptr;  // surface with the keyboard focus
  bool wantFocus_ = false;        // the next toplevel shown gets the focus
  uint32_t acked_ = 0;
  int inhibitors_ = 0;
  bool closeWanted_ = false;
  bool closeSent_ = false;
  Size minimumAtMap_, maximumAtMap_;
  std::vector<Commit> commits_;
  Picture lastPicture_;
};
