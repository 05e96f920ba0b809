#include "ntp/ntp_servers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/settings.h"

namespace {

TEST(NtpServerList, TheSixthEntryIsTheDefaultServer) {
  EXPECT_EQ(std::u16string(NtpServerList[5]), std::u16string(DefaultNtpServer));
  EXPECT_EQ(std::u16string(NtpServerList[5]), u"ntp.jst.mfeed.ad.jp");
}

TEST(NtpServerList, TheJapanPoolHostsZeroToThreeAreEntries18To21) {
  EXPECT_EQ(std::u16string(NtpServerList[17]), u"0.jp.pool.ntp.org");
  EXPECT_EQ(std::u16string(NtpServerList[18]), u"1.jp.pool.ntp.org");
  EXPECT_EQ(std::u16string(NtpServerList[19]), u"2.jp.pool.ntp.org");
  EXPECT_EQ(std::u16string(NtpServerList[20]), u"3.jp.pool.ntp.org");
}

// Every entry must resolve as typed: a host name of lower-case letters,
// digits, hyphens and dots, no empty label, and short enough for the field.
TEST(NtpServerList, EveryEntryIsADistinctWellFormedHostName) {
  std::set<std::u16string> seen;
  for (std::size_t i = 0; i < NtpServerList.size(); ++i) {
    const std::u16string name = NtpServerList[i];
    EXPECT_TRUE(seen.insert(name).second) << "entry " << i + 1 << " repeats";
    EXPECT_FALSE(name.empty()) << "entry " << i + 1;
    EXPECT_LT(name.size(), PathUnits) << "entry " << i + 1;
    EXPECT_NE(name.front(), u'.') << "entry " << i + 1;
    EXPECT_NE(name.back(), u'.') << "entry " << i + 1;
    EXPECT_EQ(name.find(u".."), std::u16string::npos) << "entry " << i + 1;
    for (char16_t c : name) {
      const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
      EXPECT_TRUE(allowed) << "entry " << i + 1 << " has character " << static_cast<int>(c);
    }
  }
}

}  // namespace
