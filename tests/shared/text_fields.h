#pragma once

// The fixed UTF-16 text fields of the settings record (TIME_FORMAT,
// SOUND_FILE, NTP_SERVER, the font's face name) as the tests set and read
// them. Portable: every layer of the tests includes it.

#include <cstddef>
#include <string>

// Puts text into the field, the rest of it zero. A text of N units or more
// fills the field without a terminator and loses what does not fit: nothing
// is written past the field's end.
template <std::size_t N>
void SetText(char16_t (&field)[N], const std::u16string& text) {
  std::size_t i = 0;
  for (; i < text.size() && i < N; ++i) field[i] = text[i];
  for (; i < N; ++i) field[i] = u'\0';
}

// The text up to its terminator, or all N units when there is none.
template <std::size_t N>
std::u16string TextOf(const char16_t (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != u'\0') ++length;
  return std::u16string(field, length);
}
