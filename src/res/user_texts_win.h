#pragma once

// The user's texts (user_texts.h) as the Win32 calls take them.

#include "res/user_texts.h"
#include "win32.h"

inline const wchar_t* UserTextW(TextId id) { return AsWide(UserText(id)); }
