// The window-system services the program calls: window class and window,
// message queue, message boxes, focus, cursor, module handle, debugger output
// and the millisecond clock. Each prototype says who calls it and what the
// caller relies on. All calls are made on the one thread that created the
// window; the window procedure is only ever called on that thread, from inside
// these calls.
//
// What this layer offers (on X11 and Wayland through their own window
// systems in platform/x11/ and wayland/, over platform/common/):
//  [x] module handle, stock icon, cursor and black brush
//  [x] window classes by name; windows: the outer size for a client area,
//      creation, show, paint of the class brush, destruction with
//      WM_ACTIVATEAPP (when active) and WM_DESTROY
//  [x] the thread's message queue: PeekMessageA, WaitMessage, TranslateMessage,
//      DispatchMessageA, SendMessageA, PostQuitMessage, DefWindowProcA
//      (WM_SYSCOMMAND's close, WM_CLOSE, WM_SETTEXT, Alt+F4)
//  [x] SetFocus, GetForegroundWindow, GetCursorPos, MessageBoxA,
//      OutputDebugStringA, timeGetTime
// Where it differs from the original desktop, and why:
//  - A window's frame (title bar, borders) is the window manager's, or on
//    Wayland the decoration's, and lies outside the window: the outer size
//    CreateWindowExA takes is the client area's, and AdjustWindowRect adds
//    nothing.
//  - On a high-density X desktop (Xft.dpi of 192 or more) the client area is
//    that size times the desktop's whole scale on the screen, each pixel a
//    block, while the device's client size and the cursor stay in the
//    program's own pixels: the program sees the size it asked for. The
//    cursor's screen positions shrink by the scale about the client area's
//    corner, so that over the client area they are the pixel shown there.
//  - Activation follows the focus: the application is active while one of its
//    windows is shown, not minimised and focused. WM_ACTIVATEAPP arrives as a
//    queued message, since X hands out the focus only after the window is
//    shown.
//  - ShowWindow waits a bounded time for the window manager to map the window
//    and asks again, instead of hanging on a manager that missed the request.
//  - Ctrl+C and SIGTERM close the main window as its close box does; WaitMessage waits
//    in slices of 200 ms so that it sees them without anything to wake it.
//  - When the X server goes away the program ends with a message on stderr
//    and status 1 instead of hanging on the dead connection; so it does when
//    another client destroys its window ("The window was destroyed by another
//    program."), the server refuses any other request of the program (one
//    line naming the error), or the server goes while the window starts on it. A
//    write to a closed stderr fails instead of ending the program with
//    SIGPIPE.
//  - An empty SDL_VIDEODRIVER counts as unset, and no driver without a screen
//    is chosen unless named: the program never runs unseen. A window that
//    cannot be made (no display, a display that cannot be opened, a screen
//    of 256 colours) gets its reason on stderr after the error box.
//  - At most 10,000 posted messages wait in the queue; input beyond them is
//    dropped, while close requests (WM_SYSCOMMAND with SC_CLOSE, WM_CLOSE)
//    and WM_ACTIVATEAPP (sent, not posted, on the original) always get in.
//  - ShowWindow makes the window the foreground one at once (a box shown
//    before X hands out the focus is still owned by it); without a window
//    manager a click on the window gives it the focus back.
//  - Right Alt that the keyboard layout uses as AltGr (ISO_Level3_Shift) is
//    Ctrl+Alt, as on the original: AltGr with a key gives WM_KEYDOWN.
//  - When the X server or the Wayland compositor goes away the program ends
//    with a message on stderr and status 1 instead of hanging on the dead
//    connection.
//  - On Wayland a window appears only once it has a picture: ShowWindow
//    commits the last presented frame, or black before the first. Activation
//    follows the keyboard focus alone (Wayland reports no minimising).
//  - A Wayland compositor without a keyboard is refused: window creation
//    fails with the reason.
//  - Windows carry the class "motefield" (WM_CLASS on X, the app id on
//    Wayland), whatever the executable is called; with both DISPLAY and
//    WAYLAND_DISPLAY set, X is used unless SDL_VIDEODRIVER says otherwise,
//    and never a driver without a screen.
//  - Error boxes are real modal boxes over their owner: on X a small box of
//    our own (the caption as its title, the text, an OK button; Enter,
//    Escape, Space and the close box end it, drawn with the server's core
//    font, so it reads also where fontconfig finds no font), on Wayland
//    zenity's; without a display (or with windows without a screen)
//    caption and text go to stderr. Boxes are shown from a child process:
//    Ctrl+C or SIGTERM while one is up takes it down and then counts as
//    without a box, and the box never outlives the program. The box is
//    tried once; where that fails, the text goes to stderr.
//  - OutputDebugStringA shows nothing (no debugger's channel on the
//    desktop); the test seam's journal keeps it.
//  - TranslateMessage makes no WM_CHAR: nothing in the program reads it.
//  - timeGetTime is the system's monotonic clock in milliseconds, cut to 32
//    bits so that it wraps like the original's. Between BeginClockPass and
//    EndClockPass (level 4's pass) it looks at the clock only on every few
//    reads and answers the others with the value last found.
// In a browser page (platform/web/, built with emscripten):
//  - The one window is the page's canvas (a second window is refused), its
//    text the document's title; there is no close box (closing the tab ends
//    the program).
//  - Activation: the window is active while shown and the document has the
//    focus and is visible; keys arrive (by KeyboardEvent.code, through the
//    same translation) only while the canvas has the focus. The page's
//    default action is suppressed for the demo's keys alone.
//  - The program runs on the page's thread: PeekMessageA gives the browser
//    its turn (input, focus, painting) each time, and WaitMessage and
//    MessageBoxA suspend the program (asyncify) until a message comes or
//    the dialog is closed, using no processor time meanwhile.
//  - Error boxes are modal dialogs in the page; debugger output goes to the
//    browser's console; GetCursorPos gives where the last mouse event over
//    the canvas was (the page learns nothing of the pointer elsewhere).
//  - timeGetTime is the page's monotonic clock (performance.now(), about
//    half a microsecond a call) in milliseconds, cut to 32 bits; between
//    BeginClockPass and EndClockPass it looks at the clock only on every few
//    reads, as on the desktop.
#pragma once

