#include "render/bounded_text_win.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "render/bounded_text.h"

void SetWindowTextF(HWND window, std::size_t capacity, const wchar_t* format, ...) {
  const auto buffer = std::make_unique_for_overwrite<wchar_t[]>(capacity);
  va_list values;
  va_start(values, format);
  // msvcrt's bounded formatter: "%s" takes a wide string here, and the result
  // is -1 when the text was cut (the buffer is then left unterminated).
  const int written = _vsnwprintf(buffer.get(), capacity - 1, format, values);
  va_end(values);
  TerminateBoundedText(AsUtf16(buffer.get()), capacity, written);
  SetWindowTextW(window, buffer.get());
}
