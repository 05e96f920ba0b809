#pragma once

// The report text of one NTP exchange: what the NTP dialog shows in its
// multi-line edit control. Every line ends with "\r\n"; an empty line is a
// doubled "\r\n".

#include <cstddef>
#include <string_view>

// The NTP dialog's report buffer, terminator included.
inline constexpr std::size_t NtpReportUnits = 5000;

// An append-only text in a caller-owned buffer of capacity units. The text
// is always terminated and never longer than capacity - 1 units, whatever is
// appended: a piece that does not fit is cut at the end of the buffer (never
// between the two halves of a surrogate pair), and later pieces are dropped.
class NtpReport {
 public:
  // Starts empty. capacity counts the terminator; a capacity of 0 holds
  // nothing and Text() is then the empty text.
  NtpReport(char16_t* buffer, std::size_t capacity);
  NtpReport(const NtpReport&) = delete;
  NtpReport& operator=(const NtpReport&) = delete;

  void Clear();
  void Append(std::u16string_view text);

  const char16_t* Text() const;  // terminated
  std::u16string_view View() const;
  std::size_t Length() const { return length_; }

 private:
  char16_t* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};
