// Measures the SNTP exchange against a local server: QueryNtpServer run a
// number of times in a row, the median of the offsets it reports (their
// absolute values) and the spread of the exchange times. Prints one line
// starting "ntp:", asserts nothing.
//
//   ntp_bench SERVER COUNT [NTPDIG_MEDIAN_US]
//
// With the median |offset| that ntpdig measured against the same server
// (tools/bench runs it), the line shows both.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/win32.h"
#include "ntp/ntp_exchange_win.h"
#include "ntp/ntp_report.h"

namespace {

// The offset line of a report, "s.uuuuuu秒遅れています！" or
// "...秒進んでいます！", as microseconds (sign dropped).
std::optional<long long> OffsetMicroseconds(const std::wstring& report) {
  const std::size_t unit = report.find(L"秒");
  if (unit == std::wstring::npos) return std::nullopt;
  const std::size_t lineStart = report.rfind(L"\n", unit);
  const std::wstring number = report.substr(lineStart == std::wstring::npos ? 0 : lineStart + 1,
                                            unit - (lineStart == std::wstring::npos ? 0 : lineStart + 1));
  const std::size_t point = number.find(L'.');
  if (point == std::wstring::npos || number.size() - point - 1 != 6) return std::nullopt;
  return std::stoll(number.substr(0, point)) * 1'000'000 + std::stoll(number.substr(point + 1));
}

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double percent) {
  const auto rank = static_cast<std::size_t>(percent / 100.0 * static_cast<double>(sorted.size()) + 0.999999);
  return sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ntp_bench SERVER COUNT [NTPDIG_MEDIAN_US]\n");
    return 2;
  }
  const std::string narrowServer = argv[1];
  const std::wstring server(narrowServer.begin(), narrowServer.end());
  const int count = std::max(1, std::atoi(argv[2]));
  if (StartNetworking(2, 2)) {
    std::printf("ntp: Winsock did not start\n");
    return 1;
  }

  static char16_t buffer[NtpReportUnits];
  NtpReport report(buffer, NtpReportUnits);
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  QueryNtpServer(server.c_str(), report, false);  // warm-up: the resolver's and socket layer's first use

  std::vector<double> offsets, milliseconds;
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    LARGE_INTEGER start{}, end{};
    QueryPerformanceCounter(&start);
    const std::int32_t result = QueryNtpServer(server.c_str(), report, false);
    QueryPerformanceCounter(&end);
    const std::optional<long long> offset = OffsetMicroseconds(AsWide(report.Text()));
    if (result != 0 || !offset) {
      ++failed;
      continue;
    }
    offsets.push_back(static_cast<double>(*offset));
    milliseconds.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
                           static_cast<double>(frequency.QuadPart));
  }
  WSACleanup();
  if (offsets.empty()) {
    std::printf("ntp: no exchange with %s succeeded (%d tried)\n", narrowServer.c_str(), count);
    return 1;
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  const std::string failures = failed > 0 ? ", " + std::to_string(failed) + " failed" : std::string();
  const std::string ntpdig =
      argc > 3 ? std::string(", ntpdig median |offset| ") + argv[3] + " us" : std::string(", ntpdig not run");
  std::printf(
      "ntp: ours median |offset| %.0f us%s (%zu exchanges each against %s%s), exchange p50 %.2f ms p99 "
      "%.2f ms\n",
      Median(offsets), ntpdig.c_str(), offsets.size(), narrowServer.c_str(),
      failed > 0 ? (", " + std::to_string(failed) + " failed").c_str() : "", Percentile(milliseconds, 50),
      Percentile(milliseconds, 99));
  return 0;
}
