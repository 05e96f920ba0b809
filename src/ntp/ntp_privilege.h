#pragma once

// Enabling a privilege of the process token, judged the way the platform
// requires: AdjustTokenPrivileges reports success even when the token does
// not hold the privilege, and only the last error (ERROR_NOT_ALL_ASSIGNED
// then) tells.

#include <cstdint>

// The token calls, one method each; the Win32 side keeps the token handle
// and the privilege's identifier between them.
class PrivilegeToken {
 public:
  virtual ~PrivilegeToken() = default;
  // OpenProcessToken on the current process with TOKEN_ADJUST_PRIVILEGES and
  // TOKEN_QUERY.
  virtual bool Open() = 0;
  // LookupPrivilegeValueW on the local system.
  virtual bool LookUp(const char16_t* privilegeName) = 0;
  // AdjustTokenPrivileges with one entry of the looked-up privilege with
  // these attributes, DisableAllPrivileges false and no previous state; then
  // returns GetLastError(). The call's own result is not looked at.
  virtual std::uint32_t Adjust(std::uint32_t attributes) = 0;
  virtual void Close() = 0;
};

inline constexpr std::uint32_t PrivilegeEnabledAttribute = 0x00000002;  // SE_PRIVILEGE_ENABLED

// Opens the token, looks the privilege up, sets it enabled (or not) and
// closes the token; true when the adjustment left no error, that is when the
// privilege's new state took effect.
bool EnablePrivilege(PrivilegeToken& token, const char16_t* privilegeName, bool enable);
