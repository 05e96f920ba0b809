// HsvToColor as the Win32 build computes it: in x87 registers, which hold
// more than single precision unless each step is rounded. The same table as
// the native test.

#include "about/hsv_color.h"

#include <gtest/gtest.h>

#include <string>

#include "../shared/hsv_color_cases.h"
#include "base/win32.h"

namespace {

class HsvToColorUnderWine : public testing::TestWithParam<HsvCase> {};

TEST_P(HsvToColorUnderWine, GivesTheNativeBuildsColourValue) {
  const HsvCase& c = GetParam();
  EXPECT_EQ(HsvToColor(c.hue, c.saturation, c.value), RGB(c.red, c.green, c.blue))
      << "red " << c.red << " green " << c.green << " blue " << c.blue;
}

INSTANTIATE_TEST_SUITE_P(Cases, HsvToColorUnderWine, testing::ValuesIn(HsvCases),
                         [](const testing::TestParamInfo<HsvCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
