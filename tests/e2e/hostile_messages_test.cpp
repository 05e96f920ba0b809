// Messages from other programs. Every window on a desktop gets them
// (automation tools, broadcasts, installers), with any parameters, and a
// window procedure cannot tell them from the system's. This process plays
// the hostile neighbour: it sends and posts each message that the clock's two
// windows handle with parameters no system would give (null and small
// pointers, a pointer into the clock's own image, 0xFFFFFFFF, negative sizes,
// windows of this process), group by group, and then a thousand drawn at
// random among them. After each group the clock still answers, is shown
// wholly on the desktop at the size of its text with its rate in its own
// title, and has written into no window of this process; it then closes
// with exit code 0, and its file holds the settings written before the start
// and the rectangle where the clock stood.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_driver.h"
#include "base/win32.h"
#include "clock_commands.h"
#include "clock_view.h"
#include "dialog_driver.h"
#include "fresh_install.h"
#include "program_agent.h"
#include "settings_file.h"
#include "stand_in_window.h"
#include "test_scale.h"

// After win32.h: the modules of another process.
#include <psapi.h>

namespace {

// The clock's own messages, by number: this test sees the program from outside.
constexpr UINT TrayCallback = WM_USER + 10;
constexpr UINT RenderResize = WM_APP + 1;
constexpr UINT RenderKeepOnScreen = WM_APP + 2;
constexpr UINT RenderShowRate = WM_APP + 3;
constexpr UINT RenderKeepInSight = WM_APP + 4;
constexpr WPARAM TrayIconId = 600;
constexpr int AboutTextId = 1000;
constexpr wchar_t AboutCaption[] = L"バージョン情報";

// What the user set before the start; the file must still hold it at the end.
constexpr std::int32_t UsersFrameRate = 30;
constexpr wchar_t UsersServer[] = L"ntp.example.test";

// The commands that open a modal dialog or end the clock: a user's choice
// each, which blocks or ends the test. They are sent only in the group that
// then closes the dialog they open.
bool OpensADialogOrExits(WORD command) {
  return command == AboutCommand || command == ExitCommand || command == SettingsCommand ||
         command == NtpCommand;
}

// Where the clock's exe lies in its address space: any pointer into it reads
// the clock's own code and data.
LPARAM ImageBaseOf(DWORD processId) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
  if (process == nullptr) return 0;
  HMODULE exe = nullptr;
  DWORD needed = 0;
  const BOOL listed = K32EnumProcessModules(process, &exe, sizeof exe, &needed);
  CloseHandle(process);
  return listed ? reinterpret_cast<LPARAM>(exe) : 0;
}

// ---- Another program's window ---------------------------------------------------------

// A window of this process with a label, on a thread of its own that answers
// its messages as any program's would: the foreign window whose handle the
// hostile messages carry. Nothing of the clock's may ever write into it.
class ForeignWindow {
 public:
  ForeignWindow() : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] {
      Run();
    });
    WaitForSingleObject(ready_, 10000);
  }
  ~ForeignWindow() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    CloseHandle(ready_);
  }
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  HWND window() const { return window_; }
  HWND label() const { return label_; }

  // Its title, its label's text and its place are those it was made with.
  testing::AssertionResult Untouched() const {
    const std::wstring title = WindowTitle(window_);
    const std::wstring label = WindowTitle(label_);
    const RECT rect = WindowRect(window_);
    if (title == Title && label == LabelText && EqualRect(&rect, &Place)) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the clock wrote into a window of another program: its title reads "
           << testing::PrintToString(title) << ", its label " << testing::PrintToString(label) << ", at "
           << rect.left << ", " << rect.top << " sized " << rect.right - rect.left << " x "
           << rect.bottom - rect.top;
  }

 private:
  static constexpr wchar_t Title[] = L"another program";
  static constexpr wchar_t LabelText[] = L"its label";
  static constexpr RECT Place{20, 20, 220, 60};

  // The window lives and goes on this thread, which takes its messages
  // until the quit message comes.
  void Run() {
    const StandInWindow stand(Place.left, Place.top, Place.right - Place.left, Place.bottom - Place.top);
    window_ = stand.handle();
    SetWindowTextW(window_, Title);
    // The id of the clock's own rate label, in case anything looks a label up by it.
    label_ = CreateWindowExW(0, L"STATIC", LabelText, WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, window_,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1028)), GetModuleHandleW(nullptr),
                             nullptr);
    threadId_ = GetCurrentThreadId();
    SetEvent(ready_);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }

  HANDLE ready_;
  std::thread thread_;
  DWORD threadId_ = 0;
  HWND window_ = nullptr;
  HWND label_ = nullptr;
};

