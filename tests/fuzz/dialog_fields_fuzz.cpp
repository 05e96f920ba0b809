// What the settings dialog's OK takes over from its fields, as any texts: the
// frame-rate and margin fields read as numbers, the margins held to the
// desktop for a clock window at any DPI (or kept as stored when the field was
// left at the stored margin), and the format cut to what the settings file
// keeps. The results are held to an oracle written here without the program's
// helpers: a reader of its own for the number fields, a scale of its own in
// 128-bit integers for the margins, and the cut of the format worked out on
// the units.
//
// Input, front to back (what runs out reads as zero):
//   4 bytes   the DPI the clock window's monitor reports (any value; 0 or
//             less is none reported)
//   8 bytes   the clock text's extent in pixels at that DPI (width, height)
//   8 bytes   the desktop's size in pixels (width, height)
//   8 bytes   the stored margins, N_OFFSET_X and N_OFFSET_Y: what the two
//             margin fields showed when the dialog opened
//   for the frame-rate field and the two margin fields:
//     1 byte  a count of UTF-16 units (at most 63 are taken: the dialog
//             reads a number field into 64 units), then the units
//   the rest  the format field's text, UTF-16 units

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "scale_oracle.h"
#include "screen/window_fit.h"
#include "settings/settings.h"
#include "settings_dialog/settings_dialog.h"

namespace {

// The most units the dialog reads of a number field, beside the terminator.
constexpr std::size_t NumberFieldUnits = 63;
// The format field's text that the dialog reads, beside the terminator.
constexpr std::size_t FormatFieldUnits = TimeFormatUnits - 1;

// ---- The oracle ------------------------------------------------------------------

constexpr std::int64_t Ceiling = std::int64_t{1} << 40;

bool IsAsciiDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// A number field read as the platform reads one: the spaces before it, an
// optional sign, then the decimal digits up to the first other unit; none
// without a digit. Its size beyond 2^40 does not matter to the callers: a
// magnitude with more than 13 significant digits, or above 2^40, counts as
// 2^40.
std::optional<std::int64_t> NumberByOracle(std::u16string_view text) {
  const std::size_t start = std::min(text.find_first_not_of(u' '), text.size());
  std::u16string_view rest = text.substr(start);
  const bool negative = !rest.empty() && rest.front() == u'-';
  if (!rest.empty() && (rest.front() == u'-' || rest.front() == u'+')) rest.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < rest.size() && IsAsciiDigit(rest[digits])) ++digits;
  if (digits == 0) return std::nullopt;
  std::u16string_view number = rest.substr(0, digits);
  while (number.size() > 1 && number.front() == u'0') number.remove_prefix(1);
  std::int64_t magnitude = Ceiling;
  if (number.size() <= 13) {
    magnitude = 0;
    for (char16_t unit : number) magnitude = magnitude * 10 + (unit - u'0');
    magnitude = std::min(magnitude, Ceiling);
  }
  return negative ? -magnitude : magnitude;
}

// The room for a margin along one axis: the desktop's span less the text's,
// at least 0, held within 32 bits.
std::int64_t RoomByOracle(std::int32_t span, std::int32_t text) {
  return std::clamp<std::int64_t>(std::int64_t{span} - text, 0, INT32_MAX);
}

// One typed margin held to the desktop: one that shows within the room stays
// as typed; a larger one becomes the largest stored value that shows within
// the room (the next one up would show past it).
void CheckLimited(std::int32_t typed, std::int32_t limited, std::int64_t room, std::int32_t dpi) {
  if (ScaledByOracle(typed, dpi) <= room) {
    FUZZ_EXPECT(limited == typed);
    return;
  }
  FUZZ_EXPECT(limited >= 0);
  FUZZ_EXPECT(ScaledByOracle(limited, dpi) <= room);
  if (limited < INT32_MAX) FUZZ_EXPECT(ScaledByOracle(std::int64_t{limited} + 1, dpi) > room);
}

bool IsHighHalf(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The format OK takes over: the field's first 64 units, the most the file
// keeps; when all 64 are kept and the last is the first half of a pair, the
// limit cut a character in two and that half goes as well.
std::u16string_view FormatByOracle(std::u16string_view field) {
  constexpr std::size_t Kept = TimeFormatStoredBytes / 2;
  if (field.size() < Kept) return field;
  return field.substr(0, IsHighHalf(field[Kept - 1]) ? Kept - 1 : Kept);
}

std::u16string TakeField(FuzzInput& input) {
  return input.TakeUnits(std::min<std::size_t>(input.Take<std::uint8_t>(), NumberFieldUnits));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::int32_t dpi = input.Take<std::int32_t>();
  const PixelSize text{input.Take<std::int32_t>(), input.Take<std::int32_t>()};
  const PixelSize desktop{input.Take<std::int32_t>(), input.Take<std::int32_t>()};
  const ClockMargins stored{input.Take<std::int32_t>(), input.Take<std::int32_t>()};
  const std::u16string rateField = TakeField(input);
  const std::u16string marginFieldX = TakeField(input);
  const std::u16string marginFieldY = TakeField(input);
  const std::u16string formatField = input.TakeUnits(FormatFieldUnits);

  // The number fields, against the oracle's reading.
  for (const std::u16string& field : {rateField, marginFieldX, marginFieldY})
    FUZZ_EXPECT(ReadNumberField(field) == NumberByOracle(field));
  const std::optional<std::int64_t> rate = NumberByOracle(rateField);
  FUZZ_EXPECT(FrameRateFromField(rateField) == (rate && *rate >= 1 && *rate <= INT32_MAX ? *rate : 1));
  const auto marginOf = [](const std::u16string& field) {
    const std::optional<std::int64_t> number = NumberByOracle(field);
    return number ? std::clamp<std::int64_t>(*number, INT32_MIN, INT32_MAX) : 0;
  };
  const ClockMargins typed{MarginFromField(marginFieldX), MarginFromField(marginFieldY)};
  FUZZ_EXPECT(typed.x == marginOf(marginFieldX) && typed.y == marginOf(marginFieldY));

  // The margins OK stores: each typed one held to the desktop at the DPI; a
  // field that still reads as the stored margin keeps it.
  const ClockMargins limited = LimitStoredMargins(typed, text, desktop, dpi);
  CheckLimited(typed.x, limited.x, RoomByOracle(desktop.width, text.width), dpi);
  CheckLimited(typed.y, limited.y, RoomByOracle(desktop.height, text.height), dpi);
  const std::int32_t takenX = MarginToTakeOver(typed.x, stored.x, limited.x);
  const std::int32_t takenY = MarginToTakeOver(typed.y, stored.y, limited.y);
  FUZZ_EXPECT(takenX == (typed.x == stored.x ? stored.x : limited.x));
  FUZZ_EXPECT(takenY == (typed.y == stored.y ? stored.y : limited.y));

  // The format: what the file keeps of it, and never half a character at the cut.
  const std::u16string_view format = FormatToTakeOver(formatField);
  FUZZ_EXPECT(format == FormatByOracle(formatField));
  FUZZ_EXPECT(format.size() <= TimeFormatStoredCharacters);
  if (format.size() == TimeFormatStoredCharacters) FUZZ_EXPECT(!IsHighHalf(format.back()));
  return 0;
}
