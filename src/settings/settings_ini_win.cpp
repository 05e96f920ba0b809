#include "settings/settings_ini_win.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/late_bound_win.h"
#include "res/user_texts_win.h"
#include "settings/settings.h"
#include "settings/settings_file_encoding_win.h"
#include "settings/settings_file_io_win.h"
#include "settings/shared_settings_win.h"
#include "settings/string_keys.h"
#include "settings/struct_form.h"

namespace {

const wchar_t* const Section = AsWide(SettingsSection);
static_assert(sizeof(RECT) == RectWinBytes);

constexpr std::size_t LongestStructBytes = [] {
  std::size_t longest = RectWinBytes;
  for (const SettingsKey& key : SettingsKeys) longest = std::max(longest, key.storedBytes);
  return longest;
}();

// Reads the key's text and decodes it here (DecodeStructForm) rather than
// with GetPrivateProfileStructW: a value is taken only when it holds exactly
// this many bytes with a matching checksum, and anything else leaves the field
// as it was. Wine's reader (8.0) decodes a value with a wrong checksum, or
// with characters that are no hex digits, into the field before it reports
// the failure; it
// also accepts a longer value when the two digits after the bytes asked for
// happen to equal their checksum (as they do for a value of zeros), and it
// writes a shorter value's first byte before it gives up.
void ReadStruct(const std::wstring& iniPath, const char16_t* key, std::span<std::uint8_t> field) {
  // Room for one unit more than the right length, so a longer value shows.
  wchar_t text[StructFormLength(LongestStructBytes) + 2] = {};
  const DWORD length =
      GetPrivateProfileStringW(Section, AsWide(key), L"", text,
                               static_cast<DWORD>(StructFormLength(field.size()) + 2), iniPath.c_str());
  DecodeStructForm(std::u16string_view(AsUtf16(text), length), field);
}

// A key present with an empty value gives an empty string; a missing one
// leaves the field as it was, the default. The buffer has room for the
// quotes around the longest string (see StringKeyReadUnits); the field keeps
// at most PathUnits - 1 units of it.
void ReadStringKey(const std::wstring& iniPath, const char16_t* key, PathField& field) {
  wchar_t text[StringKeyReadUnits] = {};
  const DWORD length = GetPrivateProfileStringW(Section, AsWide(key), AsWide(field), text,
                                                static_cast<DWORD>(StringKeyReadUnits), iniPath.c_str());
  KeepReadString(std::u16string_view(AsUtf16(text), length), field);
}

// Starts from the defaults; each key the file holds in usable form
// overwrites its field. NormalizeLoadedSettings then raises a frame rate
// below 1 and terminates the texts.
Settings ReadSettingsFile(const std::wstring& iniPath) {
  Settings loaded;
  for (const SettingsKey& key : SettingsKeys) {
    if (FormOf(key.kind) == StoredForm::Structure)
      ReadStruct(iniPath, key.name, StoredBytes(loaded, key));
    else
      ReadStringKey(iniPath, key.name, StringField(loaded, key));
  }
  return loaded;
}

RECT ReadStoredWindowRect(const std::optional<std::wstring>& iniPath) {
  RECT rect{DefaultWindowRect.left, DefaultWindowRect.top, DefaultWindowRect.right, DefaultWindowRect.bottom};
  if (iniPath) ReadStruct(*iniPath, RectWinKey, {reinterpret_cast<std::uint8_t*>(&rect), RectWinBytes});
  return rect;
}

// Every write is attempted, whether or not an earlier one failed; the result
// says whether the platform took all of them.
class IniWriter {
 public:
  explicit IniWriter(const std::wstring& iniPath) : path_(iniPath) {}

  void Struct(const char16_t* key, std::span<const std::uint8_t> bytes) {
    Note(WritePrivateProfileStructW(Section, AsWide(key), const_cast<std::uint8_t*>(bytes.data()),
                                    static_cast<UINT>(bytes.size()), path_.c_str()));
  }
  void String(const char16_t* key, const std::u16string& value) {
    Note(WritePrivateProfileStringW(Section, AsWide(key), AsWide(value.c_str()), path_.c_str()));
  }
  // A value that the file cannot take as it is: not written, so the file
  // keeps the one stored before rather than a look-alike, and the save counts
  // as refused.
  void Refused() { allWritten_ = false; }
  bool AllWritten() const { return allWritten_; }

 private:
  void Note(BOOL written) {
    if (!written) allWritten_ = false;
  }

