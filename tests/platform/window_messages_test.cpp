// Windows, the message queue and the default handling, on the offscreen
// driver.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "child_process.h"
#include "common/activation.h"
#include "headless_window.h"
#include "platform/direct3d9.h"
#include "window_title.h"

namespace {

using WindowMessages = HeadlessWindow;

// Reduces the record to message numbers, so that a test can compare a whole sequence, order
// included, in one check. Windows and parameters are dropped; tests that need them read the
// entries themselves.
std::vector<UINT> MessagesOf(const std::vector<Received>& received) {
  std::vector<UINT> messages;
  for (const Received& r : received) messages.push_back(r.message);
  return messages;
}

// The quit is requested first and still taken last: it is held back until the posted messages are
// gone. It belongs to no window, hence the null hwnd, and its wParam carries the exit code 7.
TEST_F(WindowMessages, QueueKeepsOrderAndQuitComesLastWithItsCode) {
  PostQuitMessage(7);
  SeamPostMessage(window, WM_KEYDOWN, '1', 0);
  SeamPostMessage(window, WM_KEYDOWN, '2', 0);
  SeamPostMessage(window, WM_KEYUP, '2', 0);
  const std::vector<MSG> taken = Drain();
  // ASSERT and not EXPECT, because the indexing below would read past the end of a shorter vector.
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].wParam, static_cast<WPARAM>('1'));
  EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>('2'));
  EXPECT_EQ(taken[2].message, WM_KEYUP);
  EXPECT_EQ(taken[3].message, WM_QUIT);
  EXPECT_EQ(taken[3].wParam, 7u);
  EXPECT_EQ(taken[3].hwnd, nullptr);
  MSG message;
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) << "one quit per PostQuitMessage";
}

