#include "settings_dialog/settings_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "../shared/settings_file_keys.h"
#include "../shared/text_fields.h"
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
    [](const testing::TestParamInfo<NumberFieldCase>& row) {
      return std::string(row.param.name);
    });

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

INSTANTIATE_TEST_SUITE_P(Heights, FontHeights,
                         testing::Values(FontHeightCase{"points100_at_96dpi", -133, -96},
                                         FontHeightCase{"one_pixel_over", -97, -96},
                                         FontHeightCase{"points72_exactly_96", -96, -96},
                                         FontHeightCase{"just_under", -95, -95},
                                         FontHeightCase{"default_10_points", -13, -13},
                                         FontHeightCase{"zero_default_size", 0, 0},
                                         FontHeightCase{"positive_cell_height_stays", 200, 200},
                                         FontHeightCase{"smallest_int32", Min32, -96}),
                         [](const testing::TestParamInfo<FontHeightCase>& row) {
                           return std::string(row.param.name);
                         });

// ---- What a font choice stores ----------------------------------------------------

// The setting at a height, every other field at its default (weight 0,
// DEFAULT_CHARSET, pitch 0, "ＭＳ ゴシック").
LogFontRecord Stored(std::int32_t height) {
  LogFontRecord font = DefaultLogFont();
  font.lfHeight = height;
  return font;
}
// What Wine's chooser opens with for that face, whatever it was handed: the
// weight, script and pitch of its list, a height in its screen's pixels.
LogFontRecord Chooser(std::int32_t height) {
  LogFontRecord font = Stored(height);
  font.lfWeight = 400;
  font.lfCharSet = 128;  // SHIFTJIS_CHARSET
  font.lfPitchAndFamily = 0x31;
  return font;
}
template <class Change>
LogFontRecord With(LogFontRecord font, Change change) {
  change(font);
  return font;
}

struct FontChoiceCase {
  const char* name;
  LogFontRecord stored;
  LogFontRecord opened;
  LogFontRecord answered;
  std::int32_t pointSizeTenths;
  LogFontRecord kept;
};
void PrintTo(const FontChoiceCase& row, std::ostream* out) { *out << row.name; }

class FontChoices : public testing::TestWithParam<FontChoiceCase> {};

// All 92 bytes: a record kept is kept whole, and a record taken over is the
// answer but for its height and width.
TEST_P(FontChoices, StoreTheRecordKeptOrTheAnswerWithTheHeightOfThePointsChosen) {
  const FontChoiceCase& c = GetParam();
  const LogFontRecord kept = FontToStore(c.stored, c.opened, c.answered, c.pointSizeTenths);
  EXPECT_EQ(kept.lfHeight, c.kept.lfHeight);
  EXPECT_EQ(kept.lfWeight, c.kept.lfWeight);
  EXPECT_EQ(kept.lfCharSet, c.kept.lfCharSet);
  EXPECT_EQ(std::memcmp(&kept, &c.kept, sizeof kept), 0) << "the record differs from the one expected";
}

const LogFontRecord Unterminated = With(Stored(-20), [](LogFontRecord& f) {
  std::fill(std::begin(f.lfFaceName), std::end(f.lfFaceName), u'ゴ');
});
const LogFontRecord Mincho = With(Chooser(-27), [](LogFontRecord& f) {
  SetText(f.lfFaceName, u"ＭＳ 明朝");
});

