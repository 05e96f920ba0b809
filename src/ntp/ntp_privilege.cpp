#include "ntp/ntp_privilege.h"

bool EnablePrivilege(PrivilegeToken& token, const char16_t* privilegeName, bool enable) {
  if (!token.Open()) return false;
  bool enabled = false;
  if (token.LookUp(privilegeName)) enabled = token.Adjust(enable ? PrivilegeEnabledAttribute : 0) == 0;
  token.Close();
  return enabled;
}
