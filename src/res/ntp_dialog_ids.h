// Ids of the NTP dialog (resource script ntp_dialog.rc).
#pragma once

#define IDD_NTP 131
// IDCANCEL (2) is the "閉じる" button.
#define IDC_NTP_REPORT 1002        // read-only report of the last exchange
#define IDC_NTP_CHECK 1004         // "時刻を調べる": an exchange that only reports
#define IDC_NTP_SERVER 1012        // the server field with the built-in list below it
#define IDC_NTP_CORRECT 1016       // "時刻の修正": an exchange that also sets the clock
#define IDC_NTP_SERVER_LABEL (-1)  // "接続するNTPサーバー"