// ---- Sending ---------------------------------------------------------------------------

// The clock's windows and what a hostile message may carry.
struct Targets {
  HWND clock;
  HWND owner;
  DWORD processId;
  LPARAM image;  // the clock's exe in its address space
  HWND foreign;
  HWND foreignLabel;
  ProgramAgent* agent;  // asks the clock what another process cannot see
};

// Coordinates packed into a parameter: the most negative, the largest.
const LPARAM MostNegativePoint = static_cast<LPARAM>(MAKELPARAM(0x8000, 0x8000));
const LPARAM LargestPoint = static_cast<LPARAM>(MAKELPARAM(0x7FFF, 0x7FFF));

enum class Way { Post, Send };

// Sent messages wait one second at most: a clock that does not answer in
// time is seen by the checks after the group.
void Deliver(HWND window, Way way, UINT message, WPARAM wParam, LPARAM lParam) {
  if (way == Way::Post) {
    PostMessageW(window, message, wParam, lParam);
    return;
  }
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 1000, &result);
}

void PostAndSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Deliver(window, Way::Post, message, wParam, lParam);
  Deliver(window, Way::Send, message, wParam, lParam);
}

// The window of the clock's process with the class that shows, or null.
HWND ShownWindowOf(DWORD processId, const wchar_t* className) {
  for (HWND window : FindVisibleTopLevelWindows(className)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

// A popup menu that a message opened is closed as a person closes it, with Esc.
testing::AssertionResult CloseMenus(DWORD processId) {
  const bool closed = WaitUntil(
      [&] {
        const HWND menu = ShownWindowOf(processId, PopupMenuClass);
        if (menu != nullptr) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        return menu == nullptr;
      },
      5000);
  if (closed) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "a popup menu of the clock's did not close within 5 s";
}

// Stands for every message in which the system hands over a pointer that it
// copies into the receiving process (WM_CREATE's record, WM_SETTINGCHANGE's
// text): sent from here only with a pointer of this process's, which the
// system copies before the clock sees it, or with none.
CREATESTRUCTW creation{};
constexpr wchar_t SettingArea[] = L"intl";

// WM_DPICHANGED with a suggested rectangle that no change of scale brings:
// at null, at a small pointer, inside the clock's image, and one of this
// process's far off the desktop (the clock must not go there, whatever the
// system makes of the pointer).
void DpiRectangleGroup(const Targets& t) {
  const WPARAM standard = MAKEWPARAM(96, 96);
  for (const LPARAM rect : {LPARAM{0}, LPARAM{0x10}, t.image, t.image + 0x1000, t.image + 0x2468})
    Deliver(t.clock, Way::Post, WM_DPICHANGED, standard, rect);
  static const RECT faraway{32767, 32767, 62767, 42767};
  PostAndSend(t.clock, WM_DPICHANGED, standard, reinterpret_cast<LPARAM>(&faraway));
}

// WM_DPICHANGED with DPIs that are not the window's: 0, 192, 1 and 65535.
// Each would take over from the one before, so the largest comes last.
void DpiScaleGroup(const Targets& t) {
  for (const WPARAM dpis : {WPARAM{0}, MAKEWPARAM(192, 192), MAKEWPARAM(1, 1), WPARAM{0xFFFFFFFF}})
    PostAndSend(t.clock, WM_DPICHANGED, dpis, 0);
}

// The window's creation message again, long after its creation.
void CreateGroup(const Targets& t) {
  Deliver(t.clock, Way::Send, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation));
  Deliver(t.clock, Way::Post, WM_CREATE, 0, 0);
  Deliver(t.owner, Way::Send, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation));
}

