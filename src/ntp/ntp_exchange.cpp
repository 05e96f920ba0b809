#include "ntp/ntp_exchange.h"

#include <string>

#include "base/decimal_text.h"
#include "res/user_texts.h"

void AppendNtpConnectedLine(NtpReport& report, std::u16string_view host) {
  report.Append(UserText(TextId::NtpConnected));
  report.Append(host);
  report.Append(u"\r\n");
}

namespace {

// Each failed step's line: the text before the socket error and the text after it.
struct QueryErrorLine {
  NtpQueryResult result;
  TextId head;
  TextId tail;
};

constexpr QueryErrorLine QueryErrorLines[] = {
    {NtpQueryResolveFailed, TextId::NtpResolveErrorHead, TextId::NtpResolveErrorTail},
    {NtpQuerySocketFailed, TextId::NtpSocketErrorHead, TextId::NtpSocketErrorTail},
    {NtpQueryConnectFailed, TextId::NtpConnectErrorHead, TextId::NtpConnectErrorTail},
    {NtpQuerySendFailed, TextId::NtpSendErrorHead, TextId::NtpSendErrorTail},
    {NtpQueryShutdownFailed, TextId::NtpShutdownErrorHead, TextId::NtpShutdownErrorTail},
    {NtpQueryReceiveFailed, TextId::NtpReceiveErrorHead, TextId::NtpReceiveErrorTail},
    {NtpQueryTimeoutOptionFailed, TextId::NtpTimeoutOptionErrorHead, TextId::NtpTimeoutOptionErrorTail},
    {NtpQueryRandomFailed, TextId::NtpRandomErrorHead, TextId::NtpRandomErrorTail},
};

}  // namespace

void AppendNtpQueryError(NtpReport& report, NtpQueryResult result, std::int32_t lastError) {
  // Nothing for NtpQueryReplied or a value that is no result code.
  for (const QueryErrorLine& line : QueryErrorLines) {
    if (line.result != result) continue;
    std::u16string text = UserText(line.head);
    AppendDecimal(text, lastError);
    text += UserText(line.tail);
    report.Append(text);
    return;
  }
}

const char16_t* NetworkStartFailureText(NetworkStartFailure failure) {
  switch (failure) {
    case NetworkStartFailure::SystemNotReady:
      return UserText(TextId::NetworkSystemNotReady);
    case NetworkStartFailure::VersionNotSupported:
      return UserText(TextId::NetworkVersionNotSupported);
    case NetworkStartFailure::InProgress:
      return UserText(TextId::NetworkInProgress);
    case NetworkStartFailure::ProcessLimit:
      return UserText(TextId::NetworkProcessLimit);
    case NetworkStartFailure::BadAddress:
      return UserText(TextId::NetworkBadAddress);
  }
  return u"";
}
