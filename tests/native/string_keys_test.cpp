#include "settings/string_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ios>
#include <iterator>
#include <ostream>
#include <string>

#include "settings/settings.h"

namespace {

TEST(IsControlCharacter, IsTrueForTheC0ControlsDelAndTheC1ControlsOnly) {
  struct Case {
    char16_t unit;
    bool control;
  };
  const Case cases[] = {
      {u'\0', true},      {u'\t', true},      {u'\n', true},      {u'\r', true},    {u'\x1A', true},
      {u'\x1F', true},    {u' ', false},      {u'~', false},      {u'\x7F', true},  {u'\x80', true},
      {u'\x85', true},    {u'\x9F', true},    {u'\xA0', false},   {u'\xFC', false}, {u'\x3000', false},
      {u'\x2028', false}, {u'\xD83D', false}, {u'\xFFFF', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsControlCharacter(c.unit), c.control) << "U+" << std::hex << static_cast<unsigned>(c.unit);
  }
}

struct ValueCase {
  const char* name;
  std::u16string text;   // the setting
  std::u16string value;  // what the file's line holds after "KEY="
};
void PrintTo(const ValueCase& row, std::ostream* out) { *out << row.name; }

class StringKeyValues : public testing::TestWithParam<ValueCase> {};

TEST_P(StringKeyValues, AreTheTextWithoutControlsQuotedWhereItsEndsWouldGo) {
  EXPECT_EQ(StringKeyValue(GetParam().text), GetParam().value);
}

const std::u16string A259(259, u'a');

INSTANTIATE_TEST_SUITE_P(
    Texts, StringKeyValues,
    testing::Values(ValueCase{"plain_path", u"C:\\WINDOWS\\MEDIA\\TADA.WAV", u"C:\\WINDOWS\\MEDIA\\TADA.WAV"},
                    ValueCase{"empty", u"", u""},
                    ValueCase{"outside_the_code_page", u"C:\\Users\\Müller\\Música\\⏰ 한국 chime.wav",
                              u"C:\\Users\\Müller\\Música\\⏰ 한국 chime.wav"},
                    ValueCase{"surrogate_pair", u"C:\\\U0001F514.wav", u"C:\\\U0001F514.wav"},
                    ValueCase{"blank_inside", u"C:\\a b.wav", u"C:\\a b.wav"},
                    ValueCase{"leading_blank", u" C:\\a.wav", u"\" C:\\a.wav\""},
                    ValueCase{"trailing_blank", u"C:\\a.wav ", u"\"C:\\a.wav \""},
                    ValueCase{"only_blanks", u"   ", u"\"   \""},
                    ValueCase{"in_double_quotes", u"\"C:\\a.wav\"", u"\"\"C:\\a.wav\"\""},
                    ValueCase{"in_single_quotes", u"'C:\\a.wav'", u"\"'C:\\a.wav'\""},
                    ValueCase{"one_double_quote", u"\"", u"\"\"\""},
                    ValueCase{"begins_with_a_quote", u"\"C:\\a.wav", u"\"\"C:\\a.wav\""},
                    ValueCase{"ends_with_a_quote", u"C:\\it's'", u"\"C:\\it's'\""},
                    ValueCase{"quote_inside", u"C:\\it's.wav", u"C:\\it's.wav"},
                    // Other blanks stay at the ends when read.
                    ValueCase{"ideographic_space_at_the_ends", u"\u3000a.wav\u00A0", u"\u3000a.wav\u00A0"},
                    ValueCase{"cr_inside", u"C:\\c.wav\rX3=3", u"C:\\c.wavX3=3"},
                    ValueCase{"lf_and_crlf", u"a\nb\r\nc", u"abc"},
                    ValueCase{"tab_at_the_start", u"\tC:\\a.wav", u"C:\\a.wav"},
                    ValueCase{"control_before_a_blank", u"\x01 a", u"\" a\""},
                    ValueCase{"del_and_c1", u"a\u007Fb\u0085c", u"abc"},
                    ValueCase{"only_controls", u"\r\n\t", u""}, ValueCase{"longest", A259, A259},
                    ValueCase{"longest_with_a_blank_at_each_end", u" " + std::u16string(257, u'a') + u" ",
                              u"\" " + std::u16string(257, u'a') + u" \""}),
    [](const testing::TestParamInfo<ValueCase>& row) {
      return std::string(row.param.name);
    });

TEST(KeepReadString, KeepsAtMostTheFieldsTextAndZeroesTheRest) {
  struct Case {
    const char* name;
    std::u16string read;
    std::u16string kept;
  };
  const Case cases[] = {
      {"empty", u"", u""},
      {"short", u"C:\\a.wav", u"C:\\a.wav"},
      {"longest", A259, A259},
      {"two_more_than_the_field", A259 + u"bc", A259},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t field[PathUnits];
    std::fill(std::begin(field), std::end(field), u'x');
    KeepReadString(c.read, field);
    EXPECT_EQ(std::u16string(field), c.kept);
    EXPECT_TRUE(std::all_of(field + c.kept.size(), std::end(field), [](char16_t u) {
      return u == u'\0';
    }));
  }
}

}  // namespace