// The render thread's requests, as another program would post them.
void RenderRequestGroup(const Targets& t) {
  const struct {
    WPARAM width;
    LPARAM height;
  } sizes[] = {{30000, 30000}, {static_cast<WPARAM>(-200), -200}, {0xFFFFFFFF, 0x7FFFFFFF}, {0, 0}};
  for (const auto& size : sizes) PostAndSend(t.clock, RenderResize, size.width, size.height);
  PostAndSend(t.clock, RenderKeepOnScreen, 0xFFFFFFFF, 0x10);
  PostAndSend(t.clock, RenderKeepInSight, 0xFFFFFFFF, 0x10);
  // A rate of 12.5 fps and one that is no number, into a window of another
  // program and into nothing.
  const WPARAM rate = 0x41480000, notANumber = 0x7FC00000;
  for (const LPARAM window : {reinterpret_cast<LPARAM>(t.foreign), reinterpret_cast<LPARAM>(t.foreignLabel),
                              LPARAM{0}, LPARAM{0x10}, t.image})
    for (const WPARAM fps : {rate, notANumber}) PostAndSend(t.clock, RenderShowRate, fps, window);
}

// Commands that are none of the clock's, with hostile controls in lParam.
void CommandGroup(const Targets& t) {
  std::mt19937 random(1);
  for (int i = 0; i < 60; ++i) {
    WORD command = static_cast<WORD>(random());
    if (OpensADialogOrExits(command)) command = 0;
    const WPARAM wParam = MAKEWPARAM(command, random() % 2);
    const LPARAM controls[] = {0, 0x10, reinterpret_cast<LPARAM>(t.foreign), t.image};
    Deliver(t.clock, i % 2 ? Way::Post : Way::Send, WM_COMMAND, wParam, controls[i % 4]);
  }
}

// The About text's font is 20 high and the OK button's 14, in 96-DPI pixels,
// at the DPI of the dialog's window: here the screen's.
void ExpectAboutFontsAtTheScreensDpi(ProgramAgent& agent, HWND dialog) {
  const int dpi = ScreenLogPixels();
  const std::optional<LOGFONTW> text = agent.ControlFont(GetDlgItem(dialog, AboutTextId));
  const std::optional<LOGFONTW> button = agent.ControlFont(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(text.has_value() && button.has_value()) << agent.Error();
  EXPECT_EQ(text->lfHeight, MulDiv(20, dpi, 96)) << "the About text's font";
  EXPECT_EQ(button->lfHeight, MulDiv(14, dpi, 96)) << "the OK button's font";
}

// Each of the clock's commands that opens a dialog, with hostile high words
// and controls; each dialog is closed again as Esc closes it. The About
// dialog also gets the DPI messages above: its fonts stay those of its
// window's own DPI.
void DialogCommandGroup(const Targets& t) {
  for (const WORD command : {AboutCommand, SettingsCommand, NtpCommand}) {
    Deliver(t.clock, Way::Post, WM_COMMAND, MAKEWPARAM(command, 0xFFFF), reinterpret_cast<LPARAM>(t.foreign));
    const HWND dialog = WaitForOwnedDialog(t.clock);
    ASSERT_NE(dialog, nullptr) << "command " << command << " opened no dialog";
    if (command == AboutCommand) {
      ASSERT_EQ(WindowTitle(dialog), AboutCaption);
      for (const LPARAM rect : {LPARAM{0}, LPARAM{0x10}, t.image})
        Deliver(dialog, Way::Post, WM_DPICHANGED, 0xFFFFFFFF, rect);
      Deliver(dialog, Way::Post, WM_DPICHANGED, MAKEWPARAM(1, 1), 0);
      ExpectAboutFontsAtTheScreensDpi(*t.agent, dialog);
    }
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntilClosed(dialog)) << "the dialog of command " << command << " did not close";
  }
}