TEST_F(WindowMessages, PeekWithoutRemovingLeavesTheMessage) {
  SeamPostMessage(window, WM_KEYDOWN, '5', 0);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  // The first peek left the message in place, so this one finds it again; after this removal the
  // last peek finds nothing.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, static_cast<WPARAM>('5'));
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowMessages, PeekOnAnEmptyQueueReturnsAtOnce) {
  MSG message;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  // The limit separates a peek that returns from one that waits for input, with room for a slow
  // machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST_F(WindowMessages, DispatchCallsTheClassProcedureAndTranslateMakesNoCharacters) {
  SeamPostMessage(window, WM_KEYDOWN, 'A', 0);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  // The call reports success for a key press but queues no WM_CHAR; the empty peek at the end of
  // the test would find one.
  EXPECT_TRUE(TranslateMessage(&message));
  DispatchMessageA(&message);
  ASSERT_EQ(ReceivedMessages().size(), 1u);
  EXPECT_EQ(ReceivedMessages()[0].window, window);
  EXPECT_EQ(ReceivedMessages()[0].message, WM_KEYDOWN);
  EXPECT_EQ(ReceivedMessages()[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// The whole chain runs inside SendMessageA: WM_CLOSE reaches the default handling, which destroys
// the window, which in turn sends WM_DESTROY. Nothing needs to be taken from the queue for it.
TEST_F(WindowMessages, CloseDestroysTheWindowAndSendsDestroy) {
  EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(MessagesOf(ReceivedMessages()), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
  // Emptied so that the check below sees just what arrives after the destruction.
  ReceivedMessages().clear();
  EXPECT_EQ(SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("gone")), 0);
  EXPECT_TRUE(ReceivedMessages().empty()) << "a destroyed window receives nothing";
  EXPECT_FALSE(DestroyWindow(window));
}

// As on the desktop, the active window leaves the screen, and the activation
// with it, before it hears of its destruction.
TEST_F(WindowMessages, ClosingTheActiveWindowDeactivatesItBeforeItsDestroy) {
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  // Drain takes messages without dispatching them, so the activation posted above does not appear
  // among the received ones, and the empty queue at the end speaks for the close alone.
  Drain();
  SendMessageA(window, WM_CLOSE, 0, 0);
  const std::vector<Received>& received = ReceivedMessages();
  ASSERT_EQ(MessagesOf(received), (std::vector<UINT>{WM_CLOSE, WM_ACTIVATEAPP, WM_DESTROY}));
  EXPECT_EQ(received[1].wParam, static_cast<WPARAM>(FALSE));
  // The deactivation went straight to the procedure, since a queued one would be lost with the
  // window.
  EXPECT_TRUE(Drain().empty()) << "no second deactivation waits in the queue";
}

// The window manager's frame lies outside the window, so the outer size for a
// client area is that client area, whatever the style.
TEST_F(WindowMessages, AdjustWindowRectAddsNoFrame) {
  for (const DWORD style : {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_SYSMENU | WS_MINIMIZEBOX,
                            WS_POPUP | WS_BORDER | WS_SYSMENU}) {
    // An 800 by 600 area away from the origin: a frame added on any side would change one of the
    // four edges.
    RECT rect = {10, 20, 810, 620};
    EXPECT_TRUE(AdjustWindowRect(&rect, style, FALSE));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 810);
    EXPECT_EQ(rect.bottom, 620);
  }
  EXPECT_FALSE(AdjustWindowRect(nullptr, WS_CAPTION, FALSE));
}

// The close box's command, as the window system posts it, becomes WM_CLOSE
// in the default handling; the system's other commands close nothing.
TEST_F(WindowMessages, TheCloseBoxCommandBecomesClose) {
  SendMessageA(window, WM_SYSCOMMAND, 0xF020, 0);  // minimise
  SendMessageA(window, WM_SYSCOMMAND, 0xF100, 0);  // the window menu
  EXPECT_EQ(MessagesOf(ReceivedMessages()), (std::vector<UINT>{WM_SYSCOMMAND, WM_SYSCOMMAND}));
  ReceivedMessages().clear();
  // The low four bits of a WM_SYSCOMMAND wParam are for the system's own use, so they must be
  // masked off before the comparison: SC_CLOSE | 2 is 0xF062 and still counts as 0xF060.
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE | 2, 0);
  EXPECT_EQ(MessagesOf(ReceivedMessages()),
            (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowMessages, AltF4PostsTheCloseBoxCommand) {
  SendMessageA(window, WM_SYSKEYDOWN, VK_F4, 0);
  // At this point the procedure has seen the key alone: the default handling posts the command and
  // does not send it, so nothing closes until the queue is read.
  EXPECT_EQ(MessagesOf(ReceivedMessages()), (std::vector<UINT>{WM_SYSKEYDOWN}));
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, window);
  EXPECT_EQ(message.message, WM_SYSCOMMAND);
  EXPECT_EQ(message.wParam, SC_CLOSE);
  // Dispatching the posted command sets off the same chain as the close box: command, close,
  // destroy.
  DispatchMessageA(&message);
  EXPECT_EQ(MessagesOf(ReceivedMessages()),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowMessages, OtherSystemKeysAndMessagesGiveZeroAndChangeNothing) {
  // Calling the default handling directly bypasses the class procedure, so the record stays empty
  // unless the handling itself sends something on to the window. An Escape press or a plain system
  // key must not lead to a close.
  EXPECT_EQ(DefWindowProcA(window, WM_SYSKEYDOWN, '2', 0), 0);
  EXPECT_EQ(DefWindowProcA(window, WM_KEYDOWN, VK_ESCAPE, 0), 0);
  EXPECT_EQ(DefWindowProcA(window, WM_ACTIVATEAPP, 1, 0), 0);
  EXPECT_EQ(DefWindowProcA(window, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(SeamWindowTitle(window), "HEADLESS_TEST");
  EXPECT_TRUE(ReceivedMessages().empty());
}

TEST_F(WindowMessages, SetTextReplacesTheTitle) {
  EXPECT_EQ(SeamWindowTitle(window), "HEADLESS_TEST");
  SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kWindowTitle));
  EXPECT_EQ(SeamWindowTitle(window), kWindowTitle);
}

// A key message carries its window's handle and the quit carries none, so removing messages by
// window leaves the quit. The window was never activated here, so no deactivation joins the queue
// either.
TEST_F(WindowMessages, DestroyDropsTheWindowsQueuedMessagesButNotTheQuit) {
  SeamPostMessage(window, WM_KEYDOWN, '1', 0);
  PostQuitMessage(0);
  DestroyWindow(window);
  const std::vector<MSG> taken = Drain();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].message, WM_QUIT);
}

TEST_F(WindowMessages, ActivationMovesTheForegroundWindow) {
  EXPECT_EQ(GetForegroundWindow(), nullptr) << "headless drivers deliver no focus";
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  // The foreground window changes when the activation is posted, not when it is taken: both
  // changes are visible before Drain, while the two messages still wait in order.
  EXPECT_EQ(GetForegroundWindow(), window);
  SeamPostMessage(window, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  const std::vector<MSG> taken = Drain();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(taken[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>(FALSE));
}

// X gives the focus some time after the window is shown; a box shown
// meanwhile (a start-up error) still has the window as its owner.
TEST_F(WindowMessages, ShowingTheWindowBringsItToTheForeground) {
  // Showing the window is enough to put it in front; no activation message has been posted yet.
  ShowWindow(window, SW_SHOW);
  EXPECT_EQ(GetForegroundWindow(), window);
  SeamPostMessage(window, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(GetForegroundWindow(), nullptr) << "the focus went elsewhere";
  ShowWindow(window, SW_SHOW);
  DestroyWindow(window);
  // After the destruction no stale handle may remain as the foreground window.
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  // The new handle goes into the fixture's window, replacing the one just destroyed.
  window = CreateWindowExA(0, "HEADLESS_TEST", "again", WS_SYSMENU, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetForegroundWindow(), nullptr) << "a new window is not in front before it is shown";
}

TEST_F(WindowMessages, DestroyingTheActiveWindowDeactivatesTheApplication) {
  HWND other = CreateWindowExA(0, "HEADLESS_TEST", "other", WS_SYSMENU, 0, 0, 10, 10, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  // Clears the activation, so that what is drained after the destruction comes from the
  // destruction.
  Drain();
  DestroyWindow(window);
  // The foreground is cleared and not passed on to the other window, although that one still
  // exists.
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  const std::vector<MSG> taken = Drain();
  ASSERT_EQ(taken.size(), 1u) << "the remaining window hears of the deactivation";
  EXPECT_EQ(taken[0].hwnd, other);
  EXPECT_EQ(taken[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(taken[0].wParam, static_cast<WPARAM>(FALSE));
  // A window made afterwards, perhaps at the same address, is not active.
  window = CreateWindowExA(0, "HEADLESS_TEST", "again", WS_SYSMENU, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  DestroyWindow(other);
}

// The focus going from one window of the application to another, the new
// window reporting it before the old one reports the loss: the application
// stays active, so neither window hears WM_ACTIVATEAPP, while what was held
// counts as released as at every focus move.
TEST_F(WindowMessages, FocusMovingBetweenTheApplicationsWindowsSendsNoActivation) {
  HWND other = CreateWindowExA(0, "HEADLESS_TEST", "other", WS_SYSMENU, 0, 0, 10, 10, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  // Discards whatever creating the windows may have queued, so that the counts below start from
  // nothing.
  Drain();
  // Each window's state as the window system reports it.
  WindowActivity first;
  // Each window needs its own record, because gain and loss are reported per window while
  // activation concerns the application as a whole.
  WindowActivity second;
  TakeActivityChange(window, first, WindowChange::Shown);
  TakeActivityChange(other, second, WindowChange::Shown);
  // No window had the focus before, so this gain turns the application active, and one message
  // goes to each of the two windows.
  TakeActivityChange(window, first, WindowChange::FocusGained);
  const std::vector<MSG> activated = Drain();
  ASSERT_EQ(activated.size(), 2u) << "both windows hear that the application became active";
  for (const MSG& message : activated) {
    EXPECT_EQ(message.message, static_cast<UINT>(WM_ACTIVATEAPP));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(TRUE));
  }
  // The count is compared with a value taken just before the move, so focus losses from earlier
  // steps do not matter.
  const uint32_t losses = FocusLosses();
  TakeActivityChange(other, second, WindowChange::FocusGained);
  // This late loss comes from a window that is no longer in front. It must not clear the
  // foreground, which already belongs to the other window, nor count as a second loss: gain and
  // loss together add 1.
  TakeActivityChange(window, first, WindowChange::FocusLost);
  EXPECT_EQ(GetForegroundWindow(), other);
  EXPECT_EQ(FocusLosses(), losses + 1);
  const std::vector<MSG> moved = Drain();
  EXPECT_TRUE(moved.empty()) << moved.size() << " messages, the first "
                             << (moved.empty() ? 0 : moved[0].message);
  DestroyWindow(other);
}

TEST_F(WindowMessages, InjectedActivationSurvivesTheWindowBeingShown) {
  SeamPostMessage(window, WM_ACTIVATEAPP, TRUE, 0);
  ShowWindow(window, SW_SHOW);
  const std::vector<MSG> taken = Drain();
  EXPECT_EQ(GetForegroundWindow(), window);
  // Showing the window may queue further activations, and their number is left open; what is ruled
  // out is a deactivation that would undo the injected one.
  for (const MSG& message : taken) {
    if (message.message == WM_ACTIVATEAPP) {
      EXPECT_NE(message.wParam, 0u);
    }
  }
}

TEST_F(WindowMessages, SetFocusReturnsThePreviousFocus) {
  // Null here means that no window had the focus before; setting it again returns the window
  // itself.
  EXPECT_EQ(SetFocus(window), nullptr);
  EXPECT_EQ(SetFocus(window), window);
}

// A destroyed window's handle takes no focus: SetFocus fails with null and
// the focus stays where it was.
TEST_F(WindowMessages, SetFocusOnADestroyedWindowFailsAndKeepsTheFocus) {
  HWND gone = CreateWindowExA(0, "HEADLESS_TEST", "gone", WS_SYSMENU, 0, 0, 10, 10, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  SetFocus(window);
  // The window took the focus on the line before, so null cannot mean that there was no previous
  // focus: it reports the failure.
  EXPECT_EQ(SetFocus(gone), nullptr);
  EXPECT_EQ(SetFocus(window), window) << "the focus stayed with the window";
}

TEST_F(WindowMessages, WaitReturnsForAQueuedMessage) {
  SeamPostMessage(window, WM_KEYDOWN, '3', 0);
  EXPECT_TRUE(WaitMessage());
  // With the key press and this quit both drained the queue is empty, so the second wait is
  // answered by the next quit alone. Waiting removes nothing; Drain does.
  PostQuitMessage(0);
  Drain();
  PostQuitMessage(0);
  EXPECT_TRUE(WaitMessage());
}

TEST_F(WindowMessages, TerminationSignalBecomesOneCloseForTheMainWindow) {
  std::thread signaller([] {
    // The delay gives the main thread time to enter WaitMessage, so that the signal has to wake a
    // wait already under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGTERM);
  });
  const auto start = std::chrono::steady_clock::now();
  // EXPECT and not ASSERT: leaving the test before the join would destroy a running std::thread,
  // which ends the process.
  EXPECT_TRUE(WaitMessage());
  signaller.join();
  // The signal comes after about 100 ms, so a wait that ends within 2 s was woken by it and not by
  // some much later event.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  const std::vector<MSG> taken = Drain();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].hwnd, window);
  EXPECT_EQ(taken[0].message, WM_SYSCOMMAND);
  // The signal produces the same command as Alt+F4 and the close box, so a program closes by one
  // path in all three cases.
  EXPECT_EQ(taken[0].wParam, SC_CLOSE);
}

// A flood of input cannot grow the queue without end or keep a close waiting
// behind it: beyond 10,000 waiting messages posted ones are dropped, while a
// close request and activation changes (sent, not posted, on the original)
// still get in.
TEST_F(WindowMessages, TheQueueHoldsTenThousandPostedMessagesAndACloseStillGetsIn) {
  constexpr int kLimit = 10000;
  // lParam numbers the presses, which shows which of them were dropped: 10,500 are posted, 0 to
  // 9,999 must remain and the last 500 are lost.
  for (int i = 0; i < kLimit + 500; ++i) SeamPostMessage(window, WM_KEYDOWN, '1', i);
  SeamPostMessage(window, WM_ACTIVATEAPP, FALSE, 0);
  kill(getpid(), SIGTERM);
  const std::vector<MSG> taken = Drain();
  // The 10,000 key presses plus the activation change and the close, 10,002 in all. Both extras
  // came when the queue was full.
  ASSERT_EQ(taken.size(), static_cast<std::size_t>(kLimit) + 2);
  for (int i = 0; i < kLimit; ++i) {
    ASSERT_EQ(taken[i].message, static_cast<UINT>(WM_KEYDOWN));
    // ASSERT stops at the first wrong entry instead of reporting thousands of them.
    ASSERT_EQ(taken[i].lParam, i) << "the first ones are kept, in order";
  }
  EXPECT_EQ(taken[kLimit].message, static_cast<UINT>(WM_ACTIVATEAPP));
  EXPECT_EQ(taken[kLimit + 1].message, static_cast<UINT>(WM_SYSCOMMAND));
  // The limit applies to messages still waiting, not to the number ever posted, so a press is
  // accepted again after the drain.
  SeamPostMessage(window, WM_KEYDOWN, '2', 0);
  const std::vector<MSG> after = Drain();
  ASSERT_EQ(after.size(), 1u) << "once taken, the queue has room again";
  EXPECT_EQ(after[0].wParam, static_cast<WPARAM>('2'));
}

// The reason follows the error box that reports the failure, so that on
// stderr it comes after the box's fixed text.
TEST_F(WindowMessages, CreationFailsForAnUnknownClassAndWhenTheSeamSaysSo) {
  testing::internal::CaptureStderr();
  // This failure must write nothing by itself: its reason is kept until the next message box has
  // been written, and the captured text below checks that order.
  EXPECT_EQ(CreateWindowExA(0, "NO_SUCH_CLASS", "x", 0, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr),
            nullptr);
  // With capturing off the box's text goes to stderr; it is switched on again right after, so
  // later boxes stay out of stderr.
  SeamCaptureMessageBoxes(false);
  MessageBoxA(nullptr, "Couldnt create window!.\n", "Error !", MB_OK | MB_ICONERROR);
  SeamCaptureMessageBoxes(true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error !: Couldnt create window!.\n"
            "Cannot create window: the window class is not registered\n");
  // This class is registered, so null can come from nothing but the armed failure, which is used
  // up by the one call.
  SeamFail(FailurePoint::CreateWindowExA, 1);
  EXPECT_EQ(CreateWindowExA(0, "HEADLESS_TEST", "x", 0, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr),
            nullptr);
  HWND second = CreateWindowExA(0, "headless_test", "x", 0, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(second, nullptr) << "the failure was armed once; class names ignore case";
  DestroyWindow(second);
}

TEST_F(WindowMessages, ShowAndUpdateWorkWithoutAScreen) {
  // ShowWindow returns whether the window was visible before, not whether it succeeded, so FALSE
  // is the right answer for the first call and TRUE for the second.
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_TRUE(UpdateWindow(window));
  EXPECT_TRUE(ShowWindow(window, SW_SHOW)) << "already visible";
}

TEST(StockHandles, AreThereForTheNamesTheProgramUses) {
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
  // An unknown name gives null, which shows that the lookups above really depend on the name.
  EXPECT_EQ(LoadIconA(nullptr, "NO_SUCH_ICON"), nullptr);
}

TEST(MessageBoxes, GoToTheJournalAndOnHeadlessDriversToStderr) {
  // This test does not use the fixture, so it chooses the headless driver and clears the journal
  // itself.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SeamClear();
  SeamCaptureMessageBoxes(false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "Couldnt create window!.\n", "Error !", MB_OK | MB_ICONERROR),
            IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error !: Couldnt create window!.\n");
  SeamCaptureMessageBoxes(true);
  testing::internal::CaptureStderr();
  MessageBoxA(nullptr, "Error couldnt create Device.", "Error !", MB_OK | MB_ICONERROR);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The journal has both boxes, while stderr had just the first: capturing decides about stderr
  // alone, not about the record.
  EXPECT_EQ(SeamJournal(), (std::vector<std::string>{
                               "MessageBox Error !: Couldnt create window!.\n",
                               "MessageBox Error !: Error couldnt create Device.",
                           }));
}

TEST(DebugOutput, GoesToTheJournalOnly) {
  SeamClear();
  testing::internal::CaptureStderr();
  OutputDebugStringA("Failed to aquire keyboard.\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(SeamJournal(), (std::vector<std::string>{"Debug: Failed to aquire keyboard.\n"}));
}

// SDL falls back to zenity for a box and counts a zenity that cannot reach
// a display as a box shown: the text must reach stderr with zenity
// installed as without it.
TEST(NoDisplay, WindowCreationFailsInsteadOfRunningUnseen) {
  // With no driver chosen and neither an X nor a Wayland display named, there is nothing to show a
  // window on.
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = 48;  // the size the original program passes
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "NO_DISPLAY";
  // Without this registration the creation would fail for the unknown class, and the reason looked
  // for below would not be the missing display.
  RegisterClassExA(&windowClass);
  ASSERT_EQ(RunProgram({"sh", "-c", "command -v zenity"}, 5000), 0) << "zenity is installed";
  // Copied into a string before setenv changes the variable, since the pointer from getenv may not
  // outlive that. An unset PATH becomes an empty string, as a string cannot be built from null.
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // An empty directory used as the whole PATH hides zenity from a search. The process id keeps
  // test runs at the same time from sharing the name.
  const std::string noZenity = testing::TempDir() + "no-zenity-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(noZenity.c_str(), 0700), 0);
  // The first pass runs with zenity to be found, the second without it; both must write the same
  // text.
  for (const std::string& searched : {path, noZenity}) {
    SCOPED_TRACE("PATH=" + searched);
    setenv("PATH", searched.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CreateWindowExA(0, "NO_DISPLAY", "x", 0, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr),
              nullptr);
    SeamCaptureMessageBoxes(false);
    MessageBoxA(nullptr, "Couldnt create window!.\n", "Error !", MB_OK | MB_ICONERROR);
    const std::string written = testing::internal::GetCapturedStderr();
    const std::size_t text = written.find("Error !: Couldnt create window!.\n");
    EXPECT_NE(text, std::string::npos) << written;
    // The search for the reason starts at the box's text, so it passes only when the reason comes
    // after it. Without that text there is no position to start from.
    if (text != std::string::npos) {
      EXPECT_NE(written.find("Cannot create window: no display", text), std::string::npos)
          << written;
    }
    // The Direct3D object is refused as well when there is no display.
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
  }
  // The environment belongs to the whole process, so PATH is put back for whatever runs programs
  // afterwards.
  setenv("PATH", path.c_str(), 1);
  rmdir(noZenity.c_str());
}

}  // namespace