  const std::wstring& path_;
  bool allWritten_ = true;
};

// The text of a string field up to its terminator.
template <std::size_t N>
std::u16string_view TextOf(const char16_t (&field)[N]) {
  return std::u16string_view(field, static_cast<std::size_t>(std::find(field, field + N, u'\0') - field));
}

// The values that the plain-string keys are written with, in the table's order.
std::vector<std::u16string> StringKeyValues(const Settings& snapshot) {
  std::vector<std::u16string> values;
  for (const SettingsKey& key : SettingsKeys)
    if (FormOf(key.kind) == StoredForm::String)
      values.push_back(StringKeyValue(TextOf(StringField(snapshot, key))));
  return values;
}

// Writes every key into the file at path (the save's copy): RECT_WIN, then
// the table's keys in its order.
bool WriteSettingsKeys(const std::wstring& path, HWND window, const Settings& snapshot) {
  // Before the first write: a new file is made a UTF-16 one, an ANSI file
  // that cannot hold the strings is converted.
  const bool fileKeepsStrings = PrepareSettingsFileFor(path, StringKeyValues(snapshot));
  IniWriter writer(path);
  // A minimised or maximised window's rectangle is not where the user put it;
  // the file keeps the rectangle stored before.
  if (!IsZoomed(window) && !IsIconic(window)) {
    RECT rect{};
    GetWindowRect(window, &rect);
    writer.Struct(RectWinKey, {reinterpret_cast<const std::uint8_t*>(&rect), RectWinBytes});
  }
  for (const SettingsKey& key : SettingsKeys) {
    if (FormOf(key.kind) == StoredForm::Structure) {
      writer.Struct(key.name, StoredBytes(snapshot, key));
      continue;
    }
    const std::u16string value = StringKeyValue(TextOf(StringField(snapshot, key)));
    if (fileKeepsStrings || SurvivesAnsiCodePage(value))
      writer.String(key.name, value);
    else
      writer.Refused();
  }
  return writer.AllWritten();
}

// The profile functions rewrite the file they are given in place, at every
// key: a process ended in the middle (a kill, the end of the session, a
// power cut) would leave it empty or half old, half new. So they write a
// copy, which then takes the file's place in one step; a save that goes
// wrong anywhere leaves the file as it was.
bool WriteSettingsFile(const std::wstring& iniPath, HWND window, const Settings& snapshot) {
  SettingsFileCopy copy(iniPath);
  return copy.Open() && WriteSettingsKeys(copy.path(), window, snapshot) && copy.Commit();
}

// UI thread only. A refused save is told once per run: saves come after every
// confirmed settings dialog and at exit, and the cause (a read-only folder, a
// full disk) rarely goes away by itself, so one box says all there is to say;
// a box at each save would only nag. The flag is set before the box opens, so
// a save started from inside the box's message loop (the window closing) does
// not open a second one.
bool saveFailureTold = false;

void TellSaveFailedOnce(HWND owner, const std::wstring& iniPath) {
  if (saveFailureTold) return;
  saveFailureTold = true;
  const std::wstring text = std::wstring(UserTextW(TextId::SettingsNotSaved)) + iniPath;
  StartCommonControls();
  MessageBoxW(owner, text.c_str(), UserTextW(TextId::AppTitle), MB_OK);
}

}  // namespace

std::optional<std::wstring> SettingsFilePath() {
  wchar_t modulePath[PathUnits] = {};
  // A path longer than the buffer arrives cut; the INI path is formed from the cut text.
  GetModuleFileNameW(nullptr, modulePath, static_cast<DWORD>(PathUnits));
  modulePath[PathUnits - 1] = L'\0';
  const std::optional<std::u16string> iniPath = IniPathFromModulePath(AsUtf16(modulePath));
  if (!iniPath) return std::nullopt;
  return std::wstring(AsWide(iniPath->c_str()), iniPath->size());
}

// Without a path (a module path shorter than three characters: it could not
// be obtained) there is no file of ours: the clock runs on its defaults,
// placed as if no file existed, and SaveSettingsTo writes nothing. Guessing a
// name instead would let the profile functions put a bare name into the
// Windows folder.
StoredSettings ReadSettingsFrom(const std::optional<std::wstring>& iniPath) {
  StoredSettings stored{iniPath ? ReadSettingsFile(*iniPath) : Settings{}, ReadStoredWindowRect(iniPath)};
  // The margins stay as stored, even one too large for this desktop (saved on
  // a larger one, or edited by hand): every fit of the window holds the
  // margin in effect to the desktop of the moment, and the file keeps what
  // the user chose for the next desktop.
  NormalizeLoadedSettings(stored.settings);
  return stored;
}

void SaveSettingsTo(const std::optional<std::wstring>& iniPath, HWND window, SaveFailure onFailure) {
  if (!iniPath) return;
  // One snapshot, so the file never mixes values from before and after a change.
  const Settings snapshot = sharedSettings.Copy();
  if (!WriteSettingsFile(*iniPath, window, snapshot) && onFailure == SaveFailure::Tell)
    TellSaveFailedOnce(window, *iniPath);
}

StoredSettings ReadSettings() {
  const std::optional<std::wstring> iniPath = SettingsFilePath();
  // What a save cut short left beside the file is of no use to anyone.
  if (iniPath) RemoveLeftoverSettingsCopy(*iniPath);
  return ReadSettingsFrom(iniPath);
}

void SaveSettings(HWND clock) { SaveSettingsTo(SettingsFilePath(), clock, SaveFailure::Tell); }

void SaveSettingsAtSessionEnd(HWND clock) { SaveSettingsTo(SettingsFilePath(), clock, SaveFailure::Ignore); }
