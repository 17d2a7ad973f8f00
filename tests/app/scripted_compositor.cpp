// The test's own compositor: one generic dispatcher takes every request,
// makes the objects it asks for and passes it to Handle, which acts only on
// the requests that matter here.
#include "scripted_compositor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstring>

#include "idle-inhibit-unstable-v1-server-protocol.h"
#include "xdg-decoration-unstable-v1-server-protocol.h"
#include "xdg-shell-server-protocol.h"

namespace {

// SendConfigure adds this state by itself while the keyboard focus is on the toplevel's surface,
// so callers leave it out of their lists.
constexpr uint32_t kActivated = XDG_TOPLEVEL_STATE_ACTIVATED;
// Larger buffers (a scale of 8) are recorded by their size only.
constexpr std::size_t kMostPicturePixels = 1600 * 1200;

// Runs as a resource's destructor, both when a request destroys it and when its client goes, so
// the compositor drops its pointers before the memory is freed.
void ForgetResource(wl_resource* resource) {
  static_cast<ScriptedCompositor*>(wl_resource_get_user_data(resource))->Forget(resource);
}

// Declared ahead because the two need each other: Dispatch serves the objects it makes, and Serve
// installs Dispatch on them.
void Serve(wl_resource* resource, ScriptedCompositor* compositor);

// The data argument is the implementation pointer given to wl_resource_set_dispatcher, which Serve
// sets to the compositor. An object the request creates exists and is served before Handle runs,
// so Handle can store it under its final pointer.
int Dispatch(const void* data, void* target, uint32_t, const wl_message* request,
             wl_argument* args) {
  auto* compositor = static_cast<ScriptedCompositor*>(const_cast<void*>(data));
  auto* resource = static_cast<wl_resource*>(target);
  wl_resource* made = nullptr;
  int index = 0;
  // Digits (the version a request came with) and '?' (nullable) are marks on the signature, not
  // arguments, and must not advance index. For "?oii" the object is argument 0 and the integers
  // are 1 and 2; for "no" the new id is 0 and the object is 1.
  for (const char* type = request->signature; *type != '\0'; ++type) {
    if ((*type >= '0' && *type <= '9') || *type == '?') continue;
    if (*type == 'n' && request->types[index] != nullptr) {
      made = wl_resource_create(wl_resource_get_client(resource), request->types[index],
                                wl_resource_get_version(resource), args[index].n);
      Serve(made, compositor);
    }
    ++index;
  }
  // Handle comes before the destruction below, so that it still sees a live resource; destroying
  // it then leads to Forget.
  compositor->Handle(resource, *request, args, made);
  if (std::strcmp(request->name, "destroy") == 0 || std::strcmp(request->name, "release") == 0) {
    wl_resource_destroy(resource);
  }
  return 0;
}

// The compositor is passed twice: as the implementation, which Dispatch receives as data, and as
// the user data, which ForgetResource reads.
void Serve(wl_resource* resource, ScriptedCompositor* compositor) {
  wl_resource_set_dispatcher(resource, Dispatch, compositor, compositor, ForgetResource);
}

// A bind callback is not told which interface was bound, so the interface is a template argument
// and each global gets its own instance.
template <const wl_interface* Interface>
void Bind(wl_client* client, void* data, uint32_t version, uint32_t id) {
  wl_resource* resource = wl_resource_create(client, Interface, static_cast<int>(version), id);
  auto* compositor = static_cast<ScriptedCompositor*>(data);
  Serve(resource, compositor);
  // A client learns from the capabilities that it may ask for a keyboard. The name event may go
  // only to a client that bound a version which knows it.
  if (Interface == &wl_seat_interface) {
    wl_seat_send_capabilities(resource, WL_SEAT_CAPABILITY_KEYBOARD);
    if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(resource, "seat0");
  }
  // Comes last, because it may arm the hang-up, whose flush is to carry the events sent above.
  compositor->Bound(resource);
}

// Each output global carries its own record: a client may bind one that
// has just been withdrawn.
void BindOutput(wl_client* client, void* data, uint32_t version, uint32_t id) {
  // The record's address was handed to wl_global_create and is kept in outputs_ too, so elements
  // of outputGlobals_ must stay where they are as the container grows.
  const auto& global = *static_cast<const ScriptedCompositor::OutputGlobal*>(data);
  wl_resource* resource =
      wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
  Serve(resource, global.compositor);
  // The output is 300 by 200 mm and shows 1024x768 at 60000 mHz, that is 60 Hz. AddOutputResource
  // completes the description with the scale and the done event.
  wl_output_send_geometry(resource, 0, 0, 300, 200, WL_OUTPUT_SUBPIXEL_UNKNOWN, "test", "test",
                          WL_OUTPUT_TRANSFORM_NORMAL);
  wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, 1024, 768,
                      60000);
  global.compositor->AddOutputResource(resource, global);
  global.compositor->Bound(resource);
}

