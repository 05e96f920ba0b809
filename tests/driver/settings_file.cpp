#include "settings_file.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr wchar_t Section[] = L"CONFIG";

}  // namespace

void WriteIniStruct(const std::wstring& iniPath, const wchar_t* key, const void* bytes, UINT size) {
  EXPECT_TRUE(WritePrivateProfileStructW(Section, key, const_cast<void*>(bytes), size, iniPath.c_str()))
      << "writing " << testing::PrintToString(std::wstring(key)) << " into "
      << testing::PrintToString(iniPath) << ": error " << GetLastError();
}

void WriteIniRect(const std::wstring& iniPath, const RECT& rect) {
  WriteIniStruct(iniPath, L"RECT_WIN", &rect, 16);
}

void WriteIniTimeFormat(const std::wstring& iniPath, const std::wstring& format) {
  wchar_t stored[64] = {};
  std::memcpy(stored, format.c_str(), std::min<std::size_t>(format.size(), 64) * sizeof(wchar_t));
  WriteIniStruct(iniPath, L"TIME_FORMAT", stored, sizeof stored);
}

void WriteIniString(const std::wstring& iniPath, const wchar_t* key, const std::wstring& text) {
  EXPECT_TRUE(WritePrivateProfileStringW(Section, key, text.c_str(), iniPath.c_str()))
      << "writing " << testing::PrintToString(std::wstring(key)) << " into "
      << testing::PrintToString(iniPath) << ": error " << GetLastError();
}

bool ReadIniStruct(const std::wstring& iniPath, const wchar_t* key, void* bytes, UINT size) {
  return GetPrivateProfileStructW(Section, key, bytes, size, iniPath.c_str()) != 0;
}

std::optional<std::vector<std::uint8_t>> ReadIniBytes(const std::wstring& iniPath, const wchar_t* key,
                                                      std::size_t size) {
  std::vector<std::uint8_t> bytes(size + 1);  // never a zero-length buffer
  if (!ReadIniStruct(iniPath, key, bytes.data(), static_cast<UINT>(size))) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

std::optional<RECT> ReadIniRect(const std::wstring& iniPath) {
  return TryReadIniValue<RECT>(iniPath, L"RECT_WIN");
}

std::wstring ReadIniString(const std::wstring& iniPath, const wchar_t* key) {
  wchar_t text[1024] = {};
  GetPrivateProfileStringW(Section, key, L"<missing>", text, 1024, iniPath.c_str());
  return text;
}
