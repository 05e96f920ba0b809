#include <gtest/gtest.h>

#include "settings/settings.h"

TEST(IniPath, ReplacesTheLastThreeCharacters) {
  EXPECT_EQ(IniPathFromModulePath(u"D:\\Tools\\clock.exe"), u"D:\\Tools\\clock.ini");
}