bool Is(const wl_resource* resource, const wl_interface& interface) {
  return std::strcmp(wl_resource_get_class(const_cast<wl_resource*>(resource)), interface.name) ==
         0;
}

bool Is(const wl_message& request, const char* name) {
  return std::strcmp(request.name, name) == 0;
}

// Only the 32-bit formats with red, green and blue in the same places are
// read; any other buffer gives no pixels.
ScriptedCompositor::Picture CopyPicture(wl_shm_buffer* buffer, ScriptedCompositor::Size size) {
  ScriptedCompositor::Picture picture{size, {}};
  // A buffer that is not shared memory arrives as null; the picture then keeps its size and has no
  // pixels.
  if (buffer == nullptr) return picture;
  const uint32_t format = wl_shm_buffer_get_format(buffer);
  if (format != WL_SHM_FORMAT_XRGB8888 && format != WL_SHM_FORMAT_ARGB8888) return picture;
  const auto stride = static_cast<std::size_t>(wl_shm_buffer_get_stride(buffer));
  picture.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
  // The memory belongs to the client, which could shrink the file behind it. Between begin and end
  // libwayland catches the bus error such a read would raise, so the data is read only in between.
  wl_shm_buffer_begin_access(buffer);
  const auto* data = static_cast<const uint8_t*>(wl_shm_buffer_get_data(buffer));
  // Rows are copied one by one because the stride may exceed the row's own bytes, while the
  // picture is packed. With a width of 100 and a stride of 512, 400 bytes are taken and 112
  // skipped.
  for (int32_t y = 0; y < size.height; ++y) {
    uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * size.width;
    std::memcpy(row, data + y * stride, static_cast<std::size_t>(size.width) * 4);
    // The top byte is alpha or undefined, depending on the format, so it is cleared to make pixels
    // comparable: 0xFF404040 becomes 0x404040.
    for (int32_t x = 0; x < size.width; ++x) row[x] &= 0xFFFFFF;
  }
  wl_shm_buffer_end_access(buffer);
  return picture;
}

}  // namespace

// Sets up the display, its socket and the globals; the version given with each is the highest a
// client may bind. The first output is made by RestoreOutput, which needs display_ to exist.
ScriptedCompositor::ScriptedCompositor(bool keymap, Decorations decorations)
    : keymap_(keymap), decorations_(decorations) {
  display_ = wl_display_create();
  socket_ = wl_display_add_socket_auto(display_);
  // libwayland serves wl_shm itself, so its pools and buffers never pass through Dispatch;
  // OnCommit gets at them with wl_shm_buffer_get.
  wl_display_init_shm(display_);
  wl_global_create(display_, &wl_compositor_interface, 4, this, Bind<&wl_compositor_interface>);
  wl_global_create(display_, &wl_subcompositor_interface, 1, this,
                   Bind<&wl_subcompositor_interface>);
  wl_global_create(display_, &xdg_wm_base_interface, 2, this, Bind<&xdg_wm_base_interface>);
  wl_global_create(display_, &zxdg_decoration_manager_v1_interface, 1, this,
                   Bind<&zxdg_decoration_manager_v1_interface>);
  RestoreOutput();
  wl_global_create(display_, &zwp_idle_inhibit_manager_v1_interface, 1, this,
                   Bind<&zwp_idle_inhibit_manager_v1_interface>);
  wl_global_create(display_, &wl_seat_interface, 5, this, Bind<&wl_seat_interface>);
}

