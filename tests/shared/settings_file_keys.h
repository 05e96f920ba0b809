#pragma once

// The keys of the settings file as the tests know them, written down here
// from the file's form, apart from the program's own table of keys
// (settings/settings.h), which the tests hold against this one. It is the
// tests' only list of the keys: every key of section CONFIG, in the order in
// which a save writes it into a new file, with its form (the structure form
// at its number of bytes, or a plain string), its value at the defaults and
// a value away from the default, both as the file holds them, the field of
// the record that holds it (RECT_WIN, the clock window's rectangle, has
// none) and the settings dialog's check box that shows it.
//
// Portable: no Windows headers, so every layer of the tests can include it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/settings.h"
#include "text_fields.h"

using KeyBytes = std::vector<std::uint8_t>;

// Where a key's field lies in the record.
struct RecordField {
  std::size_t offset;
  std::size_t bytes;  // the whole field, of which the file may hold less
};
#define QUENMO_RECORD_FIELD(field) \
  RecordField { offsetof(Settings, field), sizeof(Settings::field) }

struct FileKey {
  std::u16string name;
  bool plainString;  // a plain string; otherwise the structure form at storedBytes
  std::size_t storedBytes;
  // The default and a value away from it: the bytes of the structure form
  // (storedBytes of them), or the text of a plain string.
  KeyBytes defaultBytes{}, otherBytes{};
  std::u16string defaultText{}, otherText{};
  std::optional<RecordField> field;  // none for RECT_WIN
  int checkBox;                      // the settings dialog's control id; 0 when none shows the key

  bool IsStructure() const { return !plainString; }
};

