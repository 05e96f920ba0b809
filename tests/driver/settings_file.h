#pragma once

// Reading the settings file of an installed clock the way the tests check
// it: the structure-form keys at their sizes, the two plain strings.

#include <gtest/gtest.h>

#include <string>

#include "app_driver.h"
#include "win32.h"

struct StoredKey {
  const wchar_t* name;
  UINT bytes;
};

// Every structure-form key with the byte size it is stored at.
inline constexpr StoredKey StoredStructKeys[] = {
    {L"B_HOLD", 1},   {L"B_FRAME", 1},       {L"B_TOPMOST", 1},  {L"N_FRAMERATE", 4},
    {L"N_SOUND", 4},  {L"N_OFFSET_X", 4},    {L"N_OFFSET_Y", 4}, {L"BG_COLOR", 4},
    {L"TX_COLOR", 4}, {L"TIME_FORMAT", 128}, {L"LOGFONT", 92},   {L"RECT_WIN", 16},
};

// The key's text in section CONFIG, or "<missing>".
inline std::wstring ReadIniString(const std::wstring& iniPath, const wchar_t* key) {
  wchar_t text[300] = {};
  GetPrivateProfileStringW(L"CONFIG", key, L"<missing>", text, 300, iniPath.c_str());
  return text;
}

// The key's value at exactly the size of T; a failed read fails the test.
template <class T>
T ReadIniValue(const std::wstring& iniPath, const wchar_t* key) {
  T value{};
  EXPECT_TRUE(ReadIniStruct(iniPath, key, &value, sizeof value)) << testing::PrintToString(std::wstring(key));
  return value;
}
