#pragma once

#include <cstddef>

// Bounds a printf-style result in a buffer of capacity units (terminator
// included). formatResult is what the bounded formatter returned when asked to
// write at most capacity - 1 units: the length written, or negative when the
// text was cut. A cut text, or one that fills exactly capacity - 1 units, gets
// its terminator in the last unit. Returns the length of the final text.
std::size_t TerminateBoundedText(char16_t* buffer, std::size_t capacity, int formatResult);