INSTANTIATE_TEST_SUITE_P(
    Answers, FontChoices,
    testing::Values(
        // Confirmed as the chooser opened: the setting stays, though the
        // chooser's reading of it differs in weight, script, pitch and, at
        // 120 DPI and up, in height (its whole points at its DPI).
        FontChoiceCase{"unchanged_at_96", Stored(-13), Chooser(-13), Chooser(-13), 100, Stored(-13)},
        FontChoiceCase{"unchanged_at_120", Stored(-13), Chooser(-17), Chooser(-17), 100, Stored(-13)},
        FontChoiceCase{"unchanged_at_192", Stored(-13), Chooser(-27), Chooser(-27), 100, Stored(-13)},
        FontChoiceCase{"unchanged_from_15_points_at_192", Stored(-20), Chooser(-40), Chooser(-40), 150,
                       Stored(-20)},
        FontChoiceCase{"unchanged_ten_and_a_half_points_at_144", Stored(-14), Chooser(-22), Chooser(-22), 110,
                       Stored(-14)},
        FontChoiceCase{"unchanged_cell_height_stays", Stored(130), Chooser(-130), Chooser(-130), 1000,
                       Stored(130)},
        FontChoiceCase{"unchanged_face_without_terminator_stays", Unterminated, Chooser(-20), Chooser(-20),
                       150, Unterminated},
        FontChoiceCase{"units_after_the_terminator_are_no_change", Stored(-13), Chooser(-13),
                       With(Chooser(-13),
                            [](LogFontRecord& f) {
                              f.lfFaceName[30] = u'x';
                            }),
                       100, Stored(-13)},
        // A size chosen: its points at 96 DPI, whatever the chooser's DPI.
        FontChoiceCase{"twelve_points_at_96", Stored(-13), Chooser(-13), Chooser(-16), 120, Chooser(-16)},
        FontChoiceCase{"twelve_points_at_120", Stored(-13), Chooser(-17), Chooser(-20), 120, Chooser(-16)},
        FontChoiceCase{"twelve_points_at_144", Stored(-13), Chooser(-20), Chooser(-24), 120, Chooser(-16)},
        FontChoiceCase{"twelve_points_at_192", Stored(-13), Chooser(-27), Chooser(-32), 120, Chooser(-16)},
        FontChoiceCase{"ten_and_a_half_points_typed", Stored(-13), Chooser(-13), Chooser(-14), 105,
                       Chooser(-14)},
        FontChoiceCase{"seventy_two_points_at_192", Stored(-13), Chooser(-27), Chooser(-192), 720,
                       Chooser(-96)},
        FontChoiceCase{"a_hundred_points_held_at_96_pixels", Stored(-13), Chooser(-13), Chooser(-133), 1000,
                       Chooser(-96)},
        // Face, style or script changed at the same size: the size's height
        // from its points, the rest as answered.
        FontChoiceCase{"face_changed_at_192", Stored(-13), Chooser(-27), Mincho, 100,
                       With(Mincho,
                            [](LogFontRecord& f) {
                              f.lfHeight = -13;
                            })},
        FontChoiceCase{"bold_at_144", Stored(-20), Chooser(-30),
                       With(Chooser(-30),
                            [](LogFontRecord& f) {
                              f.lfWeight = 700;
                            }),
                       150,
                       With(Chooser(-20),
                            [](LogFontRecord& f) {
                              f.lfWeight = 700;
                            })},
        FontChoiceCase{"italic_at_120", Stored(-13), Chooser(-17),
                       With(Chooser(-17),
                            [](LogFontRecord& f) {
                              f.lfItalic = 1;
                            }),
                       100,
                       With(Chooser(-13),
                            [](LogFontRecord& f) {
                              f.lfItalic = 1;
                            })},
        FontChoiceCase{"script_changed_at_96", Stored(-13), Chooser(-13),
                       With(Chooser(-13),
                            [](LogFontRecord& f) {
                              f.lfCharSet = 0;
                            }),
                       100,
                       With(Chooser(-13),
                            [](LogFontRecord& f) {
                              f.lfCharSet = 0;
                            })},
        // The answer's width is in the chooser's pixels: not kept.
        FontChoiceCase{"width_answered_is_not_kept", Stored(-13), Chooser(-27),
                       With(Mincho,
                            [](LogFontRecord& f) {
                              f.lfWidth = 14;
                            }),
                       100,
                       With(Mincho,
                            [](LogFontRecord& f) {
                              f.lfHeight = -13;
                            })},
        // A chooser that tells no size leaves the stored height.
        FontChoiceCase{"no_size_told_keeps_the_stored_height", Stored(-20), Chooser(-27), Mincho, 0,
                       With(Mincho,
                            [](LogFontRecord& f) {
                              f.lfHeight = -20;
                            })},
        // A stored height past the limit, confirmed unchanged, is held too.
        FontChoiceCase{"unchanged_past_the_limit_is_held", Stored(-133), Chooser(-133), Chooser(-133), 1000,
                       Stored(-96)}),
    [](const testing::TestParamInfo<FontChoiceCase>& row) {
      return std::string(row.param.name);
    });

TEST(StandardHeightOfPoints, IsTheHeightOfTheSizeAt96Dpi) {
  EXPECT_EQ(StandardHeightOfPoints(100), -13);  // 13.33
  EXPECT_EQ(StandardHeightOfPoints(120), -16);
  EXPECT_EQ(StandardHeightOfPoints(105), -14);  // 14.0
  EXPECT_EQ(StandardHeightOfPoints(80), -11);   // 10.67
  EXPECT_EQ(StandardHeightOfPoints(720), -96);
  EXPECT_EQ(StandardHeightOfPoints(0), 0);
  EXPECT_EQ(StandardHeightOfPoints(std::numeric_limits<std::int32_t>::max()), -286331153);  // no overflow
}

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
  SetText(confirmed.TIME_FORMAT, std::u16string(taken));
  const FileKey& key = FileKeyNamed(u"TIME_FORMAT");
  Settings loaded;
  std::ranges::copy(StoredBytesOf(std::as_const(confirmed), key), StoredBytesOf(loaded, key).begin());
  NormalizeLoadedSettings(loaded);
  EXPECT_EQ(std::u16string(loaded.TIME_FORMAT), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FormatTakenOver,
    testing::Values(FormatCase{"default", u"%Y年%m月%d日(%W) %h時%f分%s.%N秒",
                               u"%Y年%m月%d日(%W) %h時%f分%s.%N秒"},
                    FormatCase{"one_character", u"x", u"x"}, FormatCase{"sixty_four_whole", Kanji64, Kanji64},
                    // Set whole past the field's limit: cut to the 64 the file keeps.
                    FormatCase{"sixty_five_cut", Kanji64 + u"x", Kanji64},
                    FormatCase{"eighty_eight_cut", std::u16string(88, u'q'), std::u16string(64, u'q')},
                    FormatCase{"one_twenty_seven_cut", std::u16string(127, u'%'), std::u16string(64, u'%')},
                    // A character of two units that the limit would cut in two goes whole;
                    // one that ends at the limit stays.
                    FormatCase{"pair_across_the_limit_goes", std::u16string(63, u'q') + ClockFace + u"q",
                               std::u16string(63, u'q')},
                    FormatCase{"half_pair_left_at_the_limit_goes",
                               std::u16string(63, u'q') + ClockFace.substr(0, 1), std::u16string(63, u'q')},
                    FormatCase{"pair_ending_at_the_limit_stays", std::u16string(62, u'q') + ClockFace + u"q",
                               std::u16string(62, u'q') + ClockFace},
                    // Short of the limit nothing is cut, not even half a pair at the end.
                    FormatCase{"half_pair_short_of_the_limit_stays", u"ab\xD800", u"ab\xD800"}),
    [](const testing::TestParamInfo<FormatCase>& row) {
      return std::string(row.param.name);
    });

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
    [](const testing::TestParamInfo<SoundFieldCase>& row) {
      return std::string(row.param.name);
    });

}  // namespace