// The menus' openers at the edges of the coordinates; each menu is closed again.
void MenuGroup(const Targets& t) {
  for (const LPARAM point : {MostNegativePoint, LargestPoint, LPARAM{-1}}) {
    Deliver(t.clock, Way::Post, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(t.foreign), point);
    ASSERT_TRUE(CloseMenus(t.processId));
  }
  Deliver(t.clock, Way::Post, TrayCallback, TrayIconId, WM_RBUTTONUP);
  ASSERT_TRUE(CloseMenus(t.processId));
}

// The tray icon's callback with everything but a right click in its lParam.
void TrayGroup(const Targets& t) {
  std::mt19937 random(2);
  for (int i = 0; i < 40; ++i) {
    LPARAM mouse = static_cast<LPARAM>(random());
    if (mouse == WM_RBUTTONUP) mouse = 0;
    Deliver(t.clock, i % 2 ? Way::Post : Way::Send, TrayCallback, random(), mouse);
  }
  for (const LPARAM mouse : {LPARAM{0}, LPARAM{-1}, LPARAM{WM_LBUTTONUP}, LPARAM{WM_LBUTTONDBLCLK}})
    PostAndSend(t.clock, TrayCallback, 0xFFFFFFFF, mouse);
}

// A drag that starts and moves at the edges of the coordinates; with B_HOLD
// on (the default) the clock stays on the desktop, wherever it goes.
void MouseGroup(const Targets& t) {
  const LPARAM points[] = {LargestPoint, MostNegativePoint, static_cast<LPARAM>(MAKELPARAM(0xFFFF, 0)),
                           static_cast<LPARAM>(MAKELPARAM(0, 0xFFFF)), LPARAM{-1}};
  for (const LPARAM press : points) {
    Deliver(t.clock, Way::Send, WM_LBUTTONDOWN, MK_LBUTTON, press);
    for (const LPARAM move : points) Deliver(t.clock, Way::Send, WM_MOUSEMOVE, MK_LBUTTON, move);
    Deliver(t.clock, Way::Send, WM_LBUTTONUP, 0, press);
  }
  for (const LPARAM move : points) Deliver(t.clock, Way::Post, WM_MOUSEMOVE, 0xFFFFFFFF, move);
}

// The session, the system's settings and the display, told wrongly: the
// end of a session that does not end, a change of settings, colours, theme
// and display mode with hostile parameters, a paint, the taskbar made anew.
// A session that does end is one of the ways of ending the clock, tested
// with those.
void SystemGroup(const Targets& t) {
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  for (const HWND window : {t.clock, t.owner}) {
    for (const LPARAM how : {LPARAM{0}, LPARAM{-1}, static_cast<LPARAM>(ENDSESSION_LOGOFF)})
      PostAndSend(window, WM_ENDSESSION, 0, how);
    Deliver(window, Way::Send, WM_SETTINGCHANGE, 0xFFFFFFFF, reinterpret_cast<LPARAM>(SettingArea));
    Deliver(window, Way::Send, WM_SETTINGCHANGE, 0, 0);
    Deliver(window, Way::Post, WM_SETTINGCHANGE, 0x10, 0);
    for (const LPARAM mode : {LPARAM{0}, LPARAM{-1}, MostNegativePoint}) {
      PostAndSend(window, WM_DISPLAYCHANGE, 0xFFFFFFFF, mode);
      PostAndSend(window, WM_SYSCOLORCHANGE, 0xFFFFFFFF, mode);
      PostAndSend(window, WM_THEMECHANGED, 0xFFFFFFFF, mode);
      PostAndSend(window, taskbarCreated, 0xFFFFFFFF, mode);
      Deliver(window, Way::Post, WM_PAINT, 0xFFFFFFFF, mode);
    }
  }
}

