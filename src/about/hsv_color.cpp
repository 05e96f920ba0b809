#include "about/hsv_color.h"

#include <cmath>

namespace {

// The i686 build computes in x87 registers, which carry more than single or
// double precision. A store to a volatile variable rounds a step to the
// precision it is written with, so the result is the same on every build (the
// near-ties at hues 2 and 358 come out differently otherwise).
float AsFloat(float value) {
  volatile float stored = value;
  return stored;
}

double AsDouble(double value) {
  volatile double stored = value;
  return stored;
}

struct Components {
  float red;
  float green;
  float blue;
};

// The sector of the hue (in sixths of the turn) orders the chroma c and the
// second-largest component x; a hue outside 0 to 6 has no sector.
Components BySector(float sector, float c, float x) {
  if (sector >= 0.0f && sector < 1.0f) return {c, x, 0.0f};
  if (sector >= 1.0f && sector < 2.0f) return {x, c, 0.0f};
  if (sector >= 2.0f && sector < 3.0f) return {0.0f, c, x};
  if (sector >= 3.0f && sector < 4.0f) return {0.0f, x, c};
  if (sector >= 4.0f && sector < 5.0f) return {x, 0.0f, c};
  if (sector >= 5.0f && sector < 6.0f) return {c, 0.0f, x};
  return {0.0f, 0.0f, 0.0f};
}

// (component + m) x 255 in single precision, rounded half away from zero on
// its double value; the low 8 bits are the channel. A value that no 32-bit
// integer holds (only from a saturation or value far outside 0 to 1) gives 0.
std::uint32_t Channel(float component, float m) {
  const float scaled = AsFloat(AsFloat(component + m) * 255.0f);
  const double rounded = std::round(static_cast<double>(scaled));
  if (!(std::fabs(rounded) < 2147483648.0)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded)) & 0xFFu;
}

}  // namespace

std::uint32_t HsvToColor(float hue, float saturation, float value) {
  const float c = AsFloat(saturation * value);
  const float q = AsFloat(hue / 60.0f);
  // fmod keeps the sign of q; it is exact, so only the store rounds.
  const float sector = AsFloat(static_cast<float>(std::fmod(static_cast<double>(q), 6.0)));
  const double r = AsDouble(std::fmod(static_cast<double>(sector), 2.0));
  const float d = AsFloat(static_cast<float>(AsDouble(std::fabs(r - 1.0))));
  const float x = AsFloat(AsFloat(1.0f - d) * c);
  const float m = AsFloat(value - c);
  const Components rgb = BySector(sector, c, x);
  return Channel(rgb.red, m) | Channel(rgb.green, m) << 8 | Channel(rgb.blue, m) << 16;
}
