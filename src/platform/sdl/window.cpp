// Windows: an SDL window per handle, whose client area is the size asked for
// (the window manager's frame lies outside it), and what the default handling
// of messages asks of them.
#include <SDL.h>
#include <SDL_vulkan.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "common/activation.h"
#include "common/default_handling.h"
#include "common/failure_reason.h"
#include "common/message_queue.h"
#include "common/window_class.h"
#include "common/window_registry.h"
#include "common/window_request.h"
#include "platform/windows_services.h"
#include "sdl/close_signals.h"
#include "sdl/video_system.h"
#include "sdl/window_presenter.h"
#include "sdl/window_record.h"
#include "x11/request_time.h"
#include "x11/window_icon.h"
#include "x11/window_mapping.h"

namespace {

void Unregister(WindowRecord* record) {
  UnregisterWindow(record);
  SetWindowsExist(!LiveWindows().empty());
}

HWND Refuse(const char* reason) {
  NoteFailureReason(reason);
  return nullptr;
}

// At process exit: every remaining window goes without messages, as the
// system takes the windows of an ending process.
void DiscardAllWindows() {
  for (WindowRecord* record : LiveWindows()) {
    DropFrames(*record);
    SDL_DestroyWindow(record->sdl);
    delete record;
  }
  ForgetAllWindows();
  SetWindowsExist(false);
  BringForward(nullptr);
}

// Loads the stand-in as SDL's Vulkan loader when the window goes to Wayland,
// from the private folder beside the program's folder (in the build tree as
// when installed). The window holds its own count on it.
bool UseVulkanStandIn() {
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") != 0) return false;
  char executable[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) return false;
  const std::string path(executable, static_cast<size_t>(length));
  const std::string standIn = path.substr(0, path.rfind('/')) + "/../" MOTEFIELD_PRIVATE_DIR
                                                                "/motefield-vulkan-stand-in.so";
  if (access(standIn.c_str(), R_OK) == 0 && SDL_Vulkan_LoadLibrary(standIn.c_str()) == 0) {
    return true;
  }
  SDL_ClearError();
  return false;
}

}  // namespace

HWND CreateWindowExA(DWORD, const char* className, const char* windowName, DWORD style, int x,
                     int y, int width, int height, HWND, HMENU, HINSTANCE, void*) {
  NoteFailureReason("");
  const WindowRequest request = CheckWindowRequest(className, width, height);
  if (request.windowClass == nullptr) return Refuse(request.refusal);
  DiscardWindowsAtExitWith(DiscardAllWindows);
  if (!HoldVideo(true)) return Refuse(VideoFailure().c_str());
  // The frame is the window manager's (or, on Wayland, the decoration's) and
  // goes around the SDL window: the outer size is the client area's. The
  // pop-up style has no frame.
  // High density where the window system offers it (Wayland): the size
  // stays the same, in more pixels.
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (style & WS_POPUP) flags |= SDL_WINDOW_BORDERLESS;
  // On Wayland a Vulkan window, with the stand-in module as SDL's Vulkan
  // loader, spares the EGL that SDL would initialise for any other window
  // (see vulkan_stand_in.cpp). Without the module the window is made as
  // elsewhere.
  const bool standIn = UseVulkanStandIn();
  if (standIn) flags |= SDL_WINDOW_VULKAN;
  SDL_Window* sdl = SDL_CreateWindow(windowName ? windowName : "", x, y, width, height, flags);
  if (standIn) SDL_Vulkan_UnloadLibrary();
  if (sdl == nullptr) {
    std::string reason = SDL_GetError();
    LetGoVideo(true);
    return Refuse(reason.c_str());
  }
  if (request.windowClass->icon != nullptr) SetX11WindowIcon(sdl);
  auto* record = new WindowRecord{request.windowClass,
                                  sdl,
                                  SDL_GetWindowID(sdl),
                                  windowName ? windowName : "",
                                  style,
                                  {},
                                  width,
                                  height};
  std::string why;
  if (!PrepareFrames(*record, &why)) {
    delete record;
    SDL_DestroyWindow(sdl);
    LetGoVideo(true);
    return Refuse(why.c_str());
  }
  RegisterWindow(record);
  SetWindowsExist(true);
  return record;
}

BOOL ShowWindow(HWND window, int command) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr) return FALSE;
  const BOOL wasVisible = (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
  if (command == SW_HIDE) {
    SDL_HideWindow(record->sdl);
    return wasVisible;
  }
  if (!wasVisible && !MapWindowOnX(record->sdl)) return wasVisible;
  SDL_ShowWindow(record->sdl);
  BringForward(window);
  ShowPictureOnShow(*record);
  // The window manager activates on request; without one, the focus is
  // taken directly.
  if (AskServerTimeOnX(record->sdl)) SDL_PumpEvents();
  SDL_RaiseWindow(record->sdl);
  SDL_SetWindowInputFocus(record->sdl);
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr) return FALSE;
  const HBRUSH brush = record->windowClass->background;
  if (brush != nullptr && (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_SHOWN)) {
    PaintClientArea(*record, brush->color);
  }
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  WindowRecord* record = LiveWindow(window);
  if (record == nullptr || record->destroying) return FALSE;
  record->destroying = true;
  // The window leaves the screen, and the activation with it, before it hears
  // of its destruction, as on the desktop: the active window is sent the
  // deactivation first (the other windows get theirs queued). The activation
  // goes while the window is still known, so that no stale focus is left
  // behind for a later window at the same address.
  if (ActiveWindow() == window) {
    MoveActivation(nullptr, true);
    SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
  }
  if (ForegroundWindow() == window) BringForward(nullptr);
  SendMessageA(window, WM_DESTROY, 0, 0);
  Unregister(record);
  DropMessagesFor(window);
  DropFrames(*record);
  SDL_DestroyWindow(record->sdl);
  delete record;
  LetGoVideo(true);
  return TRUE;
}

void RetitleWindow(WindowRecord& window, const char* text) {
  window.title = text ? text : "";
  SDL_SetWindowTitle(window.sdl, window.title.c_str());
}

void CloseOnAltF4(HWND window) { PostCloseOnce(window); }

// ShowWindow has already asked the window system for the keyboard, which then
// goes with the activation: SetFocus only names the window.
void TakeKeyboardFocus(WindowRecord&) {}
