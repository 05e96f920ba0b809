#pragma once

// The settings file of an installed clock, written before a start and read
// after it the way the program stores it: section CONFIG, each structure-form
// key at its byte size (WritePrivateProfileStructW: the bytes in hex, then a
// checksum), the two plain strings. The writers fail the test when the
// platform refuses the write, so a test never runs on a file it did not get.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../shared/settings_file_keys.h"
#include "base/win32.h"

struct StoredKey {
  const wchar_t* name;
  UINT bytes;
};

// Every structure-form key with the byte size it is stored at, from the
// tests' list of the file's keys.
inline const std::vector<StoredKey> StoredStructKeys = [] {
  std::vector<StoredKey> keys;
  for (const FileKey& key : FileKeys())
    if (key.IsStructure()) keys.push_back({AsWide(key.name.c_str()), static_cast<UINT>(key.storedBytes)});
  return keys;
}();

// ---- Writing ------------------------------------------------------------------------

void WriteIniStruct(const std::wstring& iniPath, const wchar_t* key, const void* bytes, UINT size);
template <class T>
void WriteIniValue(const std::wstring& iniPath, const wchar_t* key, const T& value) {
  WriteIniStruct(iniPath, key, &value, sizeof value);
}
void WriteIniRect(const std::wstring& iniPath, const RECT& rect);
// TIME_FORMAT: the first 64 characters, in its 128 bytes.
void WriteIniTimeFormat(const std::wstring& iniPath, const std::wstring& format);
// One of the plain strings (SOUND_FILE, NTP_SERVER), or any key as text.
void WriteIniString(const std::wstring& iniPath, const wchar_t* key, const std::wstring& text);

// ---- Reading ------------------------------------------------------------------------

// True when the key is stored at exactly size bytes; then bytes holds them.
bool ReadIniStruct(const std::wstring& iniPath, const wchar_t* key, void* bytes, UINT size);
// The key's bytes when it is stored at exactly size bytes.
std::optional<std::vector<std::uint8_t>> ReadIniBytes(const std::wstring& iniPath, const wchar_t* key,
                                                      std::size_t size);
// The key's value when it is stored at exactly the size of T; nothing
// otherwise (for a key that must be absent, or while waiting for a save).
template <class T>
std::optional<T> TryReadIniValue(const std::wstring& iniPath, const wchar_t* key) {
  T value{};
  if (!ReadIniStruct(iniPath, key, &value, sizeof value)) return std::nullopt;
  return value;
}
// The key's value at exactly the size of T; a failed read fails the test.
template <class T>
T ReadIniValue(const std::wstring& iniPath, const wchar_t* key) {
  T value{};
  EXPECT_TRUE(ReadIniStruct(iniPath, key, &value, sizeof value))
      << testing::PrintToString(std::wstring(key)) << " is not stored at " << sizeof value << " bytes";
  return value;
}
std::optional<RECT> ReadIniRect(const std::wstring& iniPath);
// The key's text (up to 1023 characters), or "<missing>".
std::wstring ReadIniString(const std::wstring& iniPath, const wchar_t* key);
