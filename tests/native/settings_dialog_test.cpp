#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace {

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();

// One field text, read once as the frame rate and once as a margin.
struct NumberFieldCase {
  const char* name;
  std::u16string text;
  std::int32_t frameRate;
  std::int32_t margin;
};
void PrintTo(const NumberFieldCase& row, std::ostream* out) { *out << row.name; }

class NumberFields : public testing::TestWithParam<NumberFieldCase> {};

TEST_P(NumberFields, GiveTheFrameRateAndTheMarginTheSettingsTake) {
  const NumberFieldCase& c = GetParam();
  EXPECT_EQ(FrameRateFromField(c.text), c.frameRate);
  EXPECT_EQ(MarginFromField(c.text), c.margin);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberFields,
    testing::Values(
        // Nothing to read: the frame rate falls back to 1, a margin to 0.
        NumberFieldCase{"empty", u"", 1, 0}, NumberFieldCase{"spaces_only", u"   ", 1, 0},
        NumberFieldCase{"letters", u"abc", 1, 0}, NumberFieldCase{"sign_alone", u"-", 1, 0},
        NumberFieldCase{"full_width_digits", u"１２", 1, 0},
        // Zero: no frame rate, a margin of none.
        NumberFieldCase{"zero", u"0", 1, 0}, NumberFieldCase{"zeros", u"000", 1, 0},
        // Plain numbers.
        NumberFieldCase{"one", u"1", 1, 1}, NumberFieldCase{"sixty", u"60", 60, 60},
        NumberFieldCase{"leading_zeros", u"007", 7, 7}, NumberFieldCase{"leading_spaces", u"  12", 12, 12},
        NumberFieldCase{"digits_then_letters", u"12abc", 12, 12}, NumberFieldCase{"plus_sign", u"+5", 5, 5},
        // The largest value a signed 32-bit setting holds, and beyond it: the
        // frame rate falls back to 1, a margin stays at the largest one
        // instead of turning negative.
        NumberFieldCase{"int32_max", u"2147483647", Max32, Max32},
        NumberFieldCase{"int32_max_plus_1", u"2147483648", 1, Max32},
        NumberFieldCase{"uint32_max", u"4294967295", 1, Max32},
        NumberFieldCase{"uint32_max_plus_1", u"4294967296", 1, Max32},
        NumberFieldCase{"twenty_three_digits", u"99999999999999999999999", 1, Max32},
        // A stored negative margin is shown with its sign and read back
        // unchanged; a negative frame rate is no frame rate.
        NumberFieldCase{"minus_3", u"-3", 1, -3}, NumberFieldCase{"int32_min", u"-2147483648", 1, Min32},
        NumberFieldCase{"below_int32_min", u"-99999999999", 1, Min32}),
    [](const testing::TestParamInfo<NumberFieldCase>& row) { return std::string(row.param.name); });

TEST(ReadNumberField, TellsAFieldWithoutDigitsFromZero) {
  EXPECT_EQ(ReadNumberField(u""), std::nullopt);
  EXPECT_EQ(ReadNumberField(u"abc"), std::nullopt);
  EXPECT_EQ(ReadNumberField(u"-x"), std::nullopt);
  EXPECT_EQ(ReadNumberField(u"0"), std::optional<std::int64_t>(0));
  EXPECT_EQ(ReadNumberField(u" -0"), std::optional<std::int64_t>(0));
}

