// The floating value of numeric fields with decimals (the shared platform type):
// the engine's table of values, both ways.
#include "rezor/platform/pc/real48.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using rezor::pc::Real48;
using B = std::array<std::uint8_t, 6>;

B BytesOf(const Real48& r) {
  B b;
  std::memcpy(b.data(), r.bytes, 6);
  return b;
}
Real48 FromBytes(const B& b) {
  Real48 r;
  std::memcpy(r.bytes, b.data(), 6);
  return r;
}
B Encode(double v) { return BytesOf(Real48::FromDouble(v)); }
const double kReal48Max = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);

struct Case {
  double value;
  B bytes;
};

// Values whose Real48 is exact; the bytes both ways.
const Case kExact[] = {
    {1.0, {0x81, 0, 0, 0, 0, 0}},
    {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
    {0.5, {0x80, 0, 0, 0, 0, 0}},
    {2.0, {0x82, 0, 0, 0, 0, 0}},
    {3.0, {0x82, 0, 0, 0, 0, 0x40}},
    {10.0, {0x84, 0, 0, 0, 0, 0x20}},
    {-123.5, {0x87, 0, 0, 0, 0, 0xF7}},
    {1.0 + std::ldexp(1.0, -39), {0x81, 0x01, 0, 0, 0, 0}},  // the last fraction bit
    {std::ldexp(1.0, -128), {0x01, 0, 0, 0, 0, 0}},           // the smallest
    {std::ldexp(2.0 - std::ldexp(1.0, -39), 126), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},  // largest
    {-std::ldexp(1.0, 100) * 1.75, {0xE5, 0, 0, 0, 0, 0xE0}},
};

TEST(Real48, ExactValuesConvertBothWays) {
  for (const Case& c : kExact) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Encode(c.value), c.bytes);
    EXPECT_EQ(FromBytes(c.bytes).ToDouble(), c.value);
  }
  EXPECT_EQ(FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).ToDouble(), kReal48Max);
}

TEST(Real48, ExponentZeroIsZeroWhateverTheMantissa) {
  EXPECT_EQ(FromBytes({0, 0x12, 0x34, 0x56, 0x78, 0x9A}).ToDouble(), 0.0);
  EXPECT_EQ(Encode(0.0), B{});
  EXPECT_EQ(Encode(-0.0), B{});
}

// Values between two Real48s: round to nearest, a tie to the even mantissa.
TEST(Real48, RoundsToNearest) {
  const Case kRounded[] = {
      {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},                 // 0.6 x 2^39 = ...32.8 goes up
      {1.0 + std::ldexp(1.0, -40), {0x81, 0, 0, 0, 0, 0}},           // tie, stays even
      {1.0 + 3 * std::ldexp(1.0, -40), {0x81, 0x02, 0, 0, 0, 0}},    // tie, goes to even
      {1.0 + 3 * std::ldexp(1.0, -41), {0x81, 0x01, 0, 0, 0, 0}},    // above half
      {1.0 + std::ldexp(1.0, -41), {0x81, 0, 0, 0, 0, 0}},           // below half
      {2.0 - std::ldexp(1.0, -41), {0x82, 0, 0, 0, 0, 0}},           // carry into the exponent
      {-(2.0 - std::ldexp(1.0, -41)), {0x82, 0, 0, 0, 0, 0x80}},
  };
  for (const Case& c : kRounded) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Encode(c.value), c.bytes);
  }
}

TEST(Real48, OutOfRangeSaturatesOrVanishes) {
  const B max = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  const B min_negative = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Encode(1e39), max);
  EXPECT_EQ(Encode(-1e39), min_negative);
  EXPECT_EQ(Encode(std::numeric_limits<double>::infinity()), max);
  EXPECT_EQ(Encode(std::numeric_limits<double>::quiet_NaN()), B{});
  EXPECT_EQ(Encode(1e-40), B{});
  EXPECT_EQ(Encode(std::ldexp(0.75, -128)), (B{0x01, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Encode(std::ldexp(1.0, -130)), B{});
}

// Every Real48 is a double: bytes -> double -> bytes is the identity.
TEST(Real48, EveryPatternRoundTrips) {
  std::uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    Real48 r;
    for (std::uint8_t& b : r.bytes) {
      seed = seed * 1103515245u + 12345u;
      b = static_cast<std::uint8_t>(seed >> 16);
    }
    if (r.bytes[0] == 0) continue;
    ASSERT_EQ(Encode(r.ToDouble()), BytesOf(r)) << i;
  }
}

}  // namespace