// Clients go first, since destroying their resources runs Forget, which still uses the maps and
// the output records. Withdrawn globals are destroyed here, the ones still offered with the
// display.
ScriptedCompositor::~ScriptedCompositor() {
  wl_display_destroy_clients(display_);
  for (const OutputGlobal& output : outputGlobals_) {
    if (output.withdrawn) wl_global_destroy(output.global);
  }
  wl_display_destroy(display_);
}

// Serves clients on the calling thread until done holds or the time is up. The condition is tested
// before the deadline, so it is tested at least once even with a timeout of 0, and a round waits
// at most 10 ms for events.
bool ScriptedCompositor::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  wl_event_loop* loop = wl_display_get_event_loop(display_);
  for (;;) {
    // Events are only queued when sent; flushing before done is asked gets them to the clients
    // even if this call returns at once.
    wl_display_flush_clients(display_);
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    wl_event_loop_dispatch(loop, 10);
    // HangUpIf runs inside one of the client's own requests, where the client cannot be destroyed,
    // so it only marks it. Here the dispatch has returned and nothing uses its resources any more.
    if (hangingUp_ != nullptr) {
      // wl_client_destroy would send what is still queued first.
      shutdown(wl_client_get_fd(hangingUp_), SHUT_RDWR);
      wl_client_destroy(hangingUp_);
      hangingUp_ = nullptr;
      hungUp_ = true;
    }
  }
}

// Arms the hang-up when the set-up reaches the chosen stage. It happens once in the compositor's
// life: a client that connects again afterwards is served to the end.
void ScriptedCompositor::HangUpIf(SetUpStage stage, wl_resource* resource) {
  if (hangUpAt_ != stage || hungUp_ || hangingUp_ != nullptr) return;
  // What was sent so far reaches the client; what the requests taken with
  // this one would bring does not.
  hangingUp_ = wl_resource_get_client(resource);
  wl_client_flush(hangingUp_);
}

// Records of destroyed toplevels stay in toplevels_ with a null toplevel and keep their mapped
// flag, so both are tested.
bool ScriptedCompositor::Mapped() const {
  for (const ToplevelState& toplevel : toplevels_) {
    if (toplevel.toplevel != nullptr && toplevel.mapped) return true;
  }
  return false;
}

// The latest serial acknowledged on any xdg_surface; ToplevelState::acked holds the one for a
// single toplevel.
uint32_t ScriptedCompositor::AckedSerial() const { return acked_; }

// Returns null for a surface that has no live toplevel. The liveness test matters because a dead
// record keeps its old surface pointer, whose address a new surface may get.
ScriptedCompositor::ToplevelState* ScriptedCompositor::ToplevelOfSurface(wl_resource* surface) {
  for (ToplevelState& toplevel : toplevels_) {
    if (toplevel.toplevel != nullptr && toplevel.surface == surface) return &toplevel;
  }
  return nullptr;
}

// The newest toplevel still alive, found from the back since records are appended as they are
// made. With three made and the third destroyed, it is the second.
ScriptedCompositor::ToplevelState* ScriptedCompositor::Current() {
  for (auto toplevel = toplevels_.rbegin(); toplevel != toplevels_.rend(); ++toplevel) {
    if (toplevel->toplevel != nullptr) return &*toplevel;
  }
  return nullptr;
}

// A client can bind a global only after hearing of it, so the first bind marks this stage.
void ScriptedCompositor::Bound(wl_resource* resource) {
  HangUpIf(SetUpStage::GlobalsHeard, resource);
}

// The done event closes the batch that BindOutput began; clients apply the output's properties
// together when it comes.
void ScriptedCompositor::AddOutputResource(wl_resource* output, const OutputGlobal& global) {
  outputs_[output] = &global;
  wl_output_send_scale(output, outputScale_);
  wl_output_send_done(output);
}

