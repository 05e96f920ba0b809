#include "about/hsv_color.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../shared/hsv_color_cases.h"

namespace {

class HsvToColorTest : public testing::TestWithParam<HsvCase> {};

TEST_P(HsvToColorTest, GivesTheColourValueWithRedInTheLowByte) {
  const HsvCase& c = GetParam();
  const std::uint32_t expected = static_cast<std::uint32_t>(c.red) |
                                 static_cast<std::uint32_t>(c.green) << 8 |
                                 static_cast<std::uint32_t>(c.blue) << 16;
  EXPECT_EQ(HsvToColor(c.hue, c.saturation, c.value), expected)
      << "red " << c.red << " green " << c.green << " blue " << c.blue;
}

INSTANTIATE_TEST_SUITE_P(Cases, HsvToColorTest, testing::ValuesIn(HsvCases),
                         [](const testing::TestParamInfo<HsvCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
