#include "ntp/ntp_dialog.h"

#include <algorithm>
#include <iterator>

bool ShouldRememberNtpServer(std::int32_t queryResult) { return queryResult == 0; }

bool RememberNtpServer(Settings& settings, std::u16string_view serverText, std::int32_t queryResult) {
  if (!ShouldRememberNtpServer(queryResult)) return false;
  char16_t(&target)[PathUnits] = settings.NTP_SERVER;
  const std::size_t count = std::min(serverText.size(), PathUnits - 1);
  std::copy_n(serverText.begin(), count, target);
  std::fill(target + count, std::end(target), u'\0');
  return true;
}
