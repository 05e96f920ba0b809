#pragma once

// Enabling (or disabling) a privilege of this process's token.

#include "base/win32.h"

// True when the privilege's new state took effect: the token could be
// opened, the name is known on this system and the token holds the privilege.
bool EnablePrivilege(const wchar_t* privilegeName, bool enable);