// The owner window gets the clock window's messages too: it takes none of
// them. Left out are the two it does take, WM_CLOSE and WM_DESTROY: its
// close is one of the ways of ending the clock, and its destruction, which
// ends the clock's message loop, belongs with that close.
void OwnerGroup(const Targets& t) {
  for (const UINT message : {RenderResize, RenderKeepOnScreen, RenderShowRate, TrayCallback, UINT{WM_COMMAND},
                             UINT{WM_CONTEXTMENU}, UINT{WM_DPICHANGED}, UINT{WM_LBUTTONDOWN},
                             UINT{WM_MOUSEMOVE}, UINT{WM_LBUTTONUP}, UINT{WM_NULL}})
    for (const LPARAM value : {LPARAM{0}, LPARAM{0x10}, LPARAM{-1}, reinterpret_cast<LPARAM>(t.foreign)})
      Deliver(t.owner, Way::Post, message, static_cast<WPARAM>(value), value);
}

// ---- A thousand at random ------------------------------------------------------------

// What a hostile parameter may be.
LPARAM HostileValue(std::mt19937& random, const Targets& t) {
  switch (random() % 11) {
    case 0:
      return 0;
    case 1:
      return static_cast<LPARAM>(random() % 0x100);  // a small pointer
    case 2:
      return static_cast<LPARAM>(0xFFFFFFFFu);
    case 3:
      return -static_cast<LPARAM>(random() % 40000);  // a negative size
    case 4:
      return MostNegativePoint;  // the most negative coordinates
    case 5:
      return LargestPoint;
    case 6:
      return t.image + static_cast<LPARAM>(random() % 0x8000);
    case 7:
      return reinterpret_cast<LPARAM>(t.foreign);
    case 8:
      return reinterpret_cast<LPARAM>(t.foreignLabel);
    case 9:
      return reinterpret_cast<LPARAM>(t.clock);
    default:
      return static_cast<LPARAM>(random());
  }
}

// A thousand messages drawn from those of the groups above, with hostile
// parameters, each posted or sent to either window. The draw is seeded, so
// a failure comes back the same. Messages in which the system copies a
// pointer (WM_CREATE, WM_SETTINGCHANGE) are sent with one of this
// process's only: a hostile pointer there would be read by the system in
// this process. WM_CONTEXTMENU opens the menu, whose loop would hold a send
// until the menu closes: it is posted only, and the menu is closed every
// fifty messages and at the end.
void RandomGroup(const Targets& t) {
  const UINT messages[] = {
      WM_CREATE,       WM_CONTEXTMENU,     WM_COMMAND,
      WM_LBUTTONDOWN,  WM_MOUSEMOVE,       WM_LBUTTONUP,
      TrayCallback,    WM_ENDSESSION,      WM_DPICHANGED,
      WM_PAINT,        WM_SYSCOLORCHANGE,  WM_SETTINGCHANGE,
      WM_THEMECHANGED, WM_DISPLAYCHANGE,   RegisterWindowMessageW(L"TaskbarCreated"),
      RenderResize,    RenderKeepOnScreen, RenderShowRate,
  };
  std::mt19937 random(24);
  for (int i = 1; i <= 1000; ++i) {
    const UINT message = messages[random() % std::size(messages)];
    const HWND window = random() % 4 == 0 ? t.owner : t.clock;
    const Way way = random() % 2 || message == WM_CONTEXTMENU ? Way::Post : Way::Send;
    WPARAM wParam = static_cast<WPARAM>(HostileValue(random, t));
    LPARAM lParam = HostileValue(random, t);
    if (message == WM_COMMAND && OpensADialogOrExits(LOWORD(wParam))) wParam &= 0xFFFF0000;
    if (message == WM_ENDSESSION) wParam = 0;  // the session goes on
    if (way == Way::Send && message == WM_CREATE) lParam = reinterpret_cast<LPARAM>(&creation);
    if (way == Way::Send && message == WM_SETTINGCHANGE)
      lParam = random() % 2 ? reinterpret_cast<LPARAM>(SettingArea) : 0;
    Deliver(window, way, message, wParam, lParam);
    if (i % 50 == 0) {
      ASSERT_TRUE(CloseMenus(t.processId)) << "after message " << i;
    }
  }
  // A drag the draw may have begun ends here.
  Deliver(t.clock, Way::Send, WM_LBUTTONUP, 0, 0);
  ASSERT_TRUE(CloseMenus(t.processId));
}

