#include "app/clock_window_win.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>

#include "about/about_dialog_win.h"
#include "app/app_icon_win.h"
#include "app/clock_render_thread_win.h"
#include "app/clock_window.h"
#include "app/render_request_handler_win.h"
#include "app/shell_state_win.h"
#include "base/guarded_procedures_win.h"
#include "base/late_bound_win.h"
#include "base/scoped_handles_win.h"
#include "base/window_messages_win.h"
#include "frames/render_signals_win.h"
#include "ntp/ntp_dialog_win.h"
#include "ntp/ntp_exchange_win.h"
#include "ntp/ntp_privilege_win.h"
#include "render/clock_renderer_win.h"
#include "render/renderer_win.h"
#include "res/resource.h"
#include "res/user_texts_win.h"
#include "screen/window_dpi_win.h"
#include "screen/window_placement_win.h"
#include "settings/settings.h"
#include "settings/settings_ini_win.h"
#include "settings/shared_settings_win.h"
#include "settings_dialog/settings_dialog_win.h"

namespace {

// UI thread only. Set to Creating by CreateClockWindow, to Starting by the
// creation work of WM_CREATE, to Running by FinishClockStartup; the clock's
// end sets Closing.
ClockPhase clockPhase = ClockPhase::Starting;

// ---- Message parameters ----------------------------------------------------

// The low and high 16 bits of a message parameter, unsigned or signed.
std::uint16_t LowUnsigned(LPARAM value) { return LOWORD(static_cast<DWORD_PTR>(value)); }
std::uint16_t HighUnsigned(LPARAM value) { return HIWORD(static_cast<DWORD_PTR>(value)); }
int LowSigned(LPARAM value) { return static_cast<std::int16_t>(LowUnsigned(value)); }
int HighSigned(LPARAM value) { return static_cast<std::int16_t>(HighUnsigned(value)); }

// Read on every mouse move of a drag: one field, not a copy of the record.
bool HoldOnScreen() {
  return sharedSettings.Read([](const Settings& s) {
    return s.B_HOLD != 0;
  });
}
bool KeepOnTop() {
  return sharedSettings.Read([](const Settings& s) {
    return s.B_TOPMOST != 0;
  });
}

// ---- The open dialog ---------------------------------------------------------

// UI thread only: the system-time privilege could be enabled when the clock
// window was created. The NTP dialog offers the correction only then.
bool canSetTime = false;

// The colour chooser's custom colours, kept from one settings dialog to the
// next until the clock ends.
ChooserCustomColours chooserCustomColours;

// The clock's dialog while one runs; its window once its procedure has had
// WM_INITDIALOG. The dialogs are modal, so there is at most one: a command
// that would open another brings this one to the front instead.
struct RunningDialog {
  bool running = false;
  HWND window = nullptr;
};
RunningDialog runningDialog;

template <DLGPROC Procedure>
INT_PTR NoteDialogWindow(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) runningDialog.window = dialog;
  return Procedure(dialog, message, wParam, lParam);
}

// Returns when the dialog has ended: by its own buttons, or destroyed with
// the clock window when the clock exits meanwhile. The dialog works with
// context, the clock's objects; what it held while open goes with its
// opening as this returns.
template <class Opening, DLGPROC Procedure>
INT_PTR RunDialog(HWND window, int dialogId, const typename Opening::Context& context) {
  Opening opening(context);
  runningDialog = {true, nullptr};
  StartCommonControls();
  const INT_PTR result = DialogBoxParamW(appInstance, MAKEINTRESOURCEW(dialogId), window,
                                         GuardedDialogProc<NoteDialogWindow<Procedure>>, opening.Parameter());
  runningDialog = {};
  return result;
}

