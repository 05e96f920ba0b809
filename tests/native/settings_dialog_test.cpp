#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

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

}  // namespace
