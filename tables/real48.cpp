// Real48 conversions. Both directions work on the 40-bit mantissa as an integer
// (2^39 + fraction), which a double holds exactly.
#include "tables/real48.h"

#include <cmath>

namespace rezor {
namespace {
constexpr int kBias = 129;
constexpr std::uint64_t kHidden = std::uint64_t{1} << 39;  // the implicit leading 1
constexpr std::uint64_t kFractionMask = kHidden - 1;

Real48 Pack(bool negative, int biased, std::uint64_t fraction) {
  Real48 r;
  r.bytes[0] = static_cast<std::uint8_t>(biased);
  for (int i = 0; i < 5; ++i) r.bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (negative) r.bytes[5] |= 0x80;
  return r;
}
}  // namespace

const double kReal48Max = std::ldexp(static_cast<double>(kHidden + kFractionMask), 255 - kBias - 39);

double Real48ToDouble(const Real48& value) {
  const int biased = value.bytes[0];
  if (biased == 0) return 0.0;
  std::uint64_t bits = 0;
  for (int i = 0; i < 5; ++i) bits |= std::uint64_t{value.bytes[1 + i]} << (8 * i);
  const bool negative = (bits >> 39) & 1;
  const double magnitude =
      std::ldexp(static_cast<double>(kHidden | (bits & kFractionMask)), biased - kBias - 39);
  return negative ? -magnitude : magnitude;
}

Real48 DoubleToReal48(double value) {
  if (std::isnan(value) || value == 0.0) return Real48{};
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude >= kReal48Max) return Pack(negative, 255, kFractionMask);
  int exp = 0;
  const double m = std::frexp(magnitude, &exp);  // magnitude = m * 2^exp, m in [0.5, 1)
  // nearbyint rounds to nearest, ties to even, in the default rounding mode.
  auto mantissa = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(m, 40)));
  int biased = exp - 1 + kBias;
  if (mantissa == (kHidden << 1)) {  // rounding carried into a new binary digit
    mantissa = kHidden;
    ++biased;
  }
  if (biased > 255) return Pack(negative, 255, kFractionMask);
  if (biased < 1) {
    // No gradual underflow: the nearest of 0 and the smallest value 2^-128.
    return magnitude > std::ldexp(1.0, -kBias) ? Pack(negative, 1, 0) : Real48{};
  }
  return Pack(negative, biased, mantissa & kFractionMask);
}

}  // namespace rezor
