#include "ntp/ntp_dialog.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "res/user_texts.h"

namespace {

std::u16string ServerOf(const Settings& settings) {
  return std::u16string(settings.NTP_SERVER, std::char_traits<char16_t>::length(settings.NTP_SERVER));
}

TEST(RememberNtpServer, OnlyAfterAnExchangeThatReturnedZero) {
  for (std::int32_t result = 0; result <= 8; ++result) {
    Settings settings;
    const bool remembered = RememberNtpServer(settings, u"ntp.nict.jp", result);
    EXPECT_EQ(remembered, result == 0) << "result " << result;
    EXPECT_EQ(ServerOf(settings), result == 0 ? u"ntp.nict.jp" : u"ntp.jst.mfeed.ad.jp")
        << "result " << result;
  }
}

TEST(RememberNtpServer, ReplacesALongerTextWhole) {
  Settings settings;
  ASSERT_TRUE(RememberNtpServer(settings, u"a-rather-long-name.example.ad.jp", 0));
  ASSERT_TRUE(RememberNtpServer(settings, u"b.jp", 0));
  EXPECT_EQ(ServerOf(settings), u"b.jp");
  for (std::size_t i = 4; i < PathUnits; ++i) ASSERT_EQ(settings.NTP_SERVER[i], u'\0') << i;
}

TEST(RememberNtpServer, Keeps259CharactersAndTheTerminator) {
  Settings settings;
  const std::u16string longest(259, u'x');
  ASSERT_TRUE(RememberNtpServer(settings, longest, 0));
  EXPECT_EQ(ServerOf(settings), longest);

  const std::u16string tooLong(300, u'y');
  ASSERT_TRUE(RememberNtpServer(settings, tooLong, 0));
  EXPECT_EQ(ServerOf(settings), std::u16string(259, u'y'));
  EXPECT_EQ(settings.NTP_SERVER[PathUnits - 1], u'\0');
}

TEST(NtpServerField, TakesTwoHundredSixtyTypedAndUsesTwoHundredFiftyNine) {
  EXPECT_EQ(NtpServerFieldLimit, 260u);
  EXPECT_EQ(NtpServerTextUnits - 1, 259u);
  EXPECT_EQ(std::u16string(UserText(TextId::NtpEmptyServer)), u"接続するNTPサーバー名を入力してほしい");
}

}  // namespace