// The scale is kept for outputs bound later and sent at once to those already bound.
void ScriptedCompositor::SetOutputScale(int32_t scale) {
  outputScale_ = scale;
  for (const auto& [output, global] : outputs_) {
    wl_output_send_scale(output, scale);
    wl_output_send_done(output);
  }
}

// Nothing else sends the enter event, so a client does not learn which output its window is on
// until a test calls this. An event may name only objects of the client that receives it, hence
// the comparison.
void ScriptedCompositor::EnterOutput() {
  ToplevelState* toplevel = Current();
  if (toplevel == nullptr) return;
  for (const auto& [output, global] : outputs_) {
    if (!global->withdrawn &&
        wl_resource_get_client(output) == wl_resource_get_client(toplevel->surface)) {
      wl_surface_send_enter(toplevel->surface, output);
    }
  }
}

// As real compositors do: the global is withdrawn first, and a client that
// binds it before hearing so still may; it is destroyed with the compositor.
void ScriptedCompositor::RemoveOutput() {
  for (OutputGlobal& output : outputGlobals_) {
    if (output.withdrawn) continue;
    // The record itself stays, because bound resources and a late BindOutput still point to it.
    wl_global_remove(output.global);
    output.withdrawn = true;
  }
}

// Does nothing while the newest output is still offered, so at most one is offered at a time.
// Otherwise a new record is added and the withdrawn one left alone.
void ScriptedCompositor::RestoreOutput() {
  if (!outputGlobals_.empty() && !outputGlobals_.back().withdrawn) return;
  OutputGlobal& output = outputGlobals_.emplace_back(OutputGlobal{this});
  output.global = wl_global_create(display_, &wl_output_interface, 3, &output, BindOutput);
}

// Sends the bytes through an anonymous file. libwayland duplicates the descriptor when it queues
// the event, so it can be closed right away. After a short write no keymap is sent.
void ScriptedCompositor::SendKeymapBytes(wl_resource* keyboard, const std::string& bytes) {
  const int fd = memfd_create("scripted-keymap", MFD_CLOEXEC);
  if (fd < 0) return;
  if (write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                            static_cast<uint32_t>(bytes.size()));
  }
  close(fd);
}

// The bytes go out unchecked and unchanged, so a test can send a broken keymap; a terminating NUL
// is the caller's to include.
void ScriptedCompositor::SendKeymap(const std::string& bytes) {
  for (wl_resource* keyboard : keyboards_) SendKeymapBytes(keyboard, bytes);
}

// The size announced is the caller's and is not compared with the file's.
void ScriptedCompositor::SendKeymapFile(const char* path, uint32_t size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  for (wl_resource* keyboard : keyboards_) {
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
  }
  close(fd);
}

// Only the layout group varies; the pressed, latched and locked modifiers are sent as none.
void ScriptedCompositor::SendModifiers(uint32_t group) {
  for (wl_resource* keyboard : keyboards_) {
    wl_keyboard_send_modifiers(keyboard, serial_++, 0, 0, 0, group);
  }
}

void ScriptedCompositor::SendKeymap(wl_resource* keyboard) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  if (text != nullptr) {
    // The keymap format counts the terminating NUL as part of the text, hence the one byte more
    // than strlen.
    SendKeymapBytes(keyboard, std::string(text, std::strlen(text) + 1));
    free(text);
  }
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
}

// Gives the surface the focus, with no keys held and no modifiers, on its own client's keyboards.
// It does not send the activated state: callers follow it with SendConfigure, which reads focus_.
void ScriptedCompositor::Enter(wl_resource* surface) {
  focus_ = surface;
  wantFocus_ = false;
  wl_array keys;
  wl_array_init(&keys);
  for (wl_resource* keyboard : keyboards_) {
    if (wl_resource_get_client(keyboard) != wl_resource_get_client(surface)) continue;
    wl_keyboard_send_enter(keyboard, serial_++, surface, &keys);
    wl_keyboard_send_modifiers(keyboard, serial_++, 0, 0, 0, 0);
  }
  wl_array_release(&keys);
}

