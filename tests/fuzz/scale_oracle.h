#pragma once

// The display scale as the fuzz targets' oracles work it out, without the
// program's helpers: in 128-bit integers, from the rule alone.

#include <algorithm>
#include <climits>
#include <cstdint>

// A stored value (96-DPI units) in the pixels of a window at dpi: value * dpi
// / 96 to the nearest integer, halves away from zero, held within 32 bits; a
// DPI of 0 or less counts as 96.
inline std::int64_t ScaledByOracle(std::int64_t value, std::int32_t dpi) {
  const __int128 product = static_cast<__int128>(value) * (dpi > 0 ? dpi : 96);
  __int128 quotient = product / 96;
  const __int128 remainder = product % 96;
  if (2 * remainder >= 96) ++quotient;
  if (2 * remainder <= -96) --quotient;
  return static_cast<std::int64_t>(std::clamp<__int128>(quotient, INT32_MIN, INT32_MAX));
}
