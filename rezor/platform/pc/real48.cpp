// Conversions of the 6-byte floating value. The 39-bit fraction fits a double's
// 52 bits, so reading is exact; writing rounds once.
#include "rezor/platform/pc/real48.h"

#include <cmath>

namespace rezor::pc {
namespace {
constexpr int kBias = 129;
constexpr std::uint64_t kFractionBits = 39;
constexpr std::uint64_t kFractionOne = std::uint64_t{1} << kFractionBits;

Real48 Pack(bool negative, int exponent_byte, std::uint64_t fraction) {
  Real48 r;
  r.bytes[0] = static_cast<std::uint8_t>(exponent_byte);
  for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (negative) r.bytes[5] |= 0x80;
  return r;
}
}  // namespace

double Real48::ToDouble() const {
  if (bytes[0] == 0) return 0.0;
  std::uint64_t fraction = 0;
  for (int i = 4; i >= 0; --i) fraction = (fraction << 8) | bytes[1 + i];
  fraction &= kFractionOne - 1;
  double magnitude = std::ldexp(1.0 + static_cast<double>(fraction) / static_cast<double>(kFractionOne),
                                bytes[0] - kBias);
  return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

Real48 Real48::FromDouble(double value) {
  if (value == 0.0 || std::isnan(value)) return Real48{};
  bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return Pack(negative, 255, kFractionOne - 1);
  int e = 0;
  double m = std::frexp(magnitude, &e);  // magnitude = m x 2^e, 0.5 <= m < 1
  int exponent_byte = e - 1 + kBias;
  // (2m - 1) x 2^39, rounded to nearest even; exact in a double before rounding.
  double scaled = (2.0 * m - 1.0) * static_cast<double>(kFractionOne);
  auto fraction = static_cast<std::uint64_t>(std::nearbyint(scaled));
  if (fraction == kFractionOne) {
    fraction = 0;
    ++exponent_byte;
  }
  if (exponent_byte > 255) return Pack(negative, 255, kFractionOne - 1);
  if (exponent_byte < 1) {
    // Below 2^-128: the nearest is 0 or the smallest value 2^-128.
    return magnitude > std::ldexp(1.0, -129) ? Pack(negative, 1, 0) : Real48{};
  }
  return Pack(negative, exponent_byte, fraction);
}

}  // namespace rezor::pc
