#include "render/bounded_text.h"

std::size_t TerminateBoundedText(char16_t* buffer, std::size_t capacity, int formatResult) {
  const std::size_t longest = capacity - 1;
  // The bounded formatter leaves a cut text, and one that fills exactly
  // longest units, without a terminator. A result above longest (a formatter
  // that reports the length it would have needed) is a cut text as well.
  if (formatResult < 0 || static_cast<std::size_t>(formatResult) >= longest) {
    buffer[longest] = u'\0';
    return longest;
  }
  return static_cast<std::size_t>(formatResult);
}
