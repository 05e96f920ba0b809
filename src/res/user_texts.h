#pragma once

// Every text of the program's own that its code shows the user, in one table
// by id: window titles, message boxes, the tray icon's tip, the frame-rate
// label, the About text and the NTP report's lines. Portable code and Win32
// code both take their texts from here (Win32 code through UserTextW), and
// so do the tests that check them.
//
// Kept elsewhere, each for a reason of its own:
// - The resources keep their captions: the dialog templates (about_dialog.rc,
//   ntp_dialog.rc, settings_dialog.rc), the popup menu and the version
//   information (quenmo.rc). The platform loads each resource in the user's
//   language from a LANGUAGE block of its own, so a resource is translated
//   whole, in its script; a template's captions stand beside the coordinates
//   they were fitted to, and many of its labels have no id to set a text by.
// - The renderer's two debugger lines (render/renderer_win.cpp) are for
//   whoever debugs it, not for the user.
// - The time format's day names (render/clock_format.cpp) are what its codes
//   mean: %W names the day in Japanese, %w in English.
// - The settings' defaults (settings/settings.h) are values of the settings
//   file, which the user edits.
//
// A text with printf-style placeholders stays a format; a "Head" and a "Tail"
// are the two parts of one line, around a value that the code puts between
// them. Line breaks that end report lines are part of their texts.

#include <cstddef>
#include <iterator>
#include <string_view>

enum class TextId : std::size_t {
  // Title of both windows, caption of every message box, tip of the tray
  // icon, first line of the About text.
  AppTitle,
  TitleWithRate,  // the clock window's title: "%s" the title, "%2.02f" the rate
  RateLabel,      // the settings dialog's rate label: "%2.02f" the rate

  // Start-up failures, each in a message box before the program ends.
  AlreadyRunning,
  ClassRegistrationFailed,
  WindowCreationFailed,
  ThreadCreationFailed,

  // Why Winsock did not start, in a message box at start-up.
  NetworkSystemNotReady,
  NetworkVersionNotSupported,
  NetworkInProgress,
  NetworkProcessLimit,
  NetworkBadAddress,

  SettingsNotSaved,  // message box; the settings file's path follows
  EmptyFormat,       // message box of the settings dialog's OK
  AboutNotice,       // the About text's line under the title

  // The NTP dialog's report area.
  NtpEmptyServer,  // in place of a report, when the server field is empty
  NtpConnected,    // the server's name follows on a line of its own
  // A failed step of the exchange: the socket layer's error code between
  // head and tail.
  NtpResolveErrorHead,
  NtpResolveErrorTail,
  NtpSocketErrorHead,
  NtpSocketErrorTail,
  NtpConnectErrorHead,
  NtpConnectErrorTail,
  NtpSendErrorHead,
  NtpSendErrorTail,
  NtpShutdownErrorHead,
  NtpShutdownErrorTail,
  NtpReceiveErrorHead,
  NtpReceiveErrorTail,
  NtpTimeoutOptionErrorHead,
  NtpTimeoutOptionErrorTail,
  NtpRandomErrorHead,
  NtpRandomErrorTail,

  // The reply's header block, between two markers; a label's value follows it.
  NtpInvalidPacket,
  NtpReceived,
  NtpPacketMarker,
  NtpLeapIndicatorLabel,
  NtpVersionNumberLabel,
  NtpModeLabel,
  NtpStratumLabel,
  NtpPrecisionLabel,
  NtpReferenceIdLabel,
  NtpRootDelayLabel,
  NtpRootDispersionLabel,
  NtpSecondsUnit,  // after the root delay's and dispersion's seconds

  // The check that refused the reply.
  NtpLengthHead,  // the bytes received between head and tail
  NtpLengthTail,
  NtpNotServerMode,
  NtpUnknownVersion,
  NtpOriginateMismatch,
  NtpKissOfDeathHead,  // the kiss code between head and tail
  NtpKissOfDeathTail,
  NtpUnusableStratum,
  NtpUnsynchronisedServer,
  NtpNoReceiveTimestamp,
  NtpNoTransmitTimestamp,

