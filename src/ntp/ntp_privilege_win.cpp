#include "ntp/ntp_privilege_win.h"

#include <cstdint>

#include "ntp/ntp_privilege.h"

namespace {

// The process token and the looked-up privilege, for one EnablePrivilege.
class ProcessPrivilegeToken final : public PrivilegeToken {
 public:
  bool Open() override {
    return OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_) != 0;
  }
  bool LookUp(const char16_t* privilegeName) override {
    return LookupPrivilegeValueW(nullptr, AsWide(privilegeName), &privilege_) != 0;
  }
  std::uint32_t Adjust(std::uint32_t attributes) override {
    TOKEN_PRIVILEGES change{};
    change.PrivilegeCount = 1;
    change.Privileges[0].Luid = privilege_;
    change.Privileges[0].Attributes = attributes;
    AdjustTokenPrivileges(token_, FALSE, &change, 0, nullptr, nullptr);
    // Read at once: ERROR_NOT_ALL_ASSIGNED comes with a call that succeeded.
    return GetLastError();
  }
  void Close() override {
    CloseHandle(token_);
    token_ = nullptr;
  }

 private:
  HANDLE token_ = nullptr;
  LUID privilege_{};
};

static_assert(PrivilegeEnabledAttribute == SE_PRIVILEGE_ENABLED);

}  // namespace

bool EnablePrivilege(const wchar_t* privilegeName, bool enable) {
  ProcessPrivilegeToken token;
  return EnablePrivilege(token, AsUtf16(privilegeName), enable);
}
