#pragma once

// The settings record, its keys (one table: each key's field, kind, stored
// size, default, place in the file and check box), its file form, and the
// lock that keeps the render thread's per-frame reads apart from the UI
// thread's writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "base/screen_rect.h"
#include "res/settings_dialog_ids.h"

// The platform's LOGFONTW, byte for byte (92 bytes), so that it is stored and
// handed to the font functions whole.
struct LogFontRecord {
  std::int32_t lfHeight;
  std::int32_t lfWidth;
  std::int32_t lfEscapement;
  std::int32_t lfOrientation;
  std::int32_t lfWeight;
  std::uint8_t lfItalic;
  std::uint8_t lfUnderline;
  std::uint8_t lfStrikeOut;
  std::uint8_t lfCharSet;
  std::uint8_t lfOutPrecision;
  std::uint8_t lfClipPrecision;
  std::uint8_t lfQuality;
  std::uint8_t lfPitchAndFamily;
  char16_t lfFaceName[32];

  bool operator==(const LogFontRecord&) const = default;
};
static_assert(sizeof(LogFontRecord) == 92);

inline constexpr std::size_t TimeFormatUnits = 128;  // terminator included
inline constexpr std::size_t PathUnits = 260;        // MAX_PATH, terminator included
inline constexpr std::uint8_t DefaultCharSet = 1;    // DEFAULT_CHARSET

inline constexpr char16_t DefaultTimeFormat[] = u"%Y年%m月%d日(%W) %h時%f分%s.%N秒";
inline constexpr char16_t DefaultSoundFile[] = u"C:\\WINDOWS\\MEDIA\\TADA.WAV";
// The public NTP service of Internet Multifeed, operator of the JPNAP
// internet exchange; the NTP dialog lists the same name.
inline constexpr char16_t DefaultNtpServer[] = u"ntp.jst.mfeed.ad.jp";
inline constexpr char16_t DefaultFontFace[] = u"ＭＳ ゴシック";
// -MulDiv(10, 96, 72): ten points at a fixed 96 dots per inch.
inline constexpr std::int32_t DefaultFontHeight = -13;

LogFontRecord DefaultLogFont();

// RECT_WIN lives only in the file; left == top == NoStoredPosition means that
// no position has been stored yet.
inline constexpr std::int32_t NoStoredPosition = INT32_MIN;
inline constexpr ScreenRect DefaultWindowRect{NoStoredPosition, NoStoredPosition, 237, 17};

inline constexpr char16_t SettingsSection[] = u"CONFIG";
inline constexpr char16_t RectWinKey[] = u"RECT_WIN";
inline constexpr std::size_t RectWinBytes = 16;
// TIME_FORMAT keeps the first 64 units of its buffer in the file: files
// already stored hold 128-byte records, and a reader at any other size rejects them.
inline constexpr std::size_t TimeFormatStoredBytes = 128;
// The characters of a format that the file keeps, and so the most a format
// may have: a longer one would come back cut at the next start. The buffer's
// unit after them stays a terminator.
inline constexpr std::size_t TimeFormatStoredCharacters = TimeFormatStoredBytes / sizeof(char16_t);
static_assert(TimeFormatStoredCharacters == 64 && TimeFormatStoredCharacters < TimeFormatUnits);

// ---- The keys ---------------------------------------------------------------------

// What a key holds, which gives its field's type and how the file keeps it.
enum class KeyKind {
  Flag,    // std::uint8_t: on when non-zero; the settings dialog stores 1 or 0
  Number,  // std::int32_t
  Colour,  // std::uint32_t, 0x00BBGGRR
  Font,    // LogFontRecord
  Format,  // char16_t[TimeFormatUnits], terminated; the file keeps its first TimeFormatStoredBytes
  Path,    // char16_t[PathUnits], terminated; the file keeps it as a plain string
};

// How the file keeps a key: in the structure form, at a fixed size in bytes
// (struct_form.h), or as a plain string (string_keys.h).
enum class StoredForm { Structure, String };
constexpr StoredForm FormOf(KeyKind kind) {
  return kind == KeyKind::Path ? StoredForm::String : StoredForm::Structure;
}

