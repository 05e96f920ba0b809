#include "ntp/ntp_exchange.h"

#include <string>

void AppendNtpConnectedLine(NtpReport& report, std::u16string_view host) {
  report.Append(u"NTPサーバーに接続しました\r\n");
  report.Append(host);
  report.Append(u"\r\n");
}

namespace {

// Each failed step's line: the text before the socket error and the text after it.
struct QueryErrorLine {
  NtpQueryResult result;
  const char16_t* head;
  const char16_t* tail;
};

constexpr QueryErrorLine QueryErrorLines[] = {
    {NtpQueryResolveFailed, u"getaddrinfo error (", u") : IPアドレスを取得できない！\r\n"},
    {NtpQuerySocketFailed, u"socket error (", u") : ソケットの作成に失敗した！\r\n"},
    {NtpQueryConnectFailed, u"connect error (", u") : サーバーに接続できなかった！\r\n"},
    {NtpQuerySendFailed, u"send error (", u") : NTPパケットの送信に失敗しました！\r\n"},
    {NtpQueryShutdownFailed, u"shutdown error (", u") : ソケットのシャットダウンに失敗しました！\r\n"},
    {NtpQueryReceiveFailed, u"recv error (", u") : NTPパケットの受信に失敗しました！\r\n"},
    {NtpQueryTimeoutOptionFailed, u"set socket option error (", u") : タイムアウトの設定に失敗した！\r\n"},
    {NtpQueryRandomFailed, u"BCryptGenRandom error (", u") : 送信する乱数を取得できない！\r\n"},
};

}  // namespace

void AppendNtpQueryError(NtpReport& report, NtpQueryResult result, std::int32_t lastError) {
  // Nothing for NtpQueryReplied or a value that is no result code.
  for (const QueryErrorLine& line : QueryErrorLines) {
    if (line.result != result) continue;
    std::u16string text = line.head;
    AppendDecimal(text, lastError);
    text += line.tail;
    report.Append(text);
    return;
  }
}

const char16_t* NetworkStartFailureText(NetworkStartFailure failure) {
  switch (failure) {
    case NetworkStartFailure::SystemNotReady:
      return u"Winsock Startup Error: 現在ネットワークサービスは利用不可";
    case NetworkStartFailure::VersionNotSupported:
      return u"Winsock Startup Error: サポートされていないバージョン";
    case NetworkStartFailure::InProgress:
      return u"Winsock Startup Error: 現在運用中";
    case NetworkStartFailure::ProcessLimit:
      return u"Winsock Startup Error: 同時に使用できる数の限界";
    case NetworkStartFailure::BadAddress:
      return u"Winsock Startup Error: 不正なアドレス(wsaData)";
  }
  return u"";
}
