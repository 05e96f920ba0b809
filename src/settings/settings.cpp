#include "settings/settings.h"

#include <algorithm>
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

#define QUENMO_KEY(field, bytes) \
  StructKey { u## #field, offsetof(Settings, field), bytes }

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
  CopyText(TIME_FORMAT, DefaultTimeFormat);
  CopyText(SOUND_FILE, DefaultSoundFile);
  CopyText(NTP_SERVER, DefaultNtpServer);
  LOGFONT = DefaultLogFont();
}

const StructKey LoadedStructKeys[10] = {
    QUENMO_KEY(B_HOLD, 1),     QUENMO_KEY(B_FRAME, 1),
    QUENMO_KEY(B_TOPMOST, 1),  QUENMO_KEY(N_FRAMERATE, 4),
    QUENMO_KEY(N_SOUND, 4),    QUENMO_KEY(N_OFFSET_X, 4),
    QUENMO_KEY(N_OFFSET_Y, 4), QUENMO_KEY(BG_COLOR, 4),
    QUENMO_KEY(TX_COLOR, 4),   QUENMO_KEY(TIME_FORMAT, TimeFormatStoredBytes),
};

const StructKey SavedStructKeys[11] = {
    QUENMO_KEY(B_HOLD, 1),
    QUENMO_KEY(B_FRAME, 1),
    QUENMO_KEY(B_TOPMOST, 1),
    QUENMO_KEY(N_FRAMERATE, 4),
    QUENMO_KEY(N_SOUND, 4),
    QUENMO_KEY(N_OFFSET_X, 4),
    QUENMO_KEY(N_OFFSET_Y, 4),
    QUENMO_KEY(BG_COLOR, 4),
    QUENMO_KEY(TX_COLOR, 4),
    QUENMO_KEY(LOGFONT, sizeof(LogFontRecord)),
    QUENMO_KEY(TIME_FORMAT, TimeFormatStoredBytes),
};

void NormalizeLoadedSettings(Settings& settings) {
  settings.N_FRAMERATE = std::max(settings.N_FRAMERATE, 1);
  TerminateLastUnit(settings.TIME_FORMAT);
  TerminateLastUnit(settings.SOUND_FILE);
  TerminateLastUnit(settings.NTP_SERVER);
  TerminateLastUnit(settings.LOGFONT.lfFaceName);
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
