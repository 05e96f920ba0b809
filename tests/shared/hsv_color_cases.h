#pragma once

// HsvToColor cases, shared by the native test and the Win32 test under Wine
// (whose build computes in x87 registers): both must give these values. The
// expected colours were worked out apart from the program, each step rounded
// to the precision that HsvToColor documents.

#include <cmath>
#include <limits>
#include <ostream>

struct HsvCase {
  const char* name;
  float hue;
  float saturation;
  float value;
  int red;
  int green;
  int blue;
};
inline void PrintTo(const HsvCase& row, std::ostream* out) { *out << row.name; }

inline const HsvCase HsvCases[] = {
    // The six sector starts at full saturation and value.
    {"hue0_red", 0.0f, 1.0f, 1.0f, 255, 0, 0},
    {"hue60_yellow", 60.0f, 1.0f, 1.0f, 255, 255, 0},
    {"hue120_green", 120.0f, 1.0f, 1.0f, 0, 255, 0},
    {"hue180_cyan", 180.0f, 1.0f, 1.0f, 0, 255, 255},
    {"hue240_blue", 240.0f, 1.0f, 1.0f, 0, 0, 255},
    {"hue300_magenta", 300.0f, 1.0f, 1.0f, 255, 0, 255},
    // Sector middles: 127.5 rounds away from zero, to 128.
    {"hue30_half_rounds_up", 30.0f, 1.0f, 1.0f, 255, 128, 0},
    {"hue90", 90.0f, 1.0f, 1.0f, 128, 255, 0},
    {"hue210", 210.0f, 1.0f, 1.0f, 0, 128, 255},
    {"hue330", 330.0f, 1.0f, 1.0f, 255, 0, 128},
    // Near-ties that the single-precision steps decide: 2 / 60 as a float is
    // a little above 1/30, so x x 255 is 8.5000068 and rounds to 9 (in double
    // precision throughout it would be 8.4999999 and give 8); at 358 the
    // float quotient 5.9666667 leaves x x 255 at 8.4999924, which gives 8.
    {"hue2_near_tie_up", 2.0f, 1.0f, 1.0f, 255, 9, 0},
    {"hue358_near_tie_down", 358.0f, 1.0f, 1.0f, 255, 0, 8},
    // Steps the render thread takes on the way round.
    {"hue6", 6.0f, 1.0f, 1.0f, 255, 26, 0},
    {"hue356", 356.0f, 1.0f, 1.0f, 255, 0, 17},
    // A turn or more wraps.
    {"hue360_wraps_to_red", 360.0f, 1.0f, 1.0f, 255, 0, 0},
    {"hue390_is_hue30", 390.0f, 1.0f, 1.0f, 255, 128, 0},
    {"hue720_wraps_twice", 720.0f, 1.0f, 1.0f, 255, 0, 0},
    // Saturation 0 is grey; lower value darkens.
    {"saturation0_white", 0.0f, 0.0f, 1.0f, 255, 255, 255},
    {"saturation0_any_hue_white", 200.0f, 0.0f, 1.0f, 255, 255, 255},
    {"half_saturation_half_value", 0.0f, 0.5f, 0.5f, 128, 64, 64},
    {"value0_black", 120.0f, 1.0f, 0.0f, 0, 0, 0},
    {"half_value_green", 120.0f, 1.0f, 0.5f, 0, 128, 0},
    // No caller passes these; they fall in no sector and give the grey of
    // value - chroma, here black.
    {"negative_hue_no_sector", -30.0f, 1.0f, 1.0f, 0, 0, 0},
    {"nan_hue_no_sector", std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 0, 0, 0},
    {"infinite_hue_no_sector", std::numeric_limits<float>::infinity(), 1.0f, 1.0f, 0, 0, 0},
    // No caller passes these either: a value so far above or below 1 that
    // (component + m) x 255 fits no 32-bit integer gives 0 in every channel.
    {"value_far_above_one_gives_0", 0.0f, 0.0f, 1e10f, 0, 0, 0},
    {"value_far_below_zero_gives_0", 0.0f, 0.0f, -1e10f, 0, 0, 0},
};