void ScriptedCompositor::FocusKeyboard() {
  ToplevelState* toplevel = Current();
  if (toplevel == nullptr) return;
  Enter(toplevel->surface);
  SendConfigure(*toplevel, {}, {});
}

// The leave event names the focused surface, so focus_ is cleared after it, but before
// SendConfigure, which then leaves the activated state out.
void ScriptedCompositor::UnfocusKeyboard() {
  ToplevelState* toplevel = Current();
  if (toplevel == nullptr || focus_ == nullptr) return;
  for (wl_resource* keyboard : keyboards_) wl_keyboard_send_leave(keyboard, serial_++, focus_);
  focus_ = nullptr;
  SendConfigure(*toplevel, {}, {});
}

// Sends size and states, then the xdg_surface configure whose serial completes them. Serials come
// from the counter keyboard events use too, so those of successive configures may have gaps.
uint32_t ScriptedCompositor::SendConfigure(ToplevelState& toplevel, Size size,
                                           std::vector<uint32_t> states) {
  if (focus_ == toplevel.surface) states.push_back(kActivated);
  wl_array array;
  wl_array_init(&array);
  for (uint32_t state : states) {
    *static_cast<uint32_t*>(wl_array_add(&array, sizeof state)) = state;
  }
  xdg_toplevel_send_configure(toplevel.toplevel, size.width, size.height, &array);
  wl_array_release(&array);
  const uint32_t serial = serial_++;
  xdg_surface_send_configure(toplevel.xdgSurface, serial);
  toplevel.configured = true;
  toplevel.sent = serial;
  // The toplevel counts as up to date again once this serial is acknowledged and a picture is
  // committed after that.
  toplevel.showsLastConfigure = false;
  return serial;
}

// Returns the serial to wait for, or 0 when there is no live toplevel.
uint32_t ScriptedCompositor::Configure(Size size, std::vector<uint32_t> states) {
  ToplevelState* toplevel = Current();
  return toplevel == nullptr ? 0 : SendConfigure(*toplevel, size, std::move(states));
}

