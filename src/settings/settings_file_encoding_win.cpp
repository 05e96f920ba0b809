#include "settings/settings_file_encoding_win.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/scoped_handles_win.h"
#include "base/win32.h"
#include "settings/settings_file_io_win.h"

namespace {

constexpr char Utf16ByteOrderMark[] = "\xFF\xFE";
constexpr DWORD ByteOrderMarkBytes = 2;

enum class Creation { Created, AlreadyThere, Refused };

// A missing file is created holding only the byte-order mark. CREATE_NEW
// never touches a file that is there.
Creation CreateUtf16FileUnlessThere(const std::wstring& iniPath) {
  OpenedFile file(
      CreateFileW(iniPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Open()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Creation::AlreadyThere
                                                                       : Creation::Refused;
  }
  const bool marked = WriteAllTo(file.get(), std::string_view(Utf16ByteOrderMark, ByteOrderMarkBytes));
  const bool closed = file.Close();
  // An empty file left behind would be an ANSI one; without it the profile
  // functions create the file as they always have.
  if (!marked || !closed) DeleteFileW(iniPath.c_str());
  return Creation::Created;
}

// The file's first bytes (up to `count`), or nothing when it cannot be read.
std::optional<std::string> ReadStart(const std::wstring& path, DWORD count) {
  const OpenedFile file = OpenForReading(path);
  if (!file.Open()) return std::nullopt;
  std::string bytes(count, '\0');
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), count, &read, nullptr)) return std::nullopt;
  bytes.resize(read);
  return bytes;
}

// UTF-16LE (FF FE) as the profile functions keep it; also the marks of
// UTF-16BE (FE FF) and UTF-8 (EF BB BF), which Wine's profile functions read
// as Unicode too: such a file is no ANSI text to convert.
bool StartsWithByteOrderMark(const std::string& start) {
  return start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") || start.starts_with("\xEF\xBB\xBF");
}

// The file's text as the profile functions read an ANSI file: the whole of
// it from the ANSI code page. Nothing when the code page refuses it.
std::optional<std::wstring> DecodeAnsi(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (units <= 0) return std::nullopt;
  std::wstring text(static_cast<std::size_t>(units), L'\0');
  if (MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), units) != units) return std::nullopt;
  return text;
}

// The copy's whole text in UTF-16LE, written over it.
bool WriteUtf16File(const std::wstring& path, const std::wstring& text) {
  std::string bytes(Utf16ByteOrderMark, ByteOrderMarkBytes);
  bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  return WriteNewFile(path, bytes);
}

bool ConvertAnsiFileToUtf16(const std::wstring& path) {
  // The profile functions may keep the file's text and its encoding in a
  // cache: the writes after the conversion must read the converted file.
  DropProfileCache(path);
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return false;
  const std::optional<std::wstring> text = DecodeAnsi(*bytes);
  return text && WriteUtf16File(path, *text);
}

}  // namespace

bool SurvivesAnsiCodePage(std::u16string_view text) {
  if (text.empty()) return true;
  // UTF-8 and UTF-7 as the ANSI code page take no flags and tell of no
  // default character; the way back shows what they could not hold.
  const UINT codePage = GetACP();
  const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
  const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* const tellDefault = utf ? nullptr : &usedDefault;
  const wchar_t* const wide = AsWide(text.data());
  const int units = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_ACP, flags, wide, units, nullptr, 0, nullptr, tellDefault);
  if (size <= 0) return false;
  std::string ansi(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, flags, wide, units, ansi.data(), size, nullptr, tellDefault) != size ||
      usedDefault)
    return false;
  const std::optional<std::wstring> back = DecodeAnsi(ansi);
  return back && std::u16string_view(AsUtf16(back->c_str()), back->size()) == text;
}

bool PrepareSettingsFileFor(const std::wstring& iniPath, const std::vector<std::u16string>& strings) {
  switch (CreateUtf16FileUnlessThere(iniPath)) {
    case Creation::Created:
    case Creation::Refused:  // a missing folder, say: the writes tell
      return true;
    case Creation::AlreadyThere:
      break;
  }
  const std::optional<std::string> start = ReadStart(iniPath, 3);
  if (!start || StartsWithByteOrderMark(*start)) return true;
  if (std::all_of(strings.begin(), strings.end(), SurvivesAnsiCodePage)) return true;
  return ConvertAnsiFileToUtf16(iniPath);
}
