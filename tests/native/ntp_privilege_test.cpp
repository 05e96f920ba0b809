#include "ntp/ntp_privilege.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t ErrorNotAllAssigned = 1300;

// Records the calls in order.
struct FakeToken : PrivilegeToken {
  bool opens = true;
  bool knows = true;
  std::uint32_t lastError = 0;
  std::vector<std::string> calls;
  std::uint32_t attributes = 0xFFFFFFFFu;

  bool Open() override {
    calls.push_back("open");
    return opens;
  }
  bool LookUp(const char16_t* name) override {
    calls.push_back("lookup " + std::string(name[0] == u'S' ? "SeSystemtimePrivilege" : "other"));
    return knows;
  }
  std::uint32_t Adjust(std::uint32_t requested) override {
    calls.push_back("adjust");
    attributes = requested;
    return lastError;
  }
  void Close() override { calls.push_back("close"); }
};

TEST(EnablePrivilege, EnablesAndClosesTheToken) {
  FakeToken token;
  EXPECT_TRUE(EnablePrivilege(token, u"SeSystemtimePrivilege", true));
  EXPECT_EQ(token.calls,
            (std::vector<std::string>{"open", "lookup SeSystemtimePrivilege", "adjust", "close"}));
  EXPECT_EQ(token.attributes, 0x2u);  // SE_PRIVILEGE_ENABLED
}

TEST(EnablePrivilege, DisablingAsksForNoAttributes) {
  FakeToken token;
  EXPECT_TRUE(EnablePrivilege(token, u"SeSystemtimePrivilege", false));
  EXPECT_EQ(token.attributes, 0u);
}

TEST(EnablePrivilege, ATokenWithoutThePrivilegeIsJudgedByTheLastError) {
  FakeToken token;
  token.lastError = ErrorNotAllAssigned;
  EXPECT_FALSE(EnablePrivilege(token, u"SeSystemtimePrivilege", true));
  EXPECT_EQ(token.calls.back(), "close");
}

TEST(EnablePrivilege, AnUnknownNameClosesTheTokenWithoutAdjusting) {
  FakeToken token;
  token.knows = false;
  EXPECT_FALSE(EnablePrivilege(token, u"NoSuchPrivilege", true));
  EXPECT_EQ(token.calls, (std::vector<std::string>{"open", "lookup other", "close"}));
}

TEST(EnablePrivilege, ATokenThatDoesNotOpenIsNotClosed) {
  FakeToken token;
  token.opens = false;
  EXPECT_FALSE(EnablePrivilege(token, u"SeSystemtimePrivilege", true));
  EXPECT_EQ(token.calls, (std::vector<std::string>{"open"}));
}

}  // namespace