template <KeyKind>
struct KeyField;
template <>
struct KeyField<KeyKind::Flag> {
  using type = std::uint8_t;
};
template <>
struct KeyField<KeyKind::Number> {
  using type = std::int32_t;
};
template <>
struct KeyField<KeyKind::Colour> {
  using type = std::uint32_t;
};
template <>
struct KeyField<KeyKind::Font> {
  using type = LogFontRecord;
};
template <>
struct KeyField<KeyKind::Format> {
  using type = char16_t[TimeFormatUnits];
};
template <>
struct KeyField<KeyKind::Path> {
  using type = char16_t[PathUnits];
};

// The stored size of a plain-string key, which has none of its own.
inline constexpr std::size_t StoredAsString = 0;
// The check box of a key that the settings dialog shows otherwise, or not at all.
inline constexpr int NoCheckBox = 0;

// Every key of section CONFIG but RECT_WIN (the clock window's rectangle, no
// field of the record), each named once, in the order in which a save writes
// them into a new file, after RECT_WIN. The load reads them in the same
// order, which changes nothing of what it reads. Stored files hold these
// names, kinds, sizes and this order, so no key changes its name, kind, size
// or place. A new key goes at the end: the profile functions add a key that
// a file lacks at the end of its section, so a file stored before then holds
// the keys in the order of a new one.
//
// From this table follow the record's fields (one per key, named by the key),
// their defaults (Settings()), each key's load and save (settings_ini_win.cpp)
// and the settings dialog's check boxes, filled from their keys when it opens
// and taken over on OK (settings_dialog_win.cpp). The dialog's other controls
// have rules of their own, in its own code.
//
// Columns: the key, which names its field; its kind; the bytes the file
// holds of it in the structure form, from the start of its field
// (StoredAsString for a plain string); its default; the settings dialog's
// check box that shows it (NoCheckBox when it has none).
// clang-format off
#define QUENMO_SETTINGS_KEYS(KEY)                                                                \
  KEY(B_HOLD,      Flag,   1,                     1,                 IDC_SETTINGS_HOLD)           \
  KEY(B_FRAME,     Flag,   1,                     1,                 IDC_SETTINGS_FRAME)          \
  KEY(B_TOPMOST,   Flag,   1,                     1,                 IDC_SETTINGS_TOPMOST)        \
  KEY(N_FRAMERATE, Number, 4,                     60,                NoCheckBox)                  \
  KEY(N_SOUND,     Number, 4,                     1,                 IDC_SETTINGS_SOUND)          \
  KEY(N_OFFSET_X,  Number, 4,                     6,                 NoCheckBox)                  \
  KEY(N_OFFSET_Y,  Number, 4,                     4,                 NoCheckBox)                  \
  KEY(BG_COLOR,    Colour, 4,                     0x00000000,        NoCheckBox)                  \
  KEY(TX_COLOR,    Colour, 4,                     0x0000FF00,        NoCheckBox)                  \
  KEY(LOGFONT,     Font,   sizeof(LogFontRecord), DefaultLogFont(),  NoCheckBox)                  \
  KEY(TIME_FORMAT, Format, TimeFormatStoredBytes, DefaultTimeFormat, NoCheckBox)                  \
  KEY(NTP_SERVER,  Path,   StoredAsString,        DefaultNtpServer,  NoCheckBox)                  \
  KEY(SOUND_FILE,  Path,   StoredAsString,        DefaultSoundFile,  NoCheckBox)
// clang-format on
//
// B_HOLD       keep the window inside the desktop
// B_FRAME      draw an edge around the text
// B_TOPMOST    keep the window above others
// N_FRAMERATE  target frames per second, at least 1
// N_SOUND      hourly chime on (non-zero) or off
// N_OFFSET_X   whole horizontal margin in pixels, in 96-DPI units
// N_OFFSET_Y   whole vertical margin in pixels, in 96-DPI units
// BG_COLOR     the background's colour
// TX_COLOR     the text's colour
// LOGFONT      the clock's font, its height in 96-DPI units
// TIME_FORMAT  the clock text's format (render/clock_format.h)
// NTP_SERVER   the host that the NTP dialog asks
// SOUND_FILE   the WAV file of the hourly chime

// The record: one field per key, named by the key.
struct Settings {
#define QUENMO_SETTINGS_FIELD(name, kind, bytes, value, checkBox) KeyField<KeyKind::kind>::type name{};
  QUENMO_SETTINGS_KEYS(QUENMO_SETTINGS_FIELD)
#undef QUENMO_SETTINGS_FIELD

  Settings();  // every key at its default
  bool operator==(const Settings&) const = default;
};

