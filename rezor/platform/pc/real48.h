// The 6-byte floating value of record buffers and GET variables: byte 0 is the
// binary exponent biased by 129 (0 means the value 0), bytes 1-5 the mantissa,
// least significant byte first, whose top bit is the sign and whose other 39 bits
// are the fraction after an implicit leading 1. Every such value is exactly a
// double; a double becomes the nearest such value.
#pragma once

#include <cstdint>

namespace rezor::pc {

struct Real48 {
  std::uint8_t bytes[6] = {};

  Real48() = default;
  Real48(double value) { *this = FromDouble(value); }  // NOLINT: a floating value
  operator double() const { return ToDouble(); }      // NOLINT

  double ToDouble() const;
  // Round to nearest (ties to even); values beyond the largest magnitude become
  // the largest magnitude of their sign, values below the smallest become 0, and
  // a NaN becomes 0.
  static Real48 FromDouble(double value);
};
static_assert(sizeof(Real48) == 6, "the floating value is six bytes");

}  // namespace rezor::pc
