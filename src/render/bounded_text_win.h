#pragma once

// Window texts formatted printf-style into a bounded buffer.

#include <cstddef>

#include "base/win32.h"

// Sets a window's text from a printf-style format, bounded to capacity units
// (terminator included, at least 1): a longer result keeps its first
// capacity - 1 units. "%s" takes a wide string.
void SetWindowTextF(HWND window, std::size_t capacity, const wchar_t* format, ...);
