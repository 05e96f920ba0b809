#pragma once

// The settings record, its defaults and its file form, and the lock that keeps
// the render thread's per-frame reads apart from the UI thread's writes.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "base/screen_rect.h"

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

// One field per INI key, named by the key.
struct Settings {
  std::uint8_t B_HOLD = 1;              // keep the window inside the desktop
  std::uint8_t B_FRAME = 1;             // draw an edge around the text
  std::uint8_t B_TOPMOST = 1;           // keep the window above others
  std::int32_t N_FRAMERATE = 60;        // target frames per second, at least 1
  std::int32_t N_SOUND = 1;             // hourly chime on (non-zero) or off
  std::int32_t N_OFFSET_X = 6;          // whole horizontal margin in pixels
  std::int32_t N_OFFSET_Y = 4;          // whole vertical margin in pixels
  std::uint32_t BG_COLOR = 0x00000000;  // 0x00BBGGRR
  std::uint32_t TX_COLOR = 0x0000FF00;
  char16_t TIME_FORMAT[TimeFormatUnits] = {};
  char16_t SOUND_FILE[PathUnits] = {};
  char16_t NTP_SERVER[PathUnits] = {};
  LogFontRecord LOGFONT = {};

  Settings();  // every key at its default
  bool operator==(const Settings&) const = default;
};

LogFontRecord DefaultLogFont();

// RECT_WIN lives only in the file; left == top == NoStoredPosition means that
// no position has been stored yet.
inline constexpr std::int32_t NoStoredPosition = INT32_MIN;
inline constexpr ScreenRect DefaultWindowRect{NoStoredPosition, NoStoredPosition, 237, 17};

// A structure-form key: its name, where its bytes lie in Settings and how many
// of them the file holds. The reader accepts a value only at exactly this size.
struct StructKey {
  const char16_t* name;
  std::size_t offset;
  std::size_t bytes;
};
inline constexpr char16_t SettingsSection[] = u"CONFIG";
inline constexpr char16_t RectWinKey[] = u"RECT_WIN";
inline constexpr std::size_t RectWinBytes = 16;
inline constexpr char16_t SoundFileKey[] = u"SOUND_FILE";
inline constexpr char16_t NtpServerKey[] = u"NTP_SERVER";
// TIME_FORMAT keeps the first 64 units of its buffer in the file: files
// already stored hold 128-byte records, and a reader at any other size rejects them.
inline constexpr std::size_t TimeFormatStoredBytes = 128;
// The characters of a format that the file keeps, and so the most a format
// may have: a longer one would come back cut at the next start. The buffer's
// unit after them stays a terminator.
inline constexpr std::size_t TimeFormatStoredCharacters = TimeFormatStoredBytes / sizeof(char16_t);
static_assert(TimeFormatStoredCharacters == 64 && TimeFormatStoredCharacters < TimeFormatUnits);

// Read at load, in this order (LOGFONT and RECT_WIN follow separately).
extern const StructKey LoadedStructKeys[10];
// Written at save, in this order (after RECT_WIN).
extern const StructKey SavedStructKeys[11];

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