// True once the window has shown a new picture frames times (3 s at most). Only
// its part on the desktop is looked at: a window the size of 32767 pixels
// would not fit this process's memory.
bool DrawsFrames(HWND window, int frames) {
  const auto shown = [window] {
    RECT part{};
    const RECT rect = WindowRect(window), desktop = DesktopRect();
    IntersectRect(&part, &rect, &desktop);
    return CaptureScreen(part);
  };
  PixelImage last = shown();
  int changes = 0;
  return WaitUntil(
      [&] {
        PixelImage now = shown();
        if (!(now == last)) ++changes;
        last = std::move(now);
        return changes >= frames;
      },
      3000);
}

// ---- The test ---------------------------------------------------------------------------

struct Group {
  const char* name;
  void (*run)(const Targets&);
};
void PrintTo(const Group& group, std::ostream* out) { *out << group.name; }

class HostileMessages : public FreshInstall, public testing::WithParamInterface<Group> {
 protected:
  // The user's settings, apart from the clock's look (which the checks of
  // its size and text rely on): a rate, no chime, a server, a place.
  void WriteUsersSettings() {
    const std::wstring& ini = install_.IniPath();
    WriteIniValue(ini, L"N_FRAMERATE", UsersFrameRate);
    WriteIniValue<std::int32_t>(ini, L"N_SOUND", 0);
    WriteIniString(ini, L"NTP_SERVER", UsersServer);
    WriteIniRect(ini, RECT{300, 200, 400, 220});
  }