namespace settings_file_keys {

template <class T>
KeyBytes BytesOf(const T& value) {
  KeyBytes bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

inline KeyBytes Byte(std::uint8_t value) { return {value}; }
inline KeyBytes Int32(std::int32_t value) { return BytesOf(value); }
inline KeyBytes UInt32(std::uint32_t value) { return BytesOf(value); }

inline KeyBytes Int32s(std::initializer_list<std::int32_t> values) {
  KeyBytes bytes;
  for (const std::int32_t value : values) {
    const KeyBytes one = Int32(value);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

// The text's UTF-16 units, each little-endian, then zero units up to units.
inline KeyBytes Units(std::u16string_view text, std::size_t units) {
  KeyBytes bytes(2 * units, 0);
  for (std::size_t i = 0; i < text.size() && i < units; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
  }
  return bytes;
}

// The platform's LOGFONTW as the file holds it (92 bytes): five 32-bit
// numbers (height, width, escapement, orientation, weight), eight single
// bytes (italic, underline, strike-out, character set, output precision,
// clip precision, quality, pitch and family), then the face name in 32
// UTF-16 units. Width, escapement, orientation, underline, strike-out and the
// two precisions are 0 in every font here.
inline KeyBytes LogFont(std::int32_t height, std::int32_t weight, std::uint8_t italic, std::uint8_t charSet,
                        std::uint8_t quality, std::uint8_t pitchAndFamily, std::u16string_view face) {
  KeyBytes bytes = Int32s({height, 0, 0, 0, weight});
  for (const std::uint8_t byte : {italic, std::uint8_t{0}, std::uint8_t{0}, charSet, std::uint8_t{0},
                                  std::uint8_t{0}, quality, pitchAndFamily})
    bytes.push_back(byte);
  const KeyBytes faceUnits = Units(face, 32);
  bytes.insert(bytes.end(), faceUnits.begin(), faceUnits.end());
  return bytes;
}

inline FileKey Structure(std::u16string name, std::optional<RecordField> field, KeyBytes defaultBytes,
                         KeyBytes otherBytes, int checkBox = 0) {
  const std::size_t stored = defaultBytes.size();
  return FileKey{.name = std::move(name),
                 .plainString = false,
                 .storedBytes = stored,
                 .defaultBytes = std::move(defaultBytes),
                 .otherBytes = std::move(otherBytes),
                 .field = field,
                 .checkBox = checkBox};
}

inline FileKey PlainString(std::u16string name, RecordField field, std::u16string defaultText,
                           std::u16string otherText) {
  return FileKey{.name = std::move(name),
                 .plainString = true,
                 .storedBytes = 0,
                 .defaultText = std::move(defaultText),
                 .otherText = std::move(otherText),
                 .field = field,
                 .checkBox = 0};
}

}  // namespace settings_file_keys

// Every key, in the order in which a save writes it into a new file.
inline const std::vector<FileKey>& FileKeys() {
  using namespace settings_file_keys;
  static const std::vector<FileKey> keys = {
      Structure(u"RECT_WIN", std::nullopt, Int32s({INT32_MIN, INT32_MIN, 237, 17}), {}),
      Structure(u"B_HOLD", QUENMO_RECORD_FIELD(B_HOLD), Byte(1), Byte(0), 1020),
      Structure(u"B_FRAME", QUENMO_RECORD_FIELD(B_FRAME), Byte(1), Byte(0), 1019),
      Structure(u"B_TOPMOST", QUENMO_RECORD_FIELD(B_TOPMOST), Byte(1), Byte(0), 1014),
      Structure(u"N_FRAMERATE", QUENMO_RECORD_FIELD(N_FRAMERATE), Int32(60), Int32(30)),
      Structure(u"N_SOUND", QUENMO_RECORD_FIELD(N_SOUND), Int32(1), Int32(0), 1026),
      Structure(u"N_OFFSET_X", QUENMO_RECORD_FIELD(N_OFFSET_X), Int32(6), Int32(10)),
      Structure(u"N_OFFSET_Y", QUENMO_RECORD_FIELD(N_OFFSET_Y), Int32(4), Int32(8)),
      Structure(u"BG_COLOR", QUENMO_RECORD_FIELD(BG_COLOR), UInt32(0x00000000), UInt32(0x00112233)),
      Structure(u"TX_COLOR", QUENMO_RECORD_FIELD(TX_COLOR), UInt32(0x0000FF00), UInt32(0x00FFFFFF)),
      // Ten points at 96 DPI, DEFAULT_CHARSET; away from it, SHIFTJIS_CHARSET,
      // bold and italic, CLEARTYPE_QUALITY, FIXED_PITCH | FF_MODERN.
      Structure(u"LOGFONT", QUENMO_RECORD_FIELD(LOGFONT), LogFont(-13, 0, 0, 1, 0, 0, u"ＭＳ ゴシック"),
                LogFont(-20, 700, 1, 128, 5, 49, u"ＭＳ 明朝")),
      // The first 64 units of the format.
      Structure(u"TIME_FORMAT", QUENMO_RECORD_FIELD(TIME_FORMAT),
                Units(u"%Y年%m月%d日(%W) %h時%f分%s.%N秒", 64), Units(u"%h時%f分", 64)),
      PlainString(u"NTP_SERVER", QUENMO_RECORD_FIELD(NTP_SERVER), u"ntp.jst.mfeed.ad.jp", u"ntp.example.net"),
      PlainString(u"SOUND_FILE", QUENMO_RECORD_FIELD(SOUND_FILE), u"C:\\WINDOWS\\MEDIA\\TADA.WAV",
                  u"D:\\Sounds\\bell.wav"),
  };
  return keys;
}

// The key of that name; a name that is none stops the test program.
inline const FileKey& FileKeyNamed(std::u16string_view name) {
  for (const FileKey& key : FileKeys())
    if (key.name == name) return key;
  std::abort();
}

// The keys held in fields of the record (all but RECT_WIN).
inline const std::vector<FileKey>& RecordKeys() {
  static const std::vector<FileKey> keys = [] {
    std::vector<FileKey> held;
    for (const FileKey& key : FileKeys())
      if (key.field) held.push_back(key);
    return held;
  }();
  return keys;
}

// The whole field of a key of the record.
inline std::span<std::uint8_t> FieldBytes(Settings& settings, const FileKey& key) {
  return {reinterpret_cast<std::uint8_t*>(&settings) + key.field->offset, key.field->bytes};
}
inline std::span<const std::uint8_t> FieldBytes(const Settings& settings, const FileKey& key) {
  return {reinterpret_cast<const std::uint8_t*>(&settings) + key.field->offset, key.field->bytes};
}

// What the file holds of a structure-form key's field: its first storedBytes.
inline std::span<std::uint8_t> StoredBytesOf(Settings& settings, const FileKey& key) {
  return FieldBytes(settings, key).first(key.storedBytes);
}
inline std::span<const std::uint8_t> StoredBytesOf(const Settings& settings, const FileKey& key) {
  return FieldBytes(settings, key).first(key.storedBytes);
}

// A plain string's field.
inline char16_t (&TextFieldOf(Settings& settings, const FileKey& key))[PathUnits] {
  return *reinterpret_cast<char16_t(*)[PathUnits]>(FieldBytes(settings, key).data());
}
inline const char16_t (&TextFieldOf(const Settings& settings, const FileKey& key))[PathUnits] {
  return *reinterpret_cast<const char16_t(*)[PathUnits]>(FieldBytes(settings, key).data());
}

// Every field of the record set wholly from the file's values: the bytes of
// the structure form with the rest of the field (TIME_FORMAT's last 64
// units) zero, a plain string with the rest of its field zero.
inline Settings RecordOfFileValues(bool defaults) {
  Settings record;
  for (const FileKey& key : RecordKeys()) {
    if (key.plainString) {
      SetText(TextFieldOf(record, key), defaults ? key.defaultText : key.otherText);
      continue;
    }
    const std::span<std::uint8_t> field = FieldBytes(record, key);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    const KeyBytes& value = defaults ? key.defaultBytes : key.otherBytes;
    std::copy(value.begin(), value.end(), field.begin());
  }
  return record;
}

// The record of every key at its default, as the file's values say.
inline Settings DefaultsByTheFile() { return RecordOfFileValues(true); }

// A record with every key away from its default.
inline Settings RecordAwayFromTheDefaults() { return RecordOfFileValues(false); }

// The names of the keys whose fields differ between the two records, in the
// file's order.
inline std::vector<std::u16string> KeysThatDiffer(const Settings& a, const Settings& b) {
  std::vector<std::u16string> names;
  for (const FileKey& key : RecordKeys()) {
    const std::span<const std::uint8_t> x = FieldBytes(a, key), y = FieldBytes(b, key);
    if (!std::equal(x.begin(), x.end(), y.begin())) names.push_back(key.name);
  }
  return names;
}

// The names joined for a message ("B_HOLD, LOGFONT"), ASCII as every key's.
inline std::string KeyList(const std::vector<std::u16string>& names) {
  std::string list;
  for (const std::u16string& name : names) {
    if (!list.empty()) list += ", ";
    for (const char16_t unit : name) list += static_cast<char>(unit);
  }
  return list;
}