  // The offset, after its seconds; the times of the exchange, each label
  // followed by " : " and the time; the corrected time; the correction.
  NtpClockBehind,
  NtpClockAhead,
  NtpLocalT1Label,
  NtpServerT2Label,
  NtpServerT3Label,
  NtpLocalT4Label,
  NtpNewLocalTimeLabel,
  NtpNoCalendar,  // in place of a time with no calendar date
  NtpSetClockDone,
  NtpSetClockFailed,
  NtpNoCorrectedTime,

  Count
};

struct UserTextRow {
  TextId id;
  const char16_t* text;  // terminated
};

inline constexpr UserTextRow UserTextTable[] = {
    {TextId::AppTitle, u"Quenmo - ver 2025.09 GDI"},
    {TextId::TitleWithRate, u"%s - %2.02f fps"},
    {TextId::RateLabel, u"現在[%2.02f fps]"},

    {TextId::AlreadyRunning, u"もうすでに起動しています！"},
    {TextId::ClassRegistrationFailed, u"ウィンドウクラスの登録に失敗しました！"},
    {TextId::WindowCreationFailed, u"ウィンドウの作成に失敗しました！"},
    {TextId::ThreadCreationFailed, u"マルチスレッドの作成に失敗しました！"},

    {TextId::NetworkSystemNotReady, u"Winsock Startup Error: 現在ネットワークサービスは利用不可"},
    {TextId::NetworkVersionNotSupported, u"Winsock Startup Error: サポートされていないバージョン"},
    {TextId::NetworkInProgress, u"Winsock Startup Error: 現在運用中"},
    {TextId::NetworkProcessLimit, u"Winsock Startup Error: 同時に使用できる数の限界"},
    {TextId::NetworkBadAddress, u"Winsock Startup Error: 不正なアドレス(wsaData)"},

    {TextId::SettingsNotSaved, u"設定を保存できませんでした。\n"},
    {TextId::EmptyFormat, u"日付と時間の書式を入力してください！"},
    {TextId::AboutNotice, u"© 2025 Quenmo の作者たち"},

    {TextId::NtpEmptyServer, u"接続するNTPサーバー名を入力してほしい"},
    {TextId::NtpConnected, u"NTPサーバーに接続しました\r\n"},
    {TextId::NtpResolveErrorHead, u"getaddrinfo error ("},
    {TextId::NtpResolveErrorTail, u") : IPアドレスを取得できない！\r\n"},
    {TextId::NtpSocketErrorHead, u"socket error ("},
    {TextId::NtpSocketErrorTail, u") : ソケットの作成に失敗した！\r\n"},
    {TextId::NtpConnectErrorHead, u"connect error ("},
    {TextId::NtpConnectErrorTail, u") : サーバーに接続できなかった！\r\n"},
    {TextId::NtpSendErrorHead, u"send error ("},
    {TextId::NtpSendErrorTail, u") : NTPパケットの送信に失敗しました！\r\n"},
    {TextId::NtpShutdownErrorHead, u"shutdown error ("},
    {TextId::NtpShutdownErrorTail, u") : ソケットのシャットダウンに失敗しました！\r\n"},
    {TextId::NtpReceiveErrorHead, u"recv error ("},
    {TextId::NtpReceiveErrorTail, u") : NTPパケットの受信に失敗しました！\r\n"},
    {TextId::NtpTimeoutOptionErrorHead, u"set socket option error ("},
    {TextId::NtpTimeoutOptionErrorTail, u") : タイムアウトの設定に失敗した！\r\n"},
    {TextId::NtpRandomErrorHead, u"BCryptGenRandom error ("},
    {TextId::NtpRandomErrorTail, u") : 送信する乱数を取得できない！\r\n"},

    {TextId::NtpInvalidPacket, u"NTPパケットが有効ではありません！\r\n\r\n"},
    {TextId::NtpReceived, u"NTPパケット受信完了！\r\n\r\n"},
    {TextId::NtpPacketMarker, u"*** NTP Packet ***\r\n"},
    {TextId::NtpLeapIndicatorLabel, u"Leap Indicator : "},
    {TextId::NtpVersionNumberLabel, u"Version Number : "},
    {TextId::NtpModeLabel, u"Mode "},
    {TextId::NtpStratumLabel, u" , Stratum "},
    {TextId::NtpPrecisionLabel, u"Precision "},
    {TextId::NtpReferenceIdLabel, u"Reference ID : "},
    {TextId::NtpRootDelayLabel, u"Root Delay : "},
    {TextId::NtpRootDispersionLabel, u"Root Dispersion : "},
    {TextId::NtpSecondsUnit, u"s\r\n"},

    {TextId::NtpLengthHead, u"NTPパケットの長さが48バイトではありません！("},
    {TextId::NtpLengthTail, u"バイト受信)\r\n"},
    {TextId::NtpNotServerMode, u"NTPパケットがサーバーの応答(Mode 4)ではありません！\r\n"},
    {TextId::NtpUnknownVersion, u"NTPパケットのバージョンが1から4の範囲にありません！\r\n"},
    {TextId::NtpOriginateMismatch, u"NTPパケットの送信元時刻が送信した時刻と一致しません！\r\n"},
    {TextId::NtpKissOfDeathHead, u"NTPサーバーに時刻の提供を断られました！(Kiss-o'-Death : "},
    {TextId::NtpKissOfDeathTail, u")\r\n"},
    {TextId::NtpUnusableStratum, u"NTPサーバーの階層(Stratum)が1から15の範囲にありません！\r\n"},
    {TextId::NtpUnsynchronisedServer, u"NTPサーバーの時刻が同期していません！(Leap Indicator 3)\r\n"},
    {TextId::NtpNoReceiveTimestamp, u"NTPパケットの受信時刻(T2)が0です！\r\n"},
    {TextId::NtpNoTransmitTimestamp, u"NTPパケットの送信時刻(T3)が0です！\r\n"},

    {TextId::NtpClockBehind, u"秒遅れています！\r\n\r\n"},
    {TextId::NtpClockAhead, u"秒進んでいます！\r\n\r\n"},
    {TextId::NtpLocalT1Label, u"Local T1 time"},
    {TextId::NtpServerT2Label, u"NTP T2 time"},
    {TextId::NtpServerT3Label, u"NTP T3 time"},
    {TextId::NtpLocalT4Label, u"Local T4 time"},
    {TextId::NtpNewLocalTimeLabel, u"\r\nNew Local time : "},
    {TextId::NtpNoCalendar, u"(日時に変換できません)"},
    {TextId::NtpSetClockDone, u"\r\n時刻を同期しました！\r\n"},
    {TextId::NtpSetClockFailed,
     u"\r\n時刻の同期に失敗しました！\r\n管理者権限で実行すると成功するかもしれません！\r\n"},
    {TextId::NtpNoCorrectedTime,
     u"\r\n時刻の同期に失敗しました！\r\n修正後の時刻を日時に変換できませんでした！\r\n"},
};

// Each row stands at its id's place and every id has one, so a lookup is an
// index into the table.
constexpr bool EachTextAtItsId() {
  if (std::size(UserTextTable) != static_cast<std::size_t>(TextId::Count)) return false;
  for (std::size_t i = 0; i < std::size(UserTextTable); ++i)
    if (static_cast<std::size_t>(UserTextTable[i].id) != i) return false;
  return true;
}
static_assert(EachTextAtItsId(), "the rows of UserTextTable follow TextId, one row per id");

// The text of id, terminated.
constexpr const char16_t* UserText(TextId id) { return UserTextTable[static_cast<std::size_t>(id)].text; }

// Its length in UTF-16 units, terminator not counted.
constexpr std::size_t UserTextLength(TextId id) { return std::u16string_view(UserText(id)).size(); }
