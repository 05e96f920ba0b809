#include "ntp/ntp_exchange.h"

#include <string>

void AppendNtpConnectedLine(NtpReport& report, std::u16string_view host) {
  report.Append(u"NTPサーバーに接続しました\r\n");
  report.Append(host);
  report.Append(u"\r\n");
}

void AppendNtpQueryError(NtpReport& report, NtpQueryResult result, std::int32_t lastError) {
  const char16_t* head = nullptr;
  const char16_t* tail = nullptr;
  switch (result) {
    case NtpQueryReplied:
      return;
    case NtpQueryResolveFailed:
      head = u"getaddrinfo error (";
      tail = u") : IPアドレスを取得できない！\r\n";
      break;
    case NtpQuerySocketFailed:
      head = u"socket error (";
      tail = u") : ソケットの作成に失敗した！\r\n";
      break;
    case NtpQueryConnectFailed:
      head = u"connect error (";
      tail = u") : サーバーに接続できなかった！\r\n";
      break;
    case NtpQuerySendFailed:
      head = u"send error (";
      tail = u") : NTPパケットの送信に失敗しました！\r\n";
      break;
    case NtpQueryShutdownFailed:
      head = u"shutdown error (";
      tail = u") : ソケットのシャットダウンに失敗しました！\r\n";
      break;
    case NtpQueryReceiveFailed:
      head = u"recv error (";
      tail = u") : NTPパケットの受信に失敗しました！\r\n";
      break;
    case NtpQueryTimeoutOptionFailed:
      head = u"set socket option error (";
      tail = u") : タイムアウトの設定に失敗した！\r\n";
      break;
  }
  if (head == nullptr) return;  // not a result code
  std::u16string line = head;
  AppendDecimal(line, lastError);
  line += tail;
  report.Append(line);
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
