#include "ntp/ntp_report.h"

#include <algorithm>

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

NtpReport::NtpReport(char16_t* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {
  Clear();
}

void NtpReport::Clear() {
  length_ = 0;
  if (capacity_ > 0) buffer_[0] = u'\0';
}

void NtpReport::Append(std::u16string_view text) {
  if (capacity_ == 0) return;
  const std::size_t room = capacity_ - 1 - length_;
  std::size_t count = std::min(text.size(), room);
  // A cut between a high and a low surrogate would leave half a character.
  if (count < text.size() && count > 0 && IsHighSurrogate(text[count - 1])) --count;
  std::copy_n(text.begin(), count, buffer_ + length_);
  length_ += count;
  buffer_[length_] = u'\0';
}

const char16_t* NtpReport::Text() const { return capacity_ > 0 ? buffer_ : u""; }

std::u16string_view NtpReport::View() const { return std::u16string_view(Text(), length_); }
