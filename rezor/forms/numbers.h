// The number readers and writer of the data-entry layer. They follow the
// country's DecimalPoint, tolerate what an operator leaves in a field (blanks,
// signs, thousands separators, a "$"), and never fail: what they cannot read
// becomes 0 or is cut away.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rezor {

// Whole number, limited to -32768..32767; an empty or blank text gives 0.
std::int16_t TextToInt(std::string_view text);
// TextToReal limited to -2147483648..2147483647, cut toward zero.
std::int32_t TextToLong(std::string_view text);
// Decimal number in the country's notation ("1.234,5" with the point ","). The
// result is a value the 6-byte floating value holds exactly.
double TextToReal(std::string_view text);
// Fixed point with `decimals` digits (no point for 0), rounded half away from
// zero, right-aligned in `width` (longer when it does not fit), at most 30
// characters; the point is the country's DecimalPoint.
std::string RealToText(double value, int width, int decimals);

// The same text without the 30-character limit: what a _REAL field of any width
// (up to 255) shows, right-aligned in `width`, so that its point stands where the
// field's template puts it (width - decimals).
std::string RealFieldText(double value, int width, int decimals);
// Fixed point with `decimals` digits and ".", rounded half away from zero,
// neither aligned nor cut.
std::string FixedPointText(double value, int decimals);

}  // namespace rezor