// The dialog rises to the top of its band (topmost while the clock is) and
// takes the foreground, or gives it to a chooser or message box that it has
// opened (its last active popup). Under Wine, activation alone
// leaves a window where it is in the Z order, and HWND_TOP leaves a topmost
// dialog behind another program's topmost window; HWND_TOPMOST raises it,
// and is given only to a dialog that is topmost already.
void BringRunningDialogToFront() {
  const HWND dialog = runningDialog.window;
  if (dialog == nullptr) return;  // still being made
  const bool topmost = (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  SetWindowPos(dialog, topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetForegroundWindow(GetLastActivePopup(dialog));
}

// The open dialog, and the chooser or message box it has opened, move
// beside the clock again where they lie over it. Only when the display has
// changed: while the clock grows or moves as it runs, the dialog stays where
// the user works in it (a click aimed at it would land elsewhere), and its
// place beside the clock leaves room for the clock to grow.
void KeepRunningDialogClear(HWND window) {
  const HWND dialog = runningDialog.window;
  if (dialog == nullptr) return;
  KeepWindowBeside(dialog, window);
  const HWND popup = GetLastActivePopup(dialog);
  if (popup != dialog) KeepWindowBeside(popup, window);
}

// ---- Tray icon --------------------------------------------------------------

// The tray icon record: filled at creation, removed at close. The shell is
// given the layout that ends with the item GUID (952 bytes); the toolchain's
// NOTIFYICONDATAW carries one more field, which stays zero and unread.
NOTIFYICONDATAW trayIcon{};
constexpr DWORD TrayIconRecordBytes = NOTIFYICONDATAW_V3_SIZE;
static_assert(TrayIconRecordBytes == 952);
// The record's icon, from its addition to its removal: the icon goes to the
// shell again when the taskbar is made anew.
OwnedObject<HICON> trayIconImage;

void AddTrayIcon(HWND window) {
  std::memset(&trayIcon, 0, sizeof trayIcon);
  trayIcon.cbSize = TrayIconRecordBytes;
  trayIcon.hWnd = window;
  trayIcon.uID = ID_TRAY_ICON;
  trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  trayIcon.uCallbackMessage = WM_TRAY_CALLBACK;
  trayIconImage.Replace(LoadTrayIcon());
  trayIcon.hIcon = trayIconImage.get();
  static_assert(UserTextLength(TextId::AppTitle) < std::size(trayIcon.szTip));
  std::memcpy(trayIcon.szTip, UserText(TextId::AppTitle),
              (UserTextLength(TextId::AppTitle) + 1) * sizeof(char16_t));
  LateShell_NotifyIconW(NIM_ADD, &trayIcon);
}

void RemoveTrayIcon() {
  LateShell_NotifyIconW(NIM_DELETE, &trayIcon);
  trayIcon.hIcon = nullptr;
  trayIconImage.Reset();
}

// Broadcast by the shell when the taskbar is (re)created, as after Explorer
// restarts: its icons are gone then. A minimised clock has no taskbar button
// (it is an owned popup), so without its icon it could not be brought back.
UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

void AddTrayIconAgain() { LateShell_NotifyIconW(NIM_ADD, &trayIcon); }

// Run as administrator (to set the time), the clock gets from programs that
// run without elevation, Explorer among them, only the messages its window
// lets through: without these two it would neither put its icon back after
// Explorer restarts nor hear the icon's clicks. Nothing else is let through.
void LetTheShellsMessagesThrough(HWND window) {
  ChangeWindowMessageFilterEx(window, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
  ChangeWindowMessageFilterEx(window, WM_TRAY_CALLBACK, MSGFLT_ALLOW, nullptr);
}

// ---- Popup menu -------------------------------------------------------------

// Opens the popup with its top-left corner at x, y. The chosen item arrives
// later as WM_COMMAND at the window.
void ShowPopupMenu(HWND window, int x, int y) {
  const LoadedMenu menu(appInstance, IDM_POPUP);
  TrackPopupMenuEx(menu.SubMenu(0), 0, x, y, window, nullptr);
}

// A right click opens it below the window at the cursor's x, a menu asked
// for from the keyboard at the window's bottom-left corner
// (ContextMenuPoint); the message's y is not used.
void ShowContextMenu(HWND window, LPARAM where) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const ScreenPoint point = ContextMenuPoint(static_cast<std::uint32_t>(where), ToScreenRect(rect));
  ShowPopupMenu(window, point.x, point.y);
}

// The menu of a notification icon, in the form Windows documents for it:
// its window in the foreground before the menu opens, so that the menu
// takes the keyboard (Escape, the arrows, the items' keys) and closes when
// the user clicks elsewhere, and a message posted to the window after it,
// so that the next one opens as it should.
void ShowTrayMenu(HWND window) {
  POINT cursor{};
  GetCursorPos(&cursor);
  SetForegroundWindow(window);
  ShowPopupMenu(window, cursor.x, cursor.y);
  PostMessageW(window, WM_NULL, 0, 0);
}

// Whatever another program did to the window (ShowWindow can minimise or
// hide any program's window), it is shown again at its own size, which the
// render thread keeps fitted to the text.
void ShowClockWhole(HWND window) {
  if (IsIconic(window) || IsZoomed(window)) ShowWindow(window, SW_RESTORE);
  ShowWindow(window, SW_SHOW);
}

// The clock comes back to the front; while one of its dialogs is open (which
// keeps the clock disabled), the dialog does instead, as the menu's commands
// bring it.
void OnTrayLeftClick(HWND window) {
  if (runningDialog.running) {
    BringRunningDialogToFront();
    return;
  }
  ShowClockWhole(window);
  SetForegroundWindow(window);
}

// lParam carries the mouse message at the icon (no notification-area version
// is set).
void OnTrayCallback(HWND window, LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONUP:
      OnTrayLeftClick(window);
      break;
    case WM_RBUTTONUP:
      ShowTrayMenu(window);
      break;
    default:
      break;
  }
}

// ---- Dragging ---------------------------------------------------------------

// Where inside the window the left button went down, in client pixels; set
// at each press.
struct GrabOffset {
  std::int32_t x;
  std::int32_t y;
};
GrabOffset grabOffset{0, 0};

void StartDragging(HWND window, LPARAM press) {
  renderSignals.dragging.store(true, std::memory_order_release);
  SetCapture(window);
  grabOffset = {LowUnsigned(press), HighUnsigned(press)};
}

// The window has no border, so client coordinates start at its top-left
// corner and subtracting the grab offset keeps the grabbed point under the
// cursor.
void DragStep(HWND window, LPARAM cursor) {
  POINT point{LowSigned(cursor), HighSigned(cursor)};
  ClientToScreen(window, &point);
  const int x = point.x - grabOffset.x;
  const int y = point.y - grabOffset.y;
  if (HoldOnScreen())
    MoveWindowOnScreen(window, x, y, point);
  else
    SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}

void StopDragging() {
  renderSignals.dragging.store(false, std::memory_order_release);
  ReleaseCapture();
}

// A press that another program posted, or a release that never came (the
// capture taken away, a button-up sent elsewhere), must not leave the clock
// following the mouse: a drag goes on only while the left button is really
// down, whatever a message's parameters say.
bool LeftButtonIsDown() {
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}

void OnMouseMove(HWND window, LPARAM cursor) {
  if (!renderSignals.dragging.load(std::memory_order_acquire)) return;
  if (LeftButtonIsDown())
    DragStep(window, cursor);
  else
    StopDragging();
}

// ---- Window commands --------------------------------------------------------

// The clock has no caption, frame or buttons, so the system never asks it to
// move, size, minimise or maximise through these; another program can, and
// the platform's handling would leave the clock minimised with its pixels
// stopped, covering the screen, or inside a move or size loop that no quit
// ends. They are refused; the others (SC_CLOSE among them) go on as usual.
bool IsRefusedSystemCommand(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
    case SC_MOVE:
    case SC_SIZE:
      return true;
    default:
      return false;
  }
}

