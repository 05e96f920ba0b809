#include "settings/settings.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <string>

namespace {

template <std::size_t N>
void CopyText(char16_t (&target)[N], const char16_t* text) {
  std::size_t i = 0;
  for (; i + 1 < N && text[i] != u'\0'; ++i) target[i] = text[i];
  std::fill(target + i, target + N, u'\0');
}

template <std::size_t N>
void TerminateLastUnit(char16_t (&text)[N]) {
  text[N - 1] = u'\0';
}

// A default of the table's column: a number, the font record, or a text.
template <class Field>
void SetToDefault(Field& field, long long value) {
  field = static_cast<Field>(value);
}

void SetToDefault(LogFontRecord& field, const LogFontRecord& value) { field = value; }

template <std::size_t N>
void SetToDefault(char16_t (&field)[N], const char16_t* text) {
  CopyText(field, text);
}

// The field of a key, as the type its kind gives it.
template <KeyKind Kind>
typename KeyField<Kind>::type& FieldOf(Settings& settings, const SettingsKey& key) {
  return *reinterpret_cast<typename KeyField<Kind>::type*>(reinterpret_cast<std::uint8_t*>(&settings) +
                                                           key.offset);
}

template <KeyKind Kind>
const typename KeyField<Kind>::type& FieldOf(const Settings& settings, const SettingsKey& key) {
  return *reinterpret_cast<const typename KeyField<Kind>::type*>(
      reinterpret_cast<const std::uint8_t*>(&settings) + key.offset);
}

}  // namespace

LogFontRecord DefaultLogFont() {
  LogFontRecord font{};
  font.lfHeight = DefaultFontHeight;
  font.lfCharSet = DefaultCharSet;
  CopyText(font.lfFaceName, DefaultFontFace);
  return font;
}

// A format read from the file overwrites only the units the file keeps; the
// default's own units end before them, so nothing of it is left behind the
// stored text.
static_assert(std::char_traits<char16_t>::length(DefaultTimeFormat) < TimeFormatStoredCharacters);

Settings::Settings() {
#define QUENMO_SET_DEFAULT(name, kind, bytes, value, checkBox) SetToDefault(name, value);
  QUENMO_SETTINGS_KEYS(QUENMO_SET_DEFAULT);
#undef QUENMO_SET_DEFAULT
}

std::span<std::uint8_t> StoredBytes(Settings& settings, const SettingsKey& key) {
  return {reinterpret_cast<std::uint8_t*>(&settings) + key.offset, key.storedBytes};
}

std::span<const std::uint8_t> StoredBytes(const Settings& settings, const SettingsKey& key) {
  return {reinterpret_cast<const std::uint8_t*>(&settings) + key.offset, key.storedBytes};
}

PathField& StringField(Settings& settings, const SettingsKey& key) {
  assert(key.kind == KeyKind::Path);
  return FieldOf<KeyKind::Path>(settings, key);
}

const PathField& StringField(const Settings& settings, const SettingsKey& key) {
  assert(key.kind == KeyKind::Path);
  return FieldOf<KeyKind::Path>(settings, key);
}

bool IsOn(const Settings& settings, const SettingsKey& key) {
  assert(key.kind == KeyKind::Flag || key.kind == KeyKind::Number);
  return key.kind == KeyKind::Flag ? FieldOf<KeyKind::Flag>(settings, key) != 0
                                   : FieldOf<KeyKind::Number>(settings, key) != 0;
}

void SetOn(Settings& settings, const SettingsKey& key, bool on) {
  assert(key.kind == KeyKind::Flag || key.kind == KeyKind::Number);
  if (key.kind == KeyKind::Flag)
    FieldOf<KeyKind::Flag>(settings, key) = on ? 1 : 0;
  else
    FieldOf<KeyKind::Number>(settings, key) = on ? 1 : 0;
}

void NormalizeLoadedSettings(Settings& settings) {
  settings.N_FRAMERATE = std::max(settings.N_FRAMERATE, 1);
  for (const SettingsKey& key : SettingsKeys) {
    switch (key.kind) {
      case KeyKind::Format:
        TerminateLastUnit(FieldOf<KeyKind::Format>(settings, key));
        break;
      case KeyKind::Path:
        TerminateLastUnit(FieldOf<KeyKind::Path>(settings, key));
        break;
      case KeyKind::Font:
        TerminateLastUnit(FieldOf<KeyKind::Font>(settings, key).lfFaceName);
        break;
      case KeyKind::Flag:
      case KeyKind::Number:
      case KeyKind::Colour:
        break;
    }
  }
}

std::optional<std::u16string> IniPathFromModulePath(const std::u16string& modulePath) {
  if (modulePath.size() < 3) return std::nullopt;
  return modulePath.substr(0, modulePath.size() - 3) + u"ini";
}

void SharedSettings::CopyTo(Settings& out) const {
  std::lock_guard<std::mutex> guard(lock_);
  out = value_;
}

Settings SharedSettings::Copy() const {
  std::lock_guard<std::mutex> guard(lock_);
  return value_;
}

void SharedSettings::Replace(const Settings& value) {
  std::lock_guard<std::mutex> guard(lock_);
  value_ = value;
}
