#include "ntp/ntp_dialog_win.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "base/guarded_procedures_win.h"
#include "ntp/ntp_dialog.h"
#include "ntp/ntp_exchange_win.h"
#include "ntp/ntp_report.h"
#include "ntp/ntp_servers.h"
#include "res/ntp_dialog_ids.h"
#include "res/user_texts_win.h"
#include "screen/window_placement_win.h"
#include "settings/settings.h"

namespace {

// The server field shows NTP_SERVER above the built-in list, in list order
// (the combo box is not sorted); the correction is offered only with the
// privilege.
INT_PTR OnInitDialog(const NtpDialogContext& context, HWND dialog) {
  SendDlgItemMessageW(dialog, IDC_NTP_SERVER, CB_LIMITTEXT, NtpServerFieldLimit, 0);
  std::array<char16_t, PathUnits> server{};
  context.settings.Read([&](const Settings& s) {
    std::copy(std::begin(s.NTP_SERVER), std::end(s.NTP_SERVER), server.begin());
    return 0;
  });
  server.back() = u'\0';
  SetDlgItemTextW(dialog, IDC_NTP_SERVER, AsWide(server.data()));
  for (const char16_t* entry : NtpServerList)
    SendDlgItemMessageW(dialog, IDC_NTP_SERVER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(entry)));
  EnableWindow(GetDlgItem(dialog, IDC_NTP_CORRECT), context.canSetTime ? TRUE : FALSE);
  // Beside the clock (the dialog's owner), which the user compares with
  // the server's time.
  PlaceWindowBeside(dialog, GetWindow(dialog, GW_OWNER));
  // TRUE lets the dialog manager put the focus on the first tab stop, which
  // is "閉じる" too.
  SetFocus(GetDlgItem(dialog, IDCANCEL));
  return TRUE;
}

// The wait cursor from construction until the holder goes, then the cursor
// shown before. An exchange blocks the dialog's thread: it takes no message
// meanwhile, so no WM_SETCURSOR puts a window's own cursor back in between,
// wherever the mouse goes over the program's windows.
class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// Sets the report area's text and paints it at once: the thread is about to
// block in an exchange, or the wait cursor goes as soon as this returns.
// The caret goes to the text's end and the area scrolls to it: a report's
// last lines say how the exchange ended, and they are what the user reads
// first. Painting alone need not reach the screen: a window system that
// composes the screen from the windows' own surfaces (Wine's does) may
// present what a thread painted only once the thread looks at its queue
// again, which a thread that blocks next never does. A look that waits for
// nothing (no message is taken) lets it present the report now.
void ShowReport(HWND dialog, const wchar_t* text) {
  const HWND area = GetDlgItem(dialog, IDC_NTP_REPORT);
  SetWindowTextW(area, text);
  const LRESULT end = GetWindowTextLengthW(area);
  SendMessageW(area, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(area, EM_SCROLLCARET, 0, 0);
  UpdateWindow(area);
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

// One exchange with the server in the field; the report replaces whatever
// the report area showed. From the press until the report is shown the
// dialog shows the wait cursor and an empty report area, so the report of
// an earlier exchange never stands for this one. A server that replied is
// remembered in NTP_SERVER, which reaches the settings file at the next save.
void RunExchange(const NtpDialogContext& context, HWND dialog, bool apply) {
  std::array<wchar_t, NtpServerTextUnits> server{};
  GetDlgItemTextW(dialog, IDC_NTP_SERVER, server.data(), static_cast<int>(server.size()));
  if (server[0] == L'\0') {
    SetDlgItemTextW(dialog, IDC_NTP_REPORT, UserTextW(TextId::NtpEmptyServer));
    return;
  }
  // The old report goes first, so that while the wait cursor shows no
  // report stands for this exchange's.
  ShowReport(dialog, L"");
  const WaitCursor waiting;
  std::array<char16_t, NtpReportUnits> text{};
  NtpReport report(text.data(), text.size());
  const std::int32_t result = QueryNtpServer(server.data(), report, apply);
  ShowReport(dialog, AsWide(report.Text()));
  if (ShouldRememberNtpServer(result)) {
    const std::u16string_view used(AsUtf16(server.data()));
    context.settings.Update([&](Settings& s) {
      RememberNtpServer(s, used, result);
    });
  }
}

INT_PTR HandleNtpDialog(NtpDialogOpening& opening, HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(opening.context, dialog);
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDCANCEL:  // "閉じる", Esc and the close box
          EndDialog(dialog, 0);
          return TRUE;
        case IDC_NTP_CHECK:
          RunExchange(opening.context, dialog, false);
          return TRUE;
        case IDC_NTP_CORRECT:
          RunExchange(opening.context, dialog, true);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK NtpDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardedDialogProc<HandleWithOpening<NtpDialogOpening, HandleNtpDialog>>(dialog, message, wParam,
                                                                                 lParam);
}