// The whole window is client area, so a press outside it never happens; one
// that another program posts (on the caption, the minimise button) would
// start the platform's move loop or button tracking. They change nothing.
bool IsNonClientMouseMessage(UINT message) {
  return message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK;
}

// ---- Display scale ----------------------------------------------------------

// The window has moved to a monitor of another scale, or that monitor's
// scale has changed. The render thread makes the font anew at the window's
// DPI, refits the window (its top-left corner stays) and pulls it inside the
// desktop. Neither the DPI the message carries nor the rectangle its lParam
// points to is read: any program can send this message, a window procedure
// cannot tell it from the system's, and a pointer from elsewhere cannot be
// checked without reading through it. The window's own DPI is the system's
// answer either way; the size comes from the refit, exact for the text.
void OnDpiChanged(HWND window) {
  renderSignals.windowDpi.store(WindowDpi(window), std::memory_order_release);
}

// ---- Monitors ---------------------------------------------------------------

// A monitor has come or gone, or a resolution has changed: a clock that is no
// longer whole on a monitor (with B_HOLD), or that lies on none, is kept on
// the monitors as they are now at once, not at the next ten-second refit;
// the render thread then refits it to its monitor and keeps it there again.
// The message's parameters are not read: the monitors are asked for.
void OnDisplayChange(HWND window) {
  if (!TakesInput(clockPhase)) return;
  if (HoldOnScreen())
    KeepWindowOnScreen(window);
  else
    KeepWindowInSight(window);
  renderSignals.displayChanged.store(true, std::memory_order_release);
  KeepRunningDialogClear(window);
}

