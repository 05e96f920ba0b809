#include "settings/string_keys.h"

#include <algorithm>
#include <iterator>

namespace {

bool IsQuote(char16_t unit) { return unit == u'"' || unit == u'\''; }

// Of the blanks that the profile functions drop at a value's ends, only the
// space is no control character.
bool WouldLoseItsEnds(std::u16string_view text) {
  if (text.empty()) return false;
  const auto dropped = [](char16_t unit) {
    return unit == u' ' || IsQuote(unit);
  };
  return dropped(text.front()) || dropped(text.back());
}

}  // namespace

bool IsControlCharacter(char16_t unit) { return unit <= 0x1F || (unit >= 0x7F && unit <= 0x9F); }

std::u16string WithoutControlCharacters(std::u16string_view text) {
  std::u16string kept;
  kept.reserve(text.size());
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept), [](char16_t unit) {
    return !IsControlCharacter(unit);
  });
  return kept;
}

std::u16string StringKeyValue(std::u16string_view text) {
  const std::u16string kept = WithoutControlCharacters(text);
  if (!WouldLoseItsEnds(kept)) return kept;
  return u'"' + kept + u'"';
}

void KeepReadString(std::u16string_view read, char16_t (&field)[PathUnits]) {
  const std::size_t count = std::min(read.size(), PathUnits - 1);
  std::copy_n(read.begin(), count, field);
  std::fill(field + count, std::end(field), u'\0');
}
