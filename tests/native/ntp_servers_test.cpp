#include "ntp/ntp_servers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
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

// The whole list as the dialog offers it, in its order.
TEST(NtpServerList, HoldsTheseNamesInThisOrder) {
  const char16_t* const expected[] = {
      u"ntp.nict.jp",          u"ats1.e-timing.ne.jp", u"time.google.com",     u"time.facebook.com",
      u"ntp.nc.u-tokyo.ac.jp", u"ntp.jst.mfeed.ad.jp", u"ntp.ring.gr.jp",      u"s2csntp.miz.nao.ac.jp",
      u"ntp.tohoku.ac.jp",     u"ntp.tut.ac.jp",       u"ntp1.plala.or.jp",    u"ntp1.sakura.ad.jp",
      u"ntp-tk01.ocn.ad.jp",   u"ntp-tk02.ocn.ad.jp",  u"ntp-os01.ocn.ad.jp",  u"ntp1.wakwak.com",
      u"ntp2.wakwak.com",      u"0.jp.pool.ntp.org",   u"1.jp.pool.ntp.org",   u"2.jp.pool.ntp.org",
      u"3.jp.pool.ntp.org",    u"time.windows.com",    u"time.cloudflare.com", u"time.aws.com",
  };
  static_assert(std::size(expected) == NtpServerCount);
  for (std::size_t i = 0; i < NtpServerCount; ++i)
    EXPECT_EQ(std::u16string(NtpServerList[i]), std::u16string(expected[i])) << "entry " << i + 1;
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