// ---- Commands ---------------------------------------------------------------

void OpenAboutDialog(HWND window) {
  RunDialog<AboutDialogOpening, AboutDialogProc>(window, IDD_ABOUT, {sharedSettings, renderSignals});
  renderSignals.aboutHueText.store(nullptr, std::memory_order_release);
}

// The dialog has written the new settings before it returned, so the flag
// that tells the render thread to refit is raised first; the Z order and the
// file follow while it may already be refitting.
void ApplyConfirmedSettings(HWND window) {
  renderSignals.settingsApplied.store(true, std::memory_order_release);
  SetWindowPos(window, KeepOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SaveSettings(window);
}

void OpenSettingsDialog(HWND window) {
  const SettingsDialogContext context{sharedSettings, renderSignals, clockRenderer, chooserCustomColours,
                                      SystemSettingsDialogCalls()};
  if (RunDialog<SettingsDialogOpening, SettingsDialogProc>(window, IDD_SETTINGS, context) == IDOK)
    ApplyConfirmedSettings(window);
  renderSignals.rateLabel.store(nullptr, std::memory_order_release);
}

void OpenNtpDialog(HWND window) {
  RunDialog<NtpDialogOpening, NtpDialogProc>(window, IDD_NTP, {sharedSettings, canSetTime});
}

// True when the command is one of the clock's own, whether or not it may run
// now. The same for the menus, the accelerators and a posted WM_COMMAND.
bool OnCommand(HWND window, WPARAM wParam) {
  switch (DecideCommand(LOWORD(wParam), clockPhase, runningDialog.running)) {
    case CommandAction::NotOurs:
      return false;
    case CommandAction::Ignore:
      return true;
    case CommandAction::OpenAbout:
      OpenAboutDialog(window);
      return true;
    case CommandAction::OpenSettings:
      OpenSettingsDialog(window);
      return true;
    case CommandAction::OpenNtp:
      OpenNtpDialog(window);
      return true;
    case CommandAction::ShowOpenDialog:
      BringRunningDialogToFront();
      return true;
    case CommandAction::Exit:
      PostMessageW(window, WM_CLOSE, 0, 0);
      return true;
  }
  return false;
}

// ---- The end ---------------------------------------------------------------

// The save comes first because it stores the rectangle of the window, which
// must still exist; the render thread draws into the window, so it ends
// before the window does. A dialog still open goes with the window, and its
// unconfirmed fields with it: the file gets what was confirmed before.
// Nothing new starts from here on, not even while the save's failure message
// runs its own message loop.
void EndRunningClock(HWND window, ClockEnd how) {
  clockPhase = ClockPhase::Closing;
  if (how == ClockEnd::SessionEnd)
    SaveSettingsAtSessionEnd(window);
  else
    SaveSettings(window);
  StopClockRenderThread();
  RemoveTrayIcon();
  WSACleanup();
  DestroyWindow(window);
  DestroyWindow(ownerWindow);
}

LRESULT HandleClockMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TaskbarCreatedMessage() && message != 0) {
    AddTrayIconAgain();
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      return OnClockWindowCreate(window);
    case WM_CLOSE:
      EndClock(ClockEnd::CloseRequest);
      return 0;
    case WM_CONTEXTMENU:
      if (TakesInput(clockPhase)) ShowContextMenu(window, lParam);
      return 1;
    case WM_COMMAND:
      if (OnCommand(window, wParam)) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      StartDragging(window, lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(window, lParam);
      return 0;
    case WM_LBUTTONUP:
      StopDragging();
      return 0;
    case WM_CAPTURECHANGED:
      // The capture went elsewhere: the drag cannot go on.
      if (reinterpret_cast<HWND>(lParam) != window)
        renderSignals.dragging.store(false, std::memory_order_release);
      return 0;
    case WM_SYSCOMMAND:
      if (IsRefusedSystemCommand(wParam)) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    // The platform's handling of either hides the window (a parent's closing,
    // a redraw turned off); the clock stays shown.
    case WM_SHOWWINDOW:
    case WM_SETREDRAW:
      return 0;
    case WM_TRAY_CALLBACK:
      if (TakesInput(clockPhase)) OnTrayCallback(window, lParam);
      return 0;
    case WM_ENDSESSION:  // the system gives no WM_CLOSE at the session's end
      if (wParam) EndClock(ClockEnd::SessionEnd);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(window);
      return 0;
    case WM_DISPLAYCHANGE:
      OnDisplayChange(window);
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      if (IsNonClientMouseMessage(message)) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The clock class's icon and small icon, for the rest of the process.
ClassIcons clockClassIcons;

}  // namespace

bool RegisterClockWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = 0;
  windowClass.lpfnWndProc = ClockWindowProc;
  windowClass.hInstance = appInstance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = nullptr;  // every pixel comes from the renderer
  windowClass.lpszClassName = ClockWindowClassName;
  return RegisterClassWithAppIcon(windowClass, clockClassIcons, true);
}

