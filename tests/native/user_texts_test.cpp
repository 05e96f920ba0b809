#include "res/user_texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string IdName(std::size_t index) { return "text " + std::to_string(index); }

// A text to translate or mend is found once: no two ids share one.
TEST(UserTexts, HoldEachTextOnce) {
  for (std::size_t i = 0; i < std::size(UserTextTable); ++i) {
    const std::u16string_view text = UserTextTable[i].text;
    EXPECT_FALSE(text.empty()) << IdName(i) << " is empty";
    for (std::size_t j = i + 1; j < std::size(UserTextTable); ++j)
      EXPECT_NE(text, std::u16string_view(UserTextTable[j].text)) << IdName(i) << " and " << IdName(j);
  }
}

// The printf-style conversions of a format, in order: each from its '%' to
// its conversion letter ("%%" is none).
std::vector<std::u16string> Conversions(std::u16string_view format) {
  std::vector<std::u16string> found;
  std::size_t at = format.find(u'%');
  while (at != std::u16string_view::npos) {
    std::size_t end = at + 1;
    while (end < format.size() && !(format[end] >= u'a' && format[end] <= u'z') && format[end] != u'%') ++end;
    if (end < format.size() && format[end] != u'%') found.emplace_back(format.substr(at, end + 1 - at));
    at = format.find(u'%', end + 1);
  }
  return found;
}

// The formats take exactly the arguments their callers pass, in that order:
// a conversion more, less or of another kind reads the wrong argument.
TEST(UserTexts, FormatsTakeWhatTheirCallersPass) {
  struct FormatCase {
    const char* name;
    TextId id;
    std::vector<std::u16string> conversions;
  };
  const FormatCase cases[] = {
      {"the title with the rate: the title, then the rate as a double",
       TextId::TitleWithRate,
       {u"%s", u"%2.02f"}},
      {"the rate label: the rate as a double", TextId::RateLabel, {u"%2.02f"}},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Conversions(UserText(c.id)), c.conversions) << c.name;
}

}  // namespace
