// Window commands from another program. Any program can send the clock the
// messages with which the system minimises, maximises, hides or moves a
// window, or starts a drag; the clock has no caption, frame or buttons, so
// none of them comes from the system for it. Whatever arrives, the clock
// stays shown at the size of its text where it was, stops following the
// mouse once the button is up, and a quit still ends it with its settings
// saved.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "app_driver.h"
#include "base/win32.h"
#include "clock_commands.h"
#include "fresh_install.h"
#include "settings_file.h"

namespace {

struct WindowCommand {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::ostream& operator<<(std::ostream& out, const WindowCommand& command) { return out << command.name; }

// What the clock's UI thread is doing, seen from here: inside a move or size
// loop, a menu loop, holding the capture.
GUITHREADINFO GuiThreadOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info;
}

// Sends the message and waits up to timeoutMs for the clock to handle it; a
// handler that enters a loop of its own does not return within that time.
bool SentAndHandled(HWND window, const WindowCommand& command, UINT timeoutMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, command.message, command.wParam, command.lParam, SMTO_NORMAL, timeoutMs,
                             &result) != 0;
}

// Whether the clock is as a person left it: shown, neither minimised nor
// maximised, at the place and size it had.
testing::AssertionResult ShownAsItWas(HWND clock, const RECT& before) {
  if (!IsWindowVisible(clock)) return testing::AssertionFailure() << "the clock is hidden";
  if (IsIconic(clock)) return testing::AssertionFailure() << "the clock is minimised";
  if (IsZoomed(clock)) return testing::AssertionFailure() << "the clock is maximised";
  const RECT now = WindowRect(clock);
  if (now.left != before.left || now.top != before.top)
    return testing::AssertionFailure() << "the clock moved from " << before.left << "," << before.top
                                       << " to " << now.left << "," << now.top;
  // The text may rightly change width (its digits); its height stays.
  if (now.bottom - now.top != before.bottom - before.top)
    return testing::AssertionFailure()
           << "the clock's height went from " << before.bottom - before.top << " to " << now.bottom - now.top;
  return testing::AssertionSuccess();
}

// No loop of the platform's is running on the clock's UI thread, and it
// holds no capture.
testing::AssertionResult InNoLoop(HWND clock) {
  const GUITHREADINFO info = GuiThreadOf(clock);
  if (info.flags & GUI_INMOVESIZE) return testing::AssertionFailure() << "inside a move or size loop";
  if (info.flags & GUI_INMENUMODE) return testing::AssertionFailure() << "inside a menu loop";
  if (info.hwndCapture != nullptr) return testing::AssertionFailure() << "holding the capture";
  return testing::AssertionSuccess();
}

const WindowCommand Commands[] = {
    {"SC_MINIMIZE", WM_SYSCOMMAND, SC_MINIMIZE, 0},
    {"SC_MAXIMIZE", WM_SYSCOMMAND, SC_MAXIMIZE, 0},
    {"SC_MOVE", WM_SYSCOMMAND, SC_MOVE, 0},
    {"SC_SIZE", WM_SYSCOMMAND, SC_SIZE, 0},
    {"SC_MOVE by the keyboard", WM_SYSCOMMAND, SC_MOVE | 0x0002, 0},
    {"WM_SHOWWINDOW off, the parent closing", WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING},
    {"WM_SHOWWINDOW off", WM_SHOWWINDOW, FALSE, 0},
    {"WM_SETREDRAW off", WM_SETREDRAW, FALSE, 0},
    {"WM_NCLBUTTONDOWN on the caption", WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(520, 390)},
    {"WM_NCLBUTTONDOWN on the minimise button", WM_NCLBUTTONDOWN, HTMINBUTTON, MAKELPARAM(520, 390)},
    {"WM_NCLBUTTONDOWN on the bottom-right corner", WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(520, 390)},
    {"WM_NCLBUTTONDBLCLK on the caption", WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(520, 390)},
    {"WM_NCRBUTTONDOWN on the caption", WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(520, 390)},
};

class WindowCommands : public FreshInstall, public testing::WithParamInterface<WindowCommand> {};

// The command changes nothing a person sees, starts no loop, and the clock's
// own quit (its menu's 終了する, posted as the menu posts it) then ends the
// process with exit code 0 and the window's rectangle saved.
TEST_P(WindowCommands, LeaveTheClockShownWhereItWasAndAQuitEndsIt) {
  ASSERT_TRUE(StartShownClock());
  const RECT before = WindowRect(clock_);
  EXPECT_TRUE(SentAndHandled(clock_, GetParam(), 3000)) << "the clock did not answer within 3 s";
  EXPECT_TRUE(ShownAsItWas(clock_, before));
  EXPECT_TRUE(InNoLoop(clock_));

  ASSERT_TRUE(PostMessageW(clock_, WM_COMMAND, ExitCommand, 0));
  ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0)) << "the quit did not end the clock";
  const std::optional<RECT> stored = ReadIniRect(install_.IniPath());
  ASSERT_TRUE(stored.has_value()) << "no RECT_WIN in the file";
  EXPECT_EQ(stored->left, before.left);
  EXPECT_EQ(stored->top, before.top);
}

INSTANTIATE_TEST_SUITE_P(FromAnotherProgram, WindowCommands, testing::ValuesIn(Commands));

class ForeignPress : public FreshInstall {};

// A press that another program posts, with no button down: the clock must
// not follow the real mouse that then moves over it, nor keep the capture.
TEST_F(ForeignPress, DoesNotMakeTheClockFollowTheMouse) {
  ASSERT_TRUE(StartShownClock());
  const RECT before = WindowRect(clock_);
  const POINT grab{before.left + 10, before.top + 5};
  ASSERT_TRUE(MoveMouseTo(grab.x, grab.y));
  ASSERT_TRUE(PostMessageW(clock_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5)));
  // A sent message is handled after the posted one that came first.
  ASSERT_TRUE(SentAndHandled(clock_, {"WM_NULL", WM_NULL, 0, 0}, 3000));
  ASSERT_TRUE(MoveMouseTo(grab.x + 60, grab.y + 40));
  ASSERT_TRUE(MoveMouseTo(grab.x + 90, grab.y + 70));
  ASSERT_TRUE(SentAndHandled(clock_, {"WM_NULL", WM_NULL, 0, 0}, 3000));
  EXPECT_TRUE(ShownAsItWas(clock_, before));
  EXPECT_TRUE(InNoLoop(clock_));
}

class ShownByAnotherProgram : public FreshInstall {};

// ShowWindow works on any program's window, without a message the clock
// could refuse: a clock minimised or hidden so comes back whole with a left
// click on its tray icon. (A clock maximised so covers the whole screen, and
// under Wine without a desktop the tray's own window with it; the click
// shows it whole all the same.)
TEST_F(ShownByAnotherProgram, MinimisedOrHiddenComesBackWholeWithATrayClick) {
  ASSERT_TRUE(StartShownClock());
  const RECT before = WindowRect(clock_);
  for (const int command : {SW_MINIMIZE, SW_SHOWMINNOACTIVE, SW_HIDE}) {
    SCOPED_TRACE(testing::Message() << "ShowWindow " << command);
    ShowWindow(clock_, command);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return !static_cast<bool>(ShownAsItWas(clock_, before));
        },
        3000))
        << "ShowWindow changed nothing";
    ASSERT_TRUE(ClickTrayIcon(clock_, MouseButton::Left));
    EXPECT_TRUE(WaitUntil(
        [&] {
          return static_cast<bool>(ShownAsItWas(clock_, before));
        },
        3000))
        << ShownAsItWas(clock_, before).message();
  }
}

}  // namespace