// No caption and no border, so the client area is the whole window; created
// hidden and without a size: the settings place and show it, the renderer
// sizes it to the text. The window's WM_CREATE, sent from inside
// CreateWindowExW, finds the phase Creating and runs the creation work.
HWND CreateClockWindow(HWND owner) {
  clockPhase = ClockPhase::Creating;
  return CreateWindowExW(0, ClockWindowClassName, UserTextW(TextId::AppTitle),
                         WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, owner, nullptr, appInstance,
                         nullptr);
}

// The handle comes from the argument: clockWindow is stored only when
// CreateWindowExW has returned. The tray icon is there from here on, but its
// clicks and the clock's commands wait for FinishClockStartup: the Winsock
// failure's message box below runs a message loop of its own. A WM_CREATE
// sent at any other time (from another program) changes nothing: no second
// icon, no second Winsock start, and the phase stays as it is.
int OnClockWindowCreate(HWND window) {
  if (!RunsCreationWork(clockPhase)) return 0;
  clockPhase = ClockPhase::Starting;
  LetTheShellsMessagesThrough(window);
  AddTrayIcon(window);
  TaskbarCreatedMessage();  // registered before the shell could broadcast it
  StartClockNetworking(window, 2, 2);
  canSetTime = EnablePrivilege(L"SeSystemtimePrivilege", true);
  return 0;
}

// Without Winsock the clock still runs: the NTP dialog then reports the
// failures of its queries itself.
void StartClockNetworking(HWND window, std::uint8_t low, std::uint8_t high) {
  if (const std::optional<NetworkStartFailure> failure = StartNetworking(low, high)) {
    StartCommonControls();
    MessageBoxW(window, AsWide(NetworkStartFailureText(*failure)), UserTextW(TextId::AppTitle), MB_OK);
  }
}

void FinishClockStartup() { clockPhase = ClockPhase::Running; }

void EndClock(ClockEnd how) {
  if (TakesInput(clockPhase)) EndRunningClock(clockWindow, how);
}

namespace {

// Requests posted by the render thread come first. The rate it measured
// goes into the settings dialog's label while that dialog is open.
LRESULT HandleClockWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (HandleRenderRequest(clockRenderer, renderRequests, window, message,
                          renderSignals.rateLabel.load(std::memory_order_acquire)))
    return 0;
  // The render thread draws only the frames that change a pixel: a part of
  // the window that the system asks to be painted shows the last of them.
  switch (message) {
    case WM_PAINT:
      PaintFromBackBuffer(clockRenderer, window);
      return 0;
    // The edge is drawn in the system's colours, and the text as the
    // system's settings smooth it: after a change of either the next frame
    // is drawn, whatever it shows.
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
    case WM_DISPLAYCHANGE:
    // A frame that the render thread copied into the window while the
    // window was being moved or resized may be lost with the window's old
    // surface: the next frame is drawn whole, so such a loss lasts one frame
    // (seen under load: a clock that had grown showed only the characters
    // that changed after it). The message's WINDOWPOS is not read.
    case WM_WINDOWPOSCHANGED:
      ForgetShownFrame(clockRenderer);
      break;  // and on to the usual handling
  }
  return HandleClockMessage(window, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK ClockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardedWindowProc<HandleClockWindowMessage>(window, message, wParam, lParam);
}
