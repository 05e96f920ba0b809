#pragma once

// The clipboard, as a person fills it before pasting.

#include <string>

#include "base/win32.h"

// Puts text on the clipboard as CF_UNICODETEXT in place of what was there;
// false when the clipboard could not be had (another window holds it open)
// or refused the text.
bool PutTextOnClipboard(const std::wstring& text);
