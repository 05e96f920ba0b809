#include "settings_dialog/settings_dialog.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>

#include "settings/settings.h"
#include "settings/string_keys.h"

namespace {

constexpr std::int64_t FieldValueCeiling = std::int64_t{1} << 40;
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// A face name as the font functions read it: up to its terminator, at most
// the 32 units of the record. What lies after the terminator means nothing.
std::u16string_view FaceName(const LogFontRecord& font) {
  const std::u16string_view units(font.lfFaceName, std::size(font.lfFaceName));
  return units.substr(0, units.find(u'\0'));
}

bool SameFont(const LogFontRecord& a, const LogFontRecord& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily && FaceName(a) == FaceName(b);
}

}  // namespace

std::optional<std::int64_t> ReadNumberField(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  if (at == text.size() || !IsDigit(text[at])) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at)
    magnitude = std::min(magnitude * 10 + (text[at] - u'0'), FieldValueCeiling);
  return negative ? -magnitude : magnitude;
}

std::int32_t FrameRateFromField(std::u16string_view text) {
  const std::optional<std::int64_t> rate = ReadNumberField(text);
  if (!rate || *rate < 1 || *rate > Int32Max) return 1;
  return static_cast<std::int32_t>(*rate);
}

std::int32_t MarginFromField(std::u16string_view text) {
  const std::optional<std::int64_t> margin = ReadNumberField(text);
  if (!margin) return 0;
  return static_cast<std::int32_t>(std::clamp(*margin, Int32Min, Int32Max));
}

std::int32_t MarginToTakeOver(std::int32_t fieldMargin, std::int32_t storedMargin, std::int32_t limited) {
  return fieldMargin == storedMargin ? storedMargin : limited;
}

std::u16string_view FormatToTakeOver(std::u16string_view fieldText) {
  std::u16string_view kept = fieldText.substr(0, TimeFormatStoredCharacters);
  if (kept.size() == TimeFormatStoredCharacters && IsHighSurrogate(kept.back())) kept.remove_suffix(1);
  return kept;
}

std::u16string SoundFileToTakeOver(std::u16string_view fieldText) {
  return WithoutControlCharacters(fieldText);
}

std::optional<FieldWithoutControls> DropControlCharacters(std::u16string_view text,
                                                          std::size_t selectionStart,
                                                          std::size_t selectionEnd) {
  if (std::none_of(text.begin(), text.end(), IsControlCharacter)) return std::nullopt;
  // A position keeps its place after the characters before it that stay
  // (one past the text counts as its end).
  const auto moved = [text](std::size_t position) {
    const std::u16string_view before = text.substr(0, std::min(position, text.size()));
    return before.size() -
           static_cast<std::size_t>(std::count_if(before.begin(), before.end(), IsControlCharacter));
  };
  return FieldWithoutControls{WithoutControlCharacters(text), moved(selectionStart), moved(selectionEnd)};
}

std::int32_t LimitFontHeight(std::int32_t lfHeight) { return std::max(lfHeight, TallestFontHeight); }

std::int32_t StandardHeightOfPoints(std::int32_t pointSizeTenths) {
  // 96 pixels an inch over 720 tenths of a point, to the nearest pixel with
  // halves away from zero, as MulDiv rounds; in 64 bits, so no size overflows.
  constexpr std::int64_t Pixels = 96, Tenths = 720;
  const std::int64_t product = std::int64_t{pointSizeTenths} * Pixels;
  const std::int64_t pixels =
      product >= 0 ? (product + Tenths / 2) / Tenths : (product - Tenths / 2) / Tenths;
  return static_cast<std::int32_t>(-pixels);
}

LogFontRecord FontToStore(const LogFontRecord& stored, const LogFontRecord& opened,
                          const LogFontRecord& answered, std::int32_t pointSizeTenths) {
  LogFontRecord kept = stored;
  if (!SameFont(opened, answered)) {
    kept = answered;
    kept.lfHeight = pointSizeTenths > 0 ? StandardHeightOfPoints(pointSizeTenths) : stored.lfHeight;
    kept.lfWidth = 0;
  }
  kept.lfHeight = LimitFontHeight(kept.lfHeight);
  return kept;
}
