#pragma once

// What the settings dialog makes of its fields: the number fields as the
// settings take them, how much of the format it takes over, what the sound
// file's field keeps, and what a font choice stores.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

// A number field read the way the platform reads a dialog's number field:
// spaces at the start are skipped, then an optional sign, then the decimal
// digits up to the first other character ("12abc" is 12). Nothing when there
// is no digit (an empty field, "abc", "-"). Values far outside 32 bits are
// held at +-2^40, which is all the callers need to tell them apart.
std::optional<std::int64_t> ReadNumberField(std::u16string_view text);

// N_FRAMERATE from the frame-rate field: its number when that is from 1 to
// the largest signed 32-bit value, otherwise 1 (an empty or non-numeric field,
// 0, a negative number, anything above 2147483647).
std::int32_t FrameRateFromField(std::u16string_view text);

// N_OFFSET_X or N_OFFSET_Y from a margin field: its number, held within the
// signed 32-bit range the settings file stores (a value above 2147483647
// gives 2147483647, not a wrapped negative margin; the dialog then holds it
// to what keeps the clock within the desktop); 0 for an empty or
// non-numeric field. The dialog shows a stored margin signed, so every margin
// the file may hold, negative ones included, survives an OK unchanged.
std::int32_t MarginFromField(std::u16string_view text);

// The margin OK stores for one axis: fieldMargin is what the margin field
// reads as (MarginFromField), storedMargin the margin the dialog showed there
// and limited fieldMargin held to what keeps the clock within this desktop.
// A field that still reads as the stored margin keeps it, even one too large
// for this desktop (stored on a larger one; every fit holds it to the
// desktop of the moment); any other value was typed, and its limited margin
// is stored.
std::int32_t MarginToTakeOver(std::int32_t fieldMargin, std::int32_t storedMargin, std::int32_t limited);

// The format OK takes over from the format field's text: at most the
// TimeFormatStoredCharacters (64) units the settings file keeps, so that the
// format confirmed is the one the next start shows. The field's limit holds
// typing and replacing to that length, but a text set whole (WM_SETTEXT)
// passes it, and is cut here. When the kept text fills the limit and its last
// unit is the first half of a surrogate pair, that half goes too: the limit
// cut the character in two.
std::u16string_view FormatToTakeOver(std::u16string_view fieldText);

// The sound-file field's text as OK takes it over into SOUND_FILE: without
// control characters, which the field drops as they come in anyway (see
// below); a text that reached the field some other way loses them here, so
// none reaches the settings file.
std::u16string SoundFileToTakeOver(std::u16string_view fieldText);

// The sound-file field after a change brought control characters into it
// (typed, pasted, set whole): its text without them, and its selection moved
// with the text, so that the caret stays after what was typed or pasted.
// Nothing when the text holds none.
struct FieldWithoutControls {
  std::u16string text;
  std::size_t selectionStart;
  std::size_t selectionEnd;
};
std::optional<FieldWithoutControls> DropControlCharacters(std::u16string_view text,
                                                          std::size_t selectionStart,
                                                          std::size_t selectionEnd);

// The tallest character a font choice may store: 96 pixels, lfHeight -96, in
// the 96-DPI units the setting keeps (144 pixels on a 144-DPI display).
inline constexpr std::int32_t TallestFontHeight = -96;
// lfHeight after a font choice: a character height above 96 pixels (lfHeight
// below -96) becomes -96; a cell height (positive lfHeight) stays.
std::int32_t LimitFontHeight(std::int32_t lfHeight);

// The 96-DPI lfHeight of a size in tenths of a point: -MulDiv(tenths, 96, 720),
// 12 points (120) giving -16, 10 points -13.
std::int32_t StandardHeightOfPoints(std::int32_t pointSizeTenths);

// The LOGFONT a confirmed font choice stores. stored is the setting (96-DPI
// units); opened is the font the chooser opened with, that is its own reading
// of the font it was handed (a weight, script and pitch of its list, a height
// of the size it shows, in its screen's pixels), which is what it answers when
// the user changes nothing; answered and pointSizeTenths are its answer and
// the size it answered (CHOOSEFONTW.iPointSize).
// - An answer that is the font the chooser opened with (the face compared up
//   to its terminator) keeps stored, every byte of it: a size the chooser
//   showed rounded to its whole points, at its DPI, is not a size chosen.
// - Any other answer is stored as answered, with the height of the points
//   chosen at 96 DPI (StandardHeightOfPoints), so that the same size chosen
//   on any display stores the same height; a chooser that tells no size
//   (pointSizeTenths 0 or less) leaves the stored height. The width is 0,
//   the face's own proportions at that height, as the chooser chooses it.
// Either way the height is then held at TallestFontHeight (LimitFontHeight).
LogFontRecord FontToStore(const LogFontRecord& stored, const LogFontRecord& opened,
                          const LogFontRecord& answered, std::int32_t pointSizeTenths);