  // The clock after a group: it answers within a second; every message
  // posted to it has been taken (the agent's question comes after them) and
  // then two more frames drawn (its text shows the milliseconds, so each
  // frame differs), the second begun after the first, so what the messages
  // told the render thread has reached the window too (a request it posted
  // meanwhile was taken before the agent's second answer). It is then
  // shown, wholly on the desktop, topmost, at the size of its text and
  // showing it, with its rate in its own title, and nothing was written
  // into the foreign window.
  void ExpectClockUnharmed(ProgramAgent& agent, const ForeignWindow& foreign) {
    ASSERT_TRUE(app_->Running()) << "the clock has ended";
    for (const HWND window : {clock_, app_->OwnerWindow()}) {
      DWORD_PTR result = 0;
      ASSERT_NE(window, nullptr) << "a window of the clock's is gone";
      ASSERT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result), 0)
          << "the clock did not answer within a second";
    }
    ASSERT_TRUE(agent.AnsweringThread().has_value()) << agent.Error();
    EXPECT_TRUE(DrawsFrames(clock_, 2))
        << "the clock stopped drawing; it is " << WindowRect(clock_).right - WindowRect(clock_).left << " x "
        << WindowRect(clock_).bottom - WindowRect(clock_).top;
    ASSERT_TRUE(agent.AnsweringThread().has_value()) << agent.Error();
    EXPECT_TRUE(IsWindowVisible(clock_) && !IsIconic(clock_)) << "the clock is hidden";
    EXPECT_TRUE(IsTopmost(clock_)) << "the clock lost its place above other windows";
    EXPECT_TRUE(WaitForDefaultSize(clock_))
        << "the clock is " << WindowRect(clock_).right - WindowRect(clock_).left << " x "
        << WindowRect(clock_).bottom - WindowRect(clock_).top << ", its text asks for "
        << ExpectedDefaultWindowSize().width << " x " << ExpectedDefaultWindowSize().height;
    EXPECT_TRUE(ShowsWholeDefaultTextOnScreen(clock_));
    EXPECT_TRUE(WaitUntil(
        [&] {
          return IsTitleWithRate(WindowTitle(clock_));
        },
        3000))
        << "the clock's title reads " << testing::PrintToString(WindowTitle(clock_));
    EXPECT_TRUE(foreign.Untouched());
  }

  // Closed the orderly way: exit code 0, and the file holds the user's
  // settings and the rectangle where the clock was.
  void ExpectOrderlyEndWithTheUsersSettings() {
    SYSTEMTIME seenAt{}, endedBy{};
    GetLocalTime(&seenAt);
    const RECT last = WindowRect(clock_);
    PostMessageW(clock_, WM_CLOSE, 0, 0);
    ASSERT_EQ(app_->WaitForExit(15000), std::optional<DWORD>(0)) << "the clock did not close with 0";
    GetLocalTime(&endedBy);
    const std::wstring& ini = install_.IniPath();
    const std::optional<RECT> stored = ReadIniRect(ini);
    ASSERT_TRUE(stored.has_value());
    // A refit before the close may have changed the width with the text's.
    EXPECT_TRUE(IsSeenRectOrARefitOfIt(*stored, last, seenAt, endedBy)) << "RECT_WIN";
    EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_FRAMERATE"), UsersFrameRate);
    EXPECT_EQ(ReadIniValue<std::int32_t>(ini, L"N_SOUND"), 0);
    EXPECT_EQ(ReadIniString(ini, L"NTP_SERVER"), UsersServer);
    EXPECT_EQ(ReadIniValue<std::uint8_t>(ini, L"B_HOLD"), 1);
    EXPECT_EQ(ReadIniValue<std::uint8_t>(ini, L"B_TOPMOST"), 1);
  }
};

TEST_P(HostileMessages, LeaveTheClockRunningWhereItWasAndItsSettingsAsTheUserSetThem) {
  WriteUsersSettings();
  ASSERT_TRUE(StartShownClock());
  ProgramAgent agent(app_->id());
  ASSERT_TRUE(agent.Loaded()) << agent.Error();
  const ForeignWindow foreign;
  ASSERT_NE(foreign.window(), nullptr);
  const Targets targets{clock_,           app_->OwnerWindow(), app_->id(), ImageBaseOf(app_->id()),
                        foreign.window(), foreign.label(),     &agent};
  ASSERT_NE(targets.owner, nullptr);
  ASSERT_NE(targets.image, 0) << "the clock's image was not found";

  GetParam().run(targets);
  if (HasFatalFailure()) return;
  ExpectClockUnharmed(agent, foreign);
  ExpectOrderlyEndWithTheUsersSettings();
}

INSTANTIATE_TEST_SUITE_P(Groups, HostileMessages,
                         testing::Values(Group{"DpiRectangles", DpiRectangleGroup},
                                         Group{"DpiScales", DpiScaleGroup}, Group{"Create", CreateGroup},
                                         Group{"RenderRequests", RenderRequestGroup},
                                         Group{"Commands", CommandGroup},
                                         Group{"DialogCommands", DialogCommandGroup},
                                         Group{"Menus", MenuGroup}, Group{"Tray", TrayGroup},
                                         Group{"Mouse", MouseGroup}, Group{"System", SystemGroup},
                                         Group{"Owner", OwnerGroup}, Group{"ThousandAtRandom", RandomGroup}),
                         [](const testing::TestParamInfo<Group>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
