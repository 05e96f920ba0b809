#pragma once

// Reads an NTP report the way a person reads the dialog's report area: line
// by line, with the numbers taken out of the lines. Shared by the Win32
// tests of the exchange; written apart from the program's formatting code.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/win32.h"

namespace ntp_report {

// The report's lines without their "\r\n"; a report that does not end in
// "\r\n" keeps its unterminated rest as a last line.
inline std::vector<std::wstring> Lines(const std::wstring& report) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    const std::size_t end = report.find(L"\r\n", start);
    if (end == std::wstring::npos) {
      lines.push_back(report.substr(start));
      break;
    }
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Milliseconds since 1601 of a local calendar time, for differences.
inline std::int64_t MillisecondsOf(const SYSTEMTIME& time) {
  FILETIME file{};
  if (!SystemTimeToFileTime(&time, &file)) return 0;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(file.dwHighDateTime) << 32) |
                                   file.dwLowDateTime) /
         10000;
}

inline std::int64_t LocalNowMilliseconds() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return MillisecondsOf(now);
}

// "2025/9/1 08:05:03.042" after label and " : ".
inline std::optional<std::int64_t> CalendarMilliseconds(const std::wstring& line, const std::wstring& label) {
  static const std::wregex pattern(LR"(^(.*) : (\d{4})/(\d{1,2})/(\d{1,2}) (\d\d):(\d\d):(\d\d)\.(\d{3})$)");
  std::wsmatch m;
  if (!std::regex_match(line, m, pattern) || m[1].str() != label) return std::nullopt;
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(std::stoi(m[2].str()));
  time.wMonth = static_cast<WORD>(std::stoi(m[3].str()));
  time.wDay = static_cast<WORD>(std::stoi(m[4].str()));
  time.wHour = static_cast<WORD>(std::stoi(m[5].str()));
  time.wMinute = static_cast<WORD>(std::stoi(m[6].str()));
  time.wSecond = static_cast<WORD>(std::stoi(m[7].str()));
  time.wMilliseconds = static_cast<WORD>(std::stoi(m[8].str()));
  return MillisecondsOf(time);
}

// The offset line in microseconds: positive when the local clock is behind.
inline std::optional<std::int64_t> OffsetMicroseconds(const std::wstring& line) {
  static const std::wregex pattern(LR"(^(\d+)\.(\d{6})秒(遅れています|進んでいます)！$)");
  std::wsmatch m;
  if (!std::regex_match(line, m, pattern)) return std::nullopt;
  const std::int64_t magnitude = std::stoll(m[1].str()) * 1'000'000 + std::stoll(m[2].str());
  return m[3].str() == L"遅れています" ? magnitude : -magnitude;
}

// A report of a reply that was used, taken apart. Parse fills it and says
// in failure which line broke the expected shape.
struct UsedReply {
  std::wstring host;
  int leap = -1, version = -1, mode = -1, stratum = -1, precision = 0;
  std::optional<std::wstring> referenceId;
  std::int64_t offsetMicroseconds = 0;
  std::int64_t t1 = 0, t2 = 0, t3 = 0, t4 = 0, newLocal = 0;  // local milliseconds since 1601
  std::vector<std::wstring> rest;                             // the lines after "New Local time"
  std::wstring failure;
};

inline UsedReply ParseUsedReply(const std::wstring& report) {
  UsedReply parsed;
  const std::vector<std::wstring> lines = Lines(report);
  std::size_t at = 0;
  auto next = [&]() -> std::wstring {
    return at < lines.size() ? lines[at++] : std::wstring(L"<end>");
  };
  auto fail = [&](const std::wstring& what) {
    parsed.failure = L"line " + std::to_wstring(at) + L": " + what;
    return parsed;
  };
  auto expect = [&](const std::wstring& text) {
    return next() == text;
  };
  auto number = [](const std::wstring& line, const std::wregex& pattern, std::wsmatch& m) {
    return std::regex_match(line, m, pattern);
  };
  std::wsmatch m;

  if (!expect(L"NTPサーバーに接続しました")) return fail(L"no connection line");
  parsed.host = next();
  if (!expect(L"NTPパケット受信完了！") || !expect(L"")) return fail(L"no received line");
  if (!expect(L"*** NTP Packet ***")) return fail(L"no packet marker");
  if (!number(next(), std::wregex(LR"(^Leap Indicator : (\d+)$)"), m)) return fail(L"leap");
  parsed.leap = std::stoi(m[1].str());
  if (!number(next(), std::wregex(LR"(^Version Number : (\d+)$)"), m)) return fail(L"version");
  parsed.version = std::stoi(m[1].str());
  if (!number(next(), std::wregex(LR"(^Mode (\d+) , Stratum (\d+)$)"), m)) return fail(L"mode");
  parsed.mode = std::stoi(m[1].str());
  parsed.stratum = std::stoi(m[2].str());
  if (!number(next(), std::wregex(LR"(^Precision (-?\d+)$)"), m)) return fail(L"precision");
  parsed.precision = std::stoi(m[1].str());
  std::wstring line = next();
  if (number(line, std::wregex(LR"(^Reference ID : (.*)$)"), m)) {
    parsed.referenceId = m[1].str();
    line = next();
  }
  if (!std::regex_match(line, std::wregex(LR"(^Root Delay : \d+\.\d{6}s$)"))) return fail(L"root delay");
  if (!std::regex_match(next(), std::wregex(LR"(^Root Dispersion : \d+\.\d{6}s$)")))
    return fail(L"root dispersion");
  if (!expect(L"*** NTP Packet ***") || !expect(L"")) return fail(L"no closing packet marker");
  const std::optional<std::int64_t> offset = OffsetMicroseconds(next());
  if (!offset || !expect(L"")) return fail(L"offset line");
  parsed.offsetMicroseconds = *offset;
  const wchar_t* labels[] = {L"Local T1 time", L"NTP T2 time", L"NTP T3 time", L"Local T4 time"};
  std::int64_t* times[] = {&parsed.t1, &parsed.t2, &parsed.t3, &parsed.t4};
  for (int i = 0; i < 4; ++i) {
    const std::optional<std::int64_t> time = CalendarMilliseconds(next(), labels[i]);
    if (!time) return fail(std::wstring(labels[i]));
    *times[i] = *time;
  }
  if (!expect(L"")) return fail(L"no empty line before the new local time");
  const std::optional<std::int64_t> newLocal = CalendarMilliseconds(next(), L"New Local time");
  if (!newLocal) return fail(L"New Local time");
  parsed.newLocal = *newLocal;
  while (at < lines.size()) parsed.rest.push_back(lines[at++]);
  return parsed;
}

}  // namespace ntp_report
