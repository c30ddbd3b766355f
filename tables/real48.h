// The 6-byte floating value that record buffers hold for numeric fields with
// decimals. Byte 0 is the exponent biased by 129 (0 means the value 0, whatever
// the other bytes hold); bytes 1-5 are the mantissa, least significant byte first,
// with the sign in bit 7 of byte 5 and 39 fraction bits after an implicit 1.
// Every Real48 is exactly a double, so the conversion to double is exact; the
// conversion from double rounds to nearest (ties to even).
#pragma once

#include <array>
#include <cstdint>

namespace rezor {

struct Real48 {
  std::array<std::uint8_t, 6> bytes{};  // the value 0
};
static_assert(sizeof(Real48) == 6, "a Real48 is its six bytes");

// Largest magnitude a Real48 holds: 2^126 x (2 - 2^-39).
extern const double kReal48Max;

double Real48ToDouble(const Real48& value);
// Rounds to the nearest Real48. Magnitudes below the smallest Real48 (2^-128)
// after rounding give 0, larger than kReal48Max saturate to it, NaN gives 0.
Real48 DoubleToReal48(double value);

}  // namespace rezor
