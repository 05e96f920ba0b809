#pragma once

#include <cstdint>

// The colour value (0x00BBGGRR) of a hue in degrees with saturation and value
// from 0 to 1: the About dialog's text colour. Every step is rounded to the
// precision it is written with below, so the result is the same on every
// build; a few hues fall within a rounding step of a half, and that decides
// them (2 degrees gives green 9, 358 gives blue 8).
//
// A hue of 360 or more wraps (390 is 30). A negative or non-finite hue falls
// in no sector: its colour is the grey of value - saturation * value.
std::uint32_t HsvToColor(float hue, float saturation, float value);
