#include "settings/struct_form.h"

#include <optional>

namespace {

std::optional<std::uint8_t> HexDigit(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return static_cast<std::uint8_t>(unit - u'0');
  if (unit >= u'A' && unit <= u'F') return static_cast<std::uint8_t>(unit - u'A' + 10);
  if (unit >= u'a' && unit <= u'f') return static_cast<std::uint8_t>(unit - u'a' + 10);
  return std::nullopt;
}

// The byte of the two digits at text[at] and text[at + 1].
std::optional<std::uint8_t> HexByte(std::u16string_view text, std::size_t at) {
  const std::optional<std::uint8_t> high = HexDigit(text[at]);
  const std::optional<std::uint8_t> low = HexDigit(text[at + 1]);
  if (!high || !low) return std::nullopt;
  return static_cast<std::uint8_t>(*high << 4 | *low);
}

}  // namespace

bool DecodeStructForm(std::u16string_view text, std::span<std::uint8_t> value) {
  if (text.size() != StructFormLength(value.size())) return false;
  // First the whole check, then the copy: a rejected text writes nothing.
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::optional<std::uint8_t> byte = HexByte(text, 2 * i);
    if (!byte) return false;
    sum = static_cast<std::uint8_t>(sum + *byte);
  }
  const std::optional<std::uint8_t> checksum = HexByte(text, 2 * value.size());
  if (!checksum || *checksum != sum) return false;
  for (std::size_t i = 0; i < value.size(); ++i) value[i] = *HexByte(text, 2 * i);
  return true;
}
