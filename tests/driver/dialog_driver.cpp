#include "dialog_driver.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cwchar>

#include "app_driver.h"

namespace {

constexpr UINT AnswerTimeoutMs = 2000;

// SendMessageW that gives up when the window's thread does not answer.
std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, AnswerTimeoutMs, &result))
    return std::nullopt;
  return static_cast<LRESULT>(result);
}

bool IsShownDialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wcscmp(name, DialogClass) == 0 && IsWindowVisible(window);
}

struct OwnedSearch {
  HWND owner;
  HWND found;
};

BOOL CALLBACK CheckOwned(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<OwnedSearch*>(parameter);
  if (!IsShownDialog(window) || GetWindow(window, GW_OWNER) != search->owner) return TRUE;
  search->found = window;
  return FALSE;
}

struct CaptionSearch {
  DWORD processId;
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK CheckCaption(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<CaptionSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->processId || !IsShownDialog(window) || WindowTitle(window) != *search->caption)
    return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// ---- Finding dialogs ------------------------------------------------------------

HWND FindOwnedDialog(HWND owner) {
  OwnedSearch search{owner, nullptr};
  EnumWindows(CheckOwned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForOwnedDialog(HWND owner, DWORD timeoutMs) {
  HWND dialog = nullptr;
  if (!WaitUntil(
          [&] {
            return (dialog = FindOwnedDialog(owner)) != nullptr;
          },
          timeoutMs))
    return nullptr;
  return dialog;
}

HWND WaitForDialog(DWORD processId, const std::wstring& caption, DWORD timeoutMs) {
  CaptionSearch search{processId, &caption, nullptr};
  const bool found = WaitUntil(
      [&] {
        EnumWindows(CheckCaption, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return found ? search.found : nullptr;
}

std::vector<HWND> DialogsOfProcess(DWORD processId) {
  return TopLevelWindowsOfClass(DialogClass, processId, false);
}

bool WaitUntilClosed(HWND window, DWORD timeoutMs) {
  return WaitUntil(
      [&] {
        return !IsWindow(window);
      },
      timeoutMs);
}

HWND OpenFromClockMenu(HWND clock, WORD mnemonicKey, DWORD timeoutMs) {
  const RECT rect = WindowRect(clock);
  if (testing::AssertionResult clicked = RightClickAt(rect.left + 10, (rect.top + rect.bottom) / 2);
      !clicked) {
    ADD_FAILURE() << "the clock's menu: " << clicked.message();
    return nullptr;
  }
  if (WaitForPopupMenu(timeoutMs) == nullptr) return nullptr;
  PressKeys({mnemonicKey});
  return WaitForOwnedDialog(clock, timeoutMs);
}

// ---- Controls ---------------------------------------------------------------------

std::wstring ControlText(HWND control) {
  // One message with a buffer larger than any text here: asking for the
  // length first would race with a text that changes in between.
  std::wstring text(1 << 16, L'\0');
  const std::optional<LRESULT> copied =
      Ask(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  if (!copied || *copied < 0) return {};
  text.resize(static_cast<std::size_t>(*copied));
  return text;
}

testing::AssertionResult SetControlText(HWND control, const std::wstring& text) {
  if (Ask(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "a control of class " << testing::PrintToString(ClassOf(control))
                                     << " did not take its text within " << AnswerTimeoutMs / 1000 << " s";
}

bool ReplaceAllText(HWND edit, const std::wstring& text) {
  return Ask(edit, EM_SETSEL, 0, -1).has_value() &&
         Ask(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str())).has_value();
}

bool IsChecked(HWND checkBox) { return Ask(checkBox, BM_GETCHECK, 0, 0) == LRESULT{BST_CHECKED}; }

std::vector<std::wstring> ComboBoxEntries(HWND comboBox) {
  std::vector<std::wstring> entries;
  const LRESULT count = Ask(comboBox, CB_GETCOUNT, 0, 0).value_or(0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = Ask(comboBox, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0).value_or(-1);
    if (length < 0) break;
    std::wstring entry(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        Ask(comboBox, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry.data()))
            .value_or(-1);
    entry.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    entries.push_back(entry);
  }
  return entries;
}

RECT RectInParent(HWND control) {
  RECT rect = WindowRect(control);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

HWND FocusIn(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// ---- The keyboard and the mouse -----------------------------------------------------

void TypeText(const std::wstring& text) {
  for (const wchar_t c : text) {
    INPUT input[2] = {};
    for (INPUT& one : input) {
      one.type = INPUT_KEYBOARD;
      one.ki.wScan = c;
      one.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
  }
}

testing::AssertionResult ClickControl(HWND control) {
  const POINT centre = CentreOf(control);
  if (testing::AssertionResult clicked = LeftClickAt(centre.x, centre.y); !clicked)
    return testing::AssertionFailure() << "a control of class " << testing::PrintToString(ClassOf(control))
                                       << " with id " << GetDlgCtrlID(control) << ": " << clicked.message();
  return testing::AssertionSuccess();
}

testing::AssertionResult ClickButtonOnceHot(HWND button) {
  const POINT centre = CentreOf(button);
  const auto hot = [&] {
    return (Ask(button, BM_GETSTATE, 0, 0).value_or(0) & BST_HOT) != 0;
  };
  // Ten moves at most, a pixel to and fro, as a hand moves on over a button.
  bool seen = false;
  for (int move = 0; move < 10 && !seen; ++move) {
    if (testing::AssertionResult moved = MoveMouseTo(centre.x + move % 2, centre.y); !moved) return moved;
    seen = WaitUntil(hot, 200);
  }
  if (!seen) return testing::AssertionFailure() << "the button never showed the mouse over it (BST_HOT)";
  LeftButtonDown();
  LeftButtonUp();
  return testing::AssertionSuccess();
}

testing::AssertionResult FocusByClick(HWND field) {
  if (testing::AssertionResult clicked = ClickControl(field); !clicked) return clicked;
  if (WaitUntil(
          [&] {
            return FocusIn(field) == field;
          },
          2000))
    return testing::AssertionSuccess();
  const HWND focus = FocusIn(field);
  return testing::AssertionFailure() << "a click into the field (a window of class "
                                     << testing::PrintToString(ClassOf(field))
                                     << ") did not give it the keyboard focus within 2 s; the focus is in "
                                     << (focus == nullptr
                                             ? std::string("no window")
                                             : "a window of class " + testing::PrintToString(ClassOf(focus)));
}

// Asks every other point of the caption's right end, two caption heights
// down and four across: the close box is the rectangle of the HTCLOSE
// answers, and its centre is what a person would click.
std::optional<POINT> CloseBoxOf(HWND window) {
  const RECT rect = WindowRect(window);
  const int captionHeight = GetSystemMetrics(SM_CYCAPTION);
  RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  for (int y = rect.top; y < std::min<LONG>(rect.bottom, rect.top + 2 * captionHeight); y += 2)
    for (int x = rect.right - 1; x > std::max<LONG>(rect.left, rect.right - 4 * captionHeight); x -= 2) {
      const std::optional<LRESULT> hit = Ask(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
      if (!hit) return std::nullopt;
      if (*hit != HTCLOSE) continue;
      box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
                 std::max<LONG>(box.bottom, y)};
    }
  if (box.left > box.right) return std::nullopt;
  return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}