#include "platform/windows_types.h"

// Application start-up, window class and input set-up: the executable's own
// module handle (never null).
HMODULE GetModuleHandleA(const char* moduleName);

// Start-up: the standard application icon and the arrow cursor (never null).
HICON LoadIconA(HINSTANCE instance, const char* iconName);
HCURSOR LoadCursorA(HINSTANCE instance, const char* cursorName);

// Window class: a stock object, here the black brush of the class background.
HGDIOBJ GetStockObject(int object);

// Window class: keeps the class (name, procedure, brush, ...) for later
// creation. Returns 0 on failure; the program does not examine it.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);

// Main window: grows *rect, a client area, to the window rectangle of a
// window with that style (and a menu bar when menu is TRUE); the style must
// name the title bar (WS_CAPTION) for it to be counted. Nothing is added
// here, since the frame lies outside the window. FALSE for a null rect.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);

// Main window: a hidden window of a registered class whose text is
// windowName, at x, y, with an outer size of width x height, frame
// included (here the client area's, see above). Null when the
// class is unknown or no window can be made; the reason goes to stderr after
// the next error box (the one reporting the failure), or at exit.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* parameter);

// Main window: SW_SHOW shows, raises and asks for the focus; UpdateWindow
// paints the class brush. Results not examined.
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);

// Destroys the window: the procedure receives WM_ACTIVATEAPP with 0 when the
// window was the active one, then WM_DESTROY, before it returns.
BOOL DestroyWindow(HWND window);

// Title step: calls the window procedure directly and returns its result.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Run loop: takes the next message off the thread's queue without waiting.
// Non-zero when a message was taken.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);

// Run loop: may queue WM_CHAR for a key-down; DispatchMessageA calls the
// procedure of the message's window class and returns its result.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);

// Run loop, while inactive: sleeps until a new message is queued, with no
// processor time used while it waits.
BOOL WaitMessage();

// Run loop: keyboard focus for the main window. Returns the window that had it.
HWND SetFocus(HWND window);

// Window procedure: queues WM_QUIT carrying exitCode as its wParam.
void PostQuitMessage(int exitCode);

// Window procedure: the default handling. WM_SYSCOMMAND with SC_CLOSE (the
// close box) sends WM_CLOSE, WM_CLOSE destroys the window (which sends
// WM_DESTROY), WM_SETTEXT replaces the title, WM_SYSKEYDOWN with VK_F4 posts
// the close box's WM_SYSCOMMAND; everything else gives 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Error boxes: the window ShowWindow last showed, until the window system
// reports the focus elsewhere; then the window with the focus, or null when
// no window of the program has it.
HWND GetForegroundWindow();

// Error boxes: a modal box owned by owner, returning when the user closes it.
// Where no box can be shown, caption and text go to stderr and it returns as
// if closed.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// Mouse input: the cursor position in screen coordinates.
BOOL GetCursorPos(POINT* point);

// Input polling: text for the debugger output only, never shown to the user.
void OutputDebugStringA(const char* text);

// Level 4 motion: a 32-bit count of milliseconds whose lowest bit changes
// every millisecond.
DWORD timeGetTime();

// Level 4 motion: the bounds of one pass of reads, which makes up to two
// reads per particle. In between, a read may give the value an earlier read
// of the pass found: one the millisecond count held at some moment since
// BeginClockPass, never going backwards, and behind the count by far less
// than a millisecond. Outside a pass every read is exact.
void BeginClockPass();
void EndClockPass();