// What OK stores for a margin: the stored margin while the field still reads
// as it, whatever the desktop holds now; a margin typed, the limited one.
TEST(MarginToTakeOver, KeepsAStoredMarginLeftInItsFieldAndLimitsATypedOne) {
  struct Case {
    const char* name;
    std::int32_t field;   // what the field reads as
    std::int32_t stored;  // what the dialog showed
    std::int32_t limited;
    std::int32_t taken;
  };
  const Case cases[] = {
      {"stored margin larger than the desktop, left alone", 5000, 5000, 1010, 5000},
      {"the largest stored margin, left alone", Max32, Max32, 793, Max32},
      {"stored margin within the desktop, left alone", 6, 6, 6, 6},
      {"typed larger than the desktop", 5000, 6, 1010, 1010},
      {"typed smaller than the stored one", 300, 5000, 300, 300},
      {"typed over a stored negative one", 7, -3, 7, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(MarginToTakeOver(c.field, c.stored, c.limited), c.taken) << c.name;
}

struct FontHeightCase {
  const char* name;
  std::int32_t chosen;
  std::int32_t stored;
};
void PrintTo(const FontHeightCase& row, std::ostream* out) { *out << row.name; }

class FontHeights : public testing::TestWithParam<FontHeightCase> {};

TEST_P(FontHeights, AreHeldAtNinetySixPixelCharacters) {
  EXPECT_EQ(LimitFontHeight(GetParam().chosen), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, FontHeights,
    testing::Values(FontHeightCase{"points100_at_96dpi", -133, -96},
                    FontHeightCase{"one_pixel_over", -97, -96},
                    FontHeightCase{"points72_exactly_96", -96, -96}, FontHeightCase{"just_under", -95, -95},
                    FontHeightCase{"default_10_points", -13, -13}, FontHeightCase{"zero_default_size", 0, 0},
                    FontHeightCase{"positive_cell_height_stays", 200, 200},
                    FontHeightCase{"smallest_int32", Min32, -96}),
    [](const testing::TestParamInfo<FontHeightCase>& row) { return std::string(row.param.name); });

// ---- The format OK takes over ---------------------------------------------------

struct FormatCase {
  const char* name;
  std::u16string field;  // the field's text at OK
  std::u16string taken;  // what OK takes over
};
void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.name; }

const std::u16string Kanji64(64, u'時');
// U+1F552 (a clock face), one character in two units.
const std::u16string ClockFace = u"\U0001F552";

class FormatTakenOver : public testing::TestWithParam<FormatCase> {};

// The format taken over is at most what the file keeps, and it comes back
// whole: its stored bytes, read into a record that starts from the defaults
// as the loader's does, give the same text.
TEST_P(FormatTakenOver, IsAtMostWhatTheFileKeepsAndComesBackWhole) {
  const FormatCase& c = GetParam();
  const std::u16string_view taken = FormatToTakeOver(c.field);
  EXPECT_EQ(std::u16string(taken), c.taken);

  Settings confirmed;
  std::fill(std::begin(confirmed.TIME_FORMAT), std::end(confirmed.TIME_FORMAT), u'\0');
  std::copy(taken.begin(), taken.end(), confirmed.TIME_FORMAT);
  const auto key =
      std::find_if(std::begin(SavedStructKeys), std::end(SavedStructKeys),
                   [](const StructKey& k) { return std::u16string_view(k.name) == u"TIME_FORMAT"; });
  ASSERT_NE(key, std::end(SavedStructKeys));
  Settings loaded;
  std::memcpy(reinterpret_cast<std::uint8_t*>(&loaded) + key->offset,
              reinterpret_cast<const std::uint8_t*>(&confirmed) + key->offset, key->bytes);
  NormalizeLoadedSettings(loaded);
  EXPECT_EQ(std::u16string(loaded.TIME_FORMAT), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FormatTakenOver,
    testing::Values(
        FormatCase{"default", u"%Y年%m月%d日(%W) %h時%f分%s.%N秒", u"%Y年%m月%d日(%W) %h時%f分%s.%N秒"},
        FormatCase{"one_character", u"x", u"x"},
        FormatCase{"sixty_four_whole", Kanji64, Kanji64},
        // Set whole past the field's limit: cut to the 64 the file keeps.
        FormatCase{"sixty_five_cut", Kanji64 + u"x", Kanji64},
        FormatCase{"eighty_eight_cut", std::u16string(88, u'q'), std::u16string(64, u'q')},
        FormatCase{"one_twenty_seven_cut", std::u16string(127, u'%'), std::u16string(64, u'%')},
        // A character of two units that the limit would cut in two goes whole;
        // one that ends at the limit stays.
        FormatCase{"pair_across_the_limit_goes", std::u16string(63, u'q') + ClockFace + u"q",
                   std::u16string(63, u'q')},
        FormatCase{"half_pair_left_at_the_limit_goes", std::u16string(63, u'q') + ClockFace.substr(0, 1),
                   std::u16string(63, u'q')},
        FormatCase{"pair_ending_at_the_limit_stays", std::u16string(62, u'q') + ClockFace + u"q",
                   std::u16string(62, u'q') + ClockFace}),
    [](const testing::TestParamInfo<FormatCase>& row) { return std::string(row.param.name); });

// ---- The sound file's field -------------------------------------------------------

struct SoundFieldCase {
  const char* name;
  std::u16string text;  // the field's text after a change
  std::size_t selectionStart, selectionEnd;
  std::u16string kept;  // the text without control characters
  std::size_t keptStart, keptEnd;
};
void PrintTo(const SoundFieldCase& row, std::ostream* out) { *out << row.name; }

class SoundFileField : public testing::TestWithParam<SoundFieldCase> {};

// The field drops control characters as they come in and keeps the caret
// among the rest; OK takes over the same text.
TEST_P(SoundFileField, DropsControlCharactersAndKeepsTheCaretInPlace) {
  const SoundFieldCase& c = GetParam();
  const std::optional<FieldWithoutControls> dropped =
      DropControlCharacters(c.text, c.selectionStart, c.selectionEnd);
  EXPECT_EQ(SoundFileToTakeOver(c.text), c.kept);
  if (c.kept == c.text) {
    EXPECT_FALSE(dropped.has_value()) << "nothing to drop, and the field is left alone";
    return;
  }
  ASSERT_TRUE(dropped.has_value());
  EXPECT_EQ(dropped->text, c.kept);
  EXPECT_EQ(dropped->selectionStart, c.keptStart);
  EXPECT_EQ(dropped->selectionEnd, c.keptEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SoundFileField,
    testing::Values(
        SoundFieldCase{"no_controls", u"C:\\Users\\Müller\\⏰.wav", 3, 3, u"C:\\Users\\Müller\\⏰.wav", 3, 3},
        SoundFieldCase{"empty", u"", 0, 0, u"", 0, 0},
        // Ctrl+V of "C:\c.wav", CR, "X3=3": the caret after the paste.
        SoundFieldCase{"pasted_cr", u"C:\\c.wav\rX3=3", 13, 13, u"C:\\c.wavX3=3", 12, 12},
        SoundFieldCase{"pasted_crlf_before_the_caret", u"a\r\nb|c", 4, 4, u"ab|c", 2, 2},
        SoundFieldCase{"control_after_the_caret", u"ab\tc", 1, 1, u"abc", 1, 1},
        SoundFieldCase{"selection_around_controls", u"a\u0001\u0002bc\u007F", 1, 5, u"abc", 1, 3},
        SoundFieldCase{"caret_at_the_end", u"\u001Fa\u0085", 3, 3, u"a", 1, 1},
        SoundFieldCase{"only_controls", u"\r\n", 2, 2, u"", 0, 0},
        SoundFieldCase{"surrogate_pair_stays", u"\U0001F514\n.wav", 3, 3, u"\U0001F514.wav", 2, 2},
        // A selection past the text counts as its end.
        SoundFieldCase{"selection_past_the_end", u"a\rb", 9, 9, u"ab", 2, 2}),
    [](const testing::TestParamInfo<SoundFieldCase>& row) { return std::string(row.param.name); });

}  // namespace
