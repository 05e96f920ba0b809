#pragma once

// Settings records for Win32 tests: one with every key away from its default,
// comparison field by field, and the keys' sizes in the file, written down
// here apart from the program's own tables.

#include <cstddef>
#include <string>

#include "settings/settings.h"
#include "win32.h"

template <std::size_t N>
void SetText(char16_t (&target)[N], const std::u16string& text) {
  std::size_t i = 0;
  for (; i < text.size() && i < N; ++i) target[i] = text[i];
  for (; i < N; ++i) target[i] = u'\0';
}

// The text up to its terminator, or all N units when there is none.
template <std::size_t N>
std::u16string TextOf(const char16_t (&text)[N]) {
  std::size_t length = 0;
  while (length < N && text[length] != u'\0') ++length;
  return std::u16string(text, length);
}

// Every key differs from its default.
Settings StoredRecord();

// EXPECT_EQ on every field, texts compared up to their terminators.
void ExpectSameSettings(const Settings& actual, const Settings& expected);

// A structure-form key of the record: name, place in Settings, bytes in the file.
struct RecordKey {
  const wchar_t* name;
  std::size_t offset;
  std::size_t bytes;
};
// In the program's load order, LOGFONT last. RECT_WIN (16 bytes) is not a field.
extern const RecordKey RecordKeys[11];

const std::uint8_t* BytesOf(const Settings& settings, const RecordKey& key);
std::uint8_t* BytesOf(Settings& settings, const RecordKey& key);

std::u16string Utf16Of(const std::wstring& text);
std::wstring WideOf(const std::u16string& text);