// A key's row of the table, for the code that goes through the keys in turn.
struct SettingsKey {
  const char16_t* name;
  KeyKind kind;
  std::size_t offset;       // of its field in Settings
  std::size_t storedBytes;  // in the structure form; StoredAsString for a plain string
  int checkBox;             // the settings dialog's check box, or NoCheckBox
};

inline constexpr SettingsKey SettingsKeys[] = {
#define QUENMO_SETTINGS_KEY(name, kind, bytes, value, checkBox) \
  SettingsKey{u## #name, KeyKind::kind, offsetof(Settings, name), bytes, checkBox},
    QUENMO_SETTINGS_KEYS(QUENMO_SETTINGS_KEY)
#undef QUENMO_SETTINGS_KEY
};

// A structure-form key holds at most its whole field; a plain string has no size.
#define QUENMO_SETTINGS_SIZE_FITS(name, kind, bytes, value, checkBox)                 \
  static_assert(FormOf(KeyKind::kind) == StoredForm::Structure                        \
                    ? (bytes) > 0 && (bytes) <= sizeof(KeyField<KeyKind::kind>::type) \
                    : (bytes) == StoredAsString,                                      \
                #name " is stored at a size that its field does not have");
QUENMO_SETTINGS_KEYS(QUENMO_SETTINGS_SIZE_FITS)
#undef QUENMO_SETTINGS_SIZE_FITS

constexpr bool HasCheckBox(const SettingsKey& key) { return key.checkBox != NoCheckBox; }

// The keys that the settings dialog shows as check boxes, in the table's order.
inline constexpr std::size_t CheckBoxCount = [] {
  std::size_t count = 0;
  for (const SettingsKey& key : SettingsKeys)
    if (HasCheckBox(key)) ++count;
  return count;
}();
inline constexpr std::array<SettingsKey, CheckBoxCount> CheckBoxKeys = [] {
  std::array<SettingsKey, CheckBoxCount> keys{};
  std::size_t at = 0;
  for (const SettingsKey& key : SettingsKeys)
    if (HasCheckBox(key)) keys[at++] = key;
  return keys;
}();
// A check box shows a flag or a number, on when it is non-zero.
static_assert([] {
  for (const SettingsKey& key : CheckBoxKeys)
    if (key.kind != KeyKind::Flag && key.kind != KeyKind::Number) return false;
  return true;
}());

// The bytes that the file holds of a structure-form key: the first
// storedBytes of its field.
std::span<std::uint8_t> StoredBytes(Settings& settings, const SettingsKey& key);
std::span<const std::uint8_t> StoredBytes(const Settings& settings, const SettingsKey& key);

// The field of a plain-string key.
using PathField = char16_t[PathUnits];
PathField& StringField(Settings& settings, const SettingsKey& key);
const PathField& StringField(const Settings& settings, const SettingsKey& key);

// A check-box key: on when its field is non-zero; set, it holds 1 or 0.
bool IsOn(const Settings& settings, const SettingsKey& key);
void SetOn(Settings& settings, const SettingsKey& key, bool on);

// Brings a freshly read record into the ranges the program relies on: a frame
// rate below 1 becomes 1, and the text buffers and the font's face name (at
// most 31 characters) end in a terminator.
void NormalizeLoadedSettings(Settings& settings);

// The INI path: the module path with its last three characters replaced by
// "ini". Nothing when the module path is shorter than three characters: the
// program then runs on its defaults and saves nothing.
std::optional<std::u16string> IniPathFromModulePath(const std::u16string& modulePath);

// The settings shared by the UI thread (the only writer) and the render
// thread. The render thread copies the whole record under the lock at the
// start of each frame, so no frame sees a half-written value, and a frame that
// starts after a change sees all of it. The record is about 1.4 KB of plain
// data; the copy allocates nothing.
class SharedSettings {
 public:
  void CopyTo(Settings& out) const;
  Settings Copy() const;
  // Returns read(const Settings&) under the lock: one field without a copy
  // of the whole record.
  template <class Reader>
  auto Read(Reader&& read) const {
    std::lock_guard<std::mutex> guard(lock_);
    return read(static_cast<const Settings&>(value_));
  }
  // Runs change(Settings&) under the lock.
  template <class Change>
  void Update(Change&& change) {
    std::lock_guard<std::mutex> guard(lock_);
    change(value_);
  }
  void Replace(const Settings& value);

 private:
  mutable std::mutex lock_;
  Settings value_;
};
