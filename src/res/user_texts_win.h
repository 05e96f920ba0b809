#pragma once

// The user's texts (user_texts.h) as the Win32 calls take them.

#include "base/win32.h"
#include "res/user_texts.h"

inline const wchar_t* UserTextW(TextId id) { return AsWide(UserText(id)); }