// The decoration must not be null; callers check it. They also send a configure afterwards,
// because the mode takes effect with the next xdg_surface configure.
void ScriptedCompositor::SendDecorationMode(ToplevelState& toplevel) {
  zxdg_toplevel_decoration_v1_send_configure(toplevel.decoration,
                                             decorations_ == Decorations::ClientSide
                                                 ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE
                                                 : ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
}

// The choice also holds for toplevels made later. Returns the serial of the configure that carries
// it, or 0 without a live toplevel.
uint32_t ScriptedCompositor::WantClientSideDecorations() {
  decorations_ = Decorations::ClientSide;
  ToplevelState* toplevel = Current();
  if (toplevel == nullptr) return 0;
  if (toplevel->decoration != nullptr) SendDecorationMode(*toplevel);
  return SendConfigure(*toplevel, {}, {});
}

// The request is remembered: if the window does not yet show its last configure, OnCommit tries
// again after each commit.
void ScriptedCompositor::Close() {
  closeWanted_ = true;
  SendCloseWhenShown();
}

void ScriptedCompositor::SendCloseWhenShown() {
  ToplevelState* toplevel = Current();
  if (!closeWanted_ || toplevel == nullptr || !toplevel->showsLastConfigure) return;
  xdg_toplevel_send_close(toplevel->toplevel);
  closeWanted_ = false;
  closeSent_ = true;
}

// Applies what the surface's requests left pending: size limits first, so that they are current
// when the toplevel maps, then the buffer. A toplevel's first commit is answered with a configure,
// and a close that was waiting goes out last.
void ScriptedCompositor::OnCommit(wl_resource* surface) {
  SurfaceState& state = surfaces_[surface];
  ToplevelState* toplevel = ToplevelOfSurface(surface);
  if (toplevel != nullptr) {
    toplevel->minimum = toplevel->pendingMinimum;
    toplevel->maximum = toplevel->pendingMaximum;
  }
  if (state.attached && state.pending != nullptr) {
    Size size;
    wl_shm_buffer* buffer = wl_shm_buffer_get(state.pending);
    if (buffer != nullptr) {
      size = {wl_shm_buffer_get_width(buffer), wl_shm_buffer_get_height(buffer)};
    }
    // The pixels are copied out: the buffer goes back at once.
    // Pixels are copied only from buffers of a sensible size.
    if (toplevel != nullptr) {
      // The limit is 1,920,000 pixels. An 800x600 window at scale 2 commits 1600x1200 and just
      // fits; at scale 8 it commits 6400x4800 and only the size is kept.
      lastPicture_ = std::size_t(size.width) * size.height <= kMostPicturePixels
                         ? CopyPicture(buffer, size)
                         : Picture{size, {}};
    }
    wl_buffer_send_release(state.pending);
    if (toplevel != nullptr) {
      // The size is in buffer pixels, so the scale is kept beside it: 1600x1200 at scale 2 is a
      // window of 800x600.
      commits_.push_back({size, acked_, state.scale});
      // Only an answer to the newest configure counts. If 12 and then 15 were sent and 12 is
      // acknowledged, this commit still shows the older state.
      if (toplevel->configured && toplevel->acked == toplevel->sent) {
        toplevel->showsLastConfigure = true;
      }
      if (!toplevel->mapped) {
        toplevel->mapped = true;
        // The limits are noted only for the first picture of all, so a later toplevel does not
        // overwrite them.
        if (commits_.size() == 1) {
          minimumAtMap_ = toplevel->minimum;
          maximumAtMap_ = toplevel->maximum;
        }
        // Set by Forget when the focused toplevel went away: this newly shown one takes over the
        // focus and is told it is active.
        if (wantFocus_) {
          Enter(surface);
          SendConfigure(*toplevel, {}, {});
        }
      }
    }
  }
  // An attach counts for one commit. Without this the next commit would take up a buffer already
  // released to the client.
  state.attached = false;
  state.pending = nullptr;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  for (wl_resource* callback : state.frameCallbacks) {
    wl_callback_send_done(
        callback,
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    wl_resource_destroy(callback);
  }
  state.frameCallbacks.clear();
  // The first commit of a toplevel's surface asks for its first configure.
  if (toplevel != nullptr && !toplevel->configured) {
    HangUpIf(SetUpStage::BeforeFirstConfigure, surface);
    // A client about to be cut off gets no configure, which is the point of that stage.
    if (hangingUp_ != nullptr) return;
    if (toplevel->decoration != nullptr) SendDecorationMode(*toplevel);
    SendConfigure(*toplevel, {}, {});
    HangUpIf(SetUpStage::AfterFirstConfigure, surface);
  }
  SendCloseWhenShown();
}

// Acts on a request by its interface and name, and quietly accepts those not listed. Argument
// positions follow the signature: where a request makes an object before naming another, the new
// id takes args[0] and the named object is args[1].
void ScriptedCompositor::Handle(wl_resource* resource, const wl_message& request,
                                const wl_argument* args, wl_resource* made) {
  if (Is(resource, wl_compositor_interface) && Is(request, "create_surface")) {
    surfaces_[made] = {};
    HangUpIf(SetUpStage::SurfaceMade, resource);
  } else if (Is(resource, wl_surface_interface)) {
    SurfaceState& state = surfaces_[resource];
    if (Is(request, "attach")) {
      state.attached = true;
      // Only noted here, as OnCommit uses it. A wl_resource begins with its wl_object, which
      // allows the cast.
      state.pending = reinterpret_cast<wl_resource*>(args[0].o);
    } else if (Is(request, "set_buffer_scale")) {
      state.scale = args[0].i;
    } else if (Is(request, "frame")) {
      state.frameCallbacks.push_back(made);
    } else if (Is(request, "commit")) {
      OnCommit(resource);
    }
  } else if (Is(resource, xdg_wm_base_interface) && Is(request, "get_xdg_surface")) {
    // get_toplevel arrives on the xdg_surface and names no wl_surface, so the link is remembered
    // here.
    xdgSurfaceOf_[made] = reinterpret_cast<wl_resource*>(args[1].o);
  } else if (Is(resource, xdg_surface_interface)) {
    if (Is(request, "get_toplevel")) {
      ToplevelState toplevel;
      toplevel.toplevel = made;
      toplevel.xdgSurface = resource;
      toplevel.surface = xdgSurfaceOf_[resource];
      toplevels_.push_back(toplevel);
    } else if (Is(request, "ack_configure")) {
      acked_ = args[0].u;
      for (ToplevelState& toplevel : toplevels_) {
        if (toplevel.toplevel != nullptr && toplevel.xdgSurface == resource) {
          toplevel.acked = args[0].u;
        }
      }
    }
  } else if (Is(resource, xdg_toplevel_interface)) {
    for (ToplevelState& toplevel : toplevels_) {
      if (toplevel.toplevel != resource) continue;
      // The limits take effect with the surface's next commit, so they wait in the pending fields.
      if (Is(request, "set_min_size")) toplevel.pendingMinimum = {args[0].i, args[1].i};
      if (Is(request, "set_max_size")) toplevel.pendingMaximum = {args[0].i, args[1].i};
    }
  } else if (Is(resource, zxdg_decoration_manager_v1_interface) &&
             Is(request, "get_toplevel_decoration")) {
    auto* toplevel = reinterpret_cast<wl_resource*>(args[1].o);
    for (ToplevelState& state : toplevels_) {
      if (state.toplevel == toplevel) state.decoration = made;
    }
  } else if (Is(resource, zxdg_toplevel_decoration_v1_interface) &&
             (Is(request, "set_mode") || Is(request, "unset_mode"))) {
    // The mode the client asks for is not read: the answer is the compositor's own policy. Before
    // the first configure nothing is sent, since OnCommit sends the mode together with it.
    for (ToplevelState& toplevel : toplevels_) {
      if (toplevel.decoration != resource || !toplevel.configured) continue;
      SendDecorationMode(toplevel);
      SendConfigure(toplevel, {}, {});
    }
  } else if (Is(resource, zwp_idle_inhibit_manager_v1_interface) &&
             Is(request, "create_inhibitor")) {
    // Forget counts down when the inhibitor's resource goes, so a client that disconnects gives up
    // its inhibitors too.
    ++inhibitors_;
  } else if (Is(resource, wl_seat_interface) && Is(request, "get_keyboard")) {
    keyboards_.push_back(made);
    // Sent before the hang-up check, so a client cut off at this stage has still received the
    // keymap.
    if (keymap_) SendKeymap(made);
    HangUpIf(SetUpStage::KeyboardAsked, resource);
  }
}

// Called for each served resource that is destroyed, whatever its kind; erasing from a map that
// does not hold it has no effect.
void ScriptedCompositor::Forget(wl_resource* resource) {
  if (Is(resource, zwp_idle_inhibitor_v1_interface)) --inhibitors_;
  surfaces_.erase(resource);
  xdgSurfaceOf_.erase(resource);
  std::erase(keyboards_, resource);
  outputs_.erase(resource);
  for (ToplevelState& toplevel : toplevels_) {
    if (toplevel.decoration == resource) toplevel.decoration = nullptr;
    if (toplevel.toplevel != resource) continue;
    // The record stays and the null marks it dead; Mapped, Current and ToplevelOfSurface pass over
    // it.
    toplevel.toplevel = nullptr;
    // The focus goes with it, and comes to the next toplevel shown.
    if (focus_ != nullptr && focus_ == toplevel.surface) {
      for (wl_resource* keyboard : keyboards_) {
        wl_keyboard_send_leave(keyboard, serial_++, focus_);
      }
      focus_ = nullptr;
      wantFocus_ = true;
    }
  }
  for (auto& [surface, state] : surfaces_) std::erase(state.frameCallbacks, resource);
  // The focused surface itself is gone, so focus_ must not go on naming it in later leave events
  // or comparisons.
  if (focus_ == resource) focus_ = nullptr;
}
