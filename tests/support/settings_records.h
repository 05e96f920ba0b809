#pragma once

// Settings records for Win32 tests: one with every key away from its default,
// comparison field by field, and the keys' sizes in the file, written down
// here apart from the program's own tables.

#include <cstddef>
#include <cstdint>
#include <string>

#include "../shared/text_fields.h"
#include "base/win32.h"
#include "settings/settings.h"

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
