// The number readers and writer, the small text helpers and the 6-byte floating
// value they round through.
#include "rezor/forms/numbers.h"

#include <cmath>
#include <limits>

#include "rezor/forms/text_helpers.h"
#include "rezor/platform/pc/real48.h"
#include "tests/forms/forms_fixture.h"

namespace {

using forms_testing::FormsTest;

// The readers and writer take the decimal point from the country settings, so each case must call
// this before it converts. A comma selects format code 5; other characters select code 0.
void UsePoint(char point) { rezor::SetDateFormat(point == ',' ? 5 : 0); }

// The value stops at the first character that cannot continue it, so "12 34" and "12-3" both give
// 12, and text without a leading number gives 0. Grouping marks are skipped: "1.234" is 1234 when
// the point is a comma. Results are held to the 16-bit range, so 70000 becomes 32767 and -70000
// becomes -32768 instead of wrapping.
TEST_F(FormsTest, TextToIntCases) {
  struct Case {
    char point;
    const char* text;
    int value;
  } cases[] = {
      {'.', "  +1,234 $", 1234}, {'.', "70000", 32767},   {'.', "-70000", -32768},
      {'.', "", 0},              {'.', "     ", 0},       {'.', "$12", 12},
      {'.', "12 34", 12},        {'.', "  -  5", 0},      {'.', "1.5", 1},
      {',', "1.234", 1234},      {',', "1,5", 1},         {'.', "+ 42", 42},
      {'.', "12-3", 12},         {'.', "99999999999", 32767}, {'.', "abc", 0},
  };
  for (const Case& c : cases) {
    UsePoint(c.point);
    EXPECT_EQ(rezor::TextToInt(c.text), c.value) << "'" << c.text << "' " << c.point;
  }
}

// Both readers get the same text. TextToLong drops the fraction toward zero, so -2.9 gives -2, and
// holds to the 32-bit limits, so 5000000000 gives 2147483647. There is no exponent notation: "1e5"
// reads as 1. A second minus does not cancel the first, so "--7" is -7.
TEST_F(FormsTest, TextToRealAndTextToLongCases) {
  struct Case {
    char point;
    const char* text;
    double real;
    std::int32_t whole;
  } cases[] = {
      {',', "1.234,5", 1234.5, 1234}, {'.', "--7", -7, -7},        {',', ",5", 0.5, 0},
      {'.', "-2.9", -2.9, -2},        {'.', ".25", 0.25, 0},       {'.', "1,234.75", 1234.75, 1234},
      {'.', "  + $3.5 x", 3.5, 3},    {'.', "-", 0, 0},            {'.', "- .5", -0.5, 0},
      {'.', "5.", 5, 5},              {'.', "", 0, 0},             {'.', "1e5", 1, 1},
      {'.', "3-4", 3, 3},             {'.', "1.2.3", 1.2, 1},      {',', "-,5", -0.5, 0},
      {'.', "9e99", 9, 9},            {'.', "5000000000", 5e9, 2147483647},
      {'.', "-5000000000", -5e9, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    UsePoint(c.point);
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' " << c.point);
    // The expected value takes the same trip through Real48 as the result. A number such as -2.9
    // has no exact 6-byte form, so comparing with the plain double would fail.
    EXPECT_EQ(rezor::TextToReal(c.text), static_cast<double>(rezor::pc::Real48(c.real)));
    EXPECT_EQ(rezor::TextToLong(c.text), c.whole);
  }
}

// Halves round away from zero (2.5 gives 3, -2.5 gives -3), a value that rounds to zero loses its
// minus, and negative decimals count as 0. A width that is too small grows: 1234.5 in 3 columns
// still prints whole. The 30-character limit works in two ways: a width of 40 is padded to 30 with
// the digit kept at the right end, while a longer number keeps its first 30 characters.
TEST_F(FormsTest, RealToTextCases) {
  struct Case {
    char point;
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {',', 3.14159, 8, 2, "    3,14"},
      {'.', 3.14159, 8, 2, "    3.14"},
      {'.', 2.5, 0, 0, "3"},
      {'.', -2.5, 4, 0, "  -3"},
      {'.', 0.125, 0, 2, "0.13"},
      {'.', 0.375, 6, 2, "  0.38"},
      {'.', -0.001, 6, 2, "  0.00"},
      {'.', 0, 5, 0, "    0"},
      {'.', 1234.5, 3, 1, "1234.5"},
      {'.', 999.996, 0, 2, "1000.00"},
      {'.', 1, 40, 0, "                             1"},
      {'.', -7, 3, -1, " -7"},
      {',', 12, 5, 0, "   12"},
      {'.', std::ldexp(1.0, 110), 0, 2, "129807421463370690713262408230"},  // 37 cut to 30
  };
  for (const Case& c : cases) {
    UsePoint(c.point);
    EXPECT_EQ(rezor::RealToText(c.value, c.width, c.decimals), c.text)
        << c.value << " " << c.width << ":" << c.decimals;
  }
}

// A field's number text has no 30-character limit: it fills the field's width.
TEST_F(FormsTest, RealFieldTextFillsTheWholeWidth) {
  // The width is a minimum here too, so 0.125 in 3 columns gives the four characters "0.13". The
  // power of two that RealToText cuts to 30 characters comes out here with all 37, and at width
  // 255 there are 250 blanks before "12.50".
  struct Case {
    char point;
    double value;
    int width, decimals;
    std::string text;
  } cases[] = {
      {'.', 1, 40, 0, std::string(39, ' ') + "1"},
      {',', -1.5, 31, 2, std::string(26, ' ') + "-1,50"},
      {'.', 0.125, 3, 2, "0.13"},
      {'.', std::ldexp(1.0, 110), 0, 2, "1298074214633706907132624082305024.00"},
      {'.', 12.5, 255, 2, std::string(250, ' ') + "12.50"},
  };
  for (const Case& c : cases) {
    UsePoint(c.point);
    EXPECT_EQ(rezor::RealFieldText(c.value, c.width, c.decimals), c.text)
        << c.value << " " << c.width << ":" << c.decimals;
  }
}

// These helpers need neither country settings nor the scripted machine, so the test runs without
// the fixture.
TEST(TextHelpers, FillTextCountOfNthPosTrimLeft) {
  EXPECT_EQ(rezor::FillText('x', 3), "xxx");
  EXPECT_EQ(rezor::FillText('x', 0), "");
  EXPECT_EQ(rezor::FillText('x', -4), "");
  // A request for 300 characters is cut to 255, while zero and negative counts give an empty
  // string.
  EXPECT_EQ(rezor::FillText('x', 300).size(), 255u);

  // Matches do not overlap: after a hit the search goes on behind it, so "aaa" holds "aa" once and
  // "ababa" holds "aba" once. An empty part counts as 0.
  struct Count {
    const char* part;
    const char* text;
    int n;
  } counts[] = {{"a", "banana", 3}, {"aa", "aaaa", 2}, {"aa", "aaa", 1}, {"aba", "ababa", 1},
                {";", "Yes;No;", 2}, {"", "abc", 0},  {"x", "", 0}};
  for (const Count& c : counts) EXPECT_EQ(rezor::CountOf(c.part, c.text), c.n) << c.part << " " << c.text;

  // Positions start at 1 and 0 means not found. A negative n counts from the right end, again
  // without overlap, so "ana" in "banana" is at 2 from the left but at 4 from the right, and there
  // is no second one either way.
  struct Nth {
    int n;
    const char* part;
    const char* text;
    int pos;
  } nths[] = {{1, "a", "banana", 2},   {2, "a", "banana", 4},   {3, "a", "banana", 6},
              {4, "a", "banana", 0},   {-1, "a", "banana", 6},  {-3, "a", "banana", 2},
              {-4, "a", "banana", 0},  {1, "ana", "banana", 2}, {2, "ana", "banana", 0},
              {-1, "ana", "banana", 4}, {-2, "ana", "banana", 0}, {0, "a", "banana", 0},
              {2, ";", "Yes;No;", 7},  {1, "z", "banana", 0},   {1, "", "banana", 0}};
  for (const Nth& c : nths) EXPECT_EQ(rezor::NthPos(c.n, c.part, c.text), c.pos) << c.n << " " << c.part;

  EXPECT_EQ(rezor::TrimLeft("   a b "), "a b ");
  EXPECT_EQ(rezor::TrimLeft("    "), "");
  EXPECT_EQ(rezor::TrimLeft(""), "");
}

TEST(Real48, KnownImages) {
  struct Case {
    double value;
    std::uint8_t bytes[6];
  } cases[] = {
      {1.0, {0x81, 0, 0, 0, 0, 0}},
      {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
      {0.5, {0x80, 0, 0, 0, 0, 0}},
      {2.0, {0x82, 0, 0, 0, 0, 0}},
      {1.5, {0x81, 0, 0, 0, 0, 0x40}},
      {100.0, {0x87, 0, 0, 0, 0, 0x48}},
      {0.0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    rezor::pc::Real48 r = rezor::pc::Real48::FromDouble(c.value);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.bytes[i], c.bytes[i]) << c.value << " byte " << i;
    rezor::pc::Real48 back;
    std::copy(std::begin(c.bytes), std::end(c.bytes), back.bytes);
    EXPECT_EQ(back.ToDouble(), c.value);
  }
}

TEST(Real48, RoundingAndLimits) {
  // Exactly representable values survive; others round to 39 fraction bits.
  for (double v : {0.75, -123456.25, 1099511627775.0, std::ldexp(1.0, 126), std::ldexp(1.0, -128)})
    EXPECT_EQ(rezor::pc::Real48(v).ToDouble(), v) << v;
  double tenth = rezor::pc::Real48(0.1).ToDouble();
  EXPECT_NE(tenth, 0.1);
  // Since 0.1 is 1.6 * 2^-4, half a step of the last fraction bit is 2^-44. The bound is 1.6 times
  // that.
  EXPECT_LE(std::fabs(tenth - 0.1), std::ldexp(0.1, -40));
  // Ties go to the even fraction: 1 + 2^-40 lies halfway between 1 and 1 + 2^-39.
  EXPECT_EQ(rezor::pc::Real48(1.0 + std::ldexp(1.0, -40)).ToDouble(), 1.0);
  // This tie lies between one and two steps of 2^-39 above 1. Two is the even fraction, so it goes
  // up where the tie before it went down.
  EXPECT_EQ(rezor::pc::Real48(1.0 + 3 * std::ldexp(1.0, -40)).ToDouble(), 1.0 + std::ldexp(1.0, -38));
  // A fraction that rounds up to 2 carries into the exponent.
  EXPECT_EQ(rezor::pc::Real48(2.0 - std::ldexp(1.0, -45)).ToDouble(), 2.0);
  // Beyond the range: the largest magnitude; below it: 0 or the smallest.
  double largest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
  EXPECT_EQ(rezor::pc::Real48(1e300).ToDouble(), largest);
  EXPECT_EQ(rezor::pc::Real48(-std::numeric_limits<double>::infinity()).ToDouble(), -largest);
  EXPECT_EQ(rezor::pc::Real48(std::ldexp(1.0, -140)).ToDouble(), 0.0);
  // 1.5 * 2^-129 is three quarters of the smallest magnitude, 2^-128, and so rounds up to it,
  // while 2^-140 is far too small and becomes 0.
  EXPECT_EQ(rezor::pc::Real48(std::ldexp(1.5, -129)).ToDouble(), std::ldexp(1.0, -128));
  EXPECT_EQ(rezor::pc::Real48(std::nan("")).ToDouble(), 0.0);
  // An exponent byte of 0 is 0 whatever the other bytes hold.
  rezor::pc::Real48 r;
  // Byte 0 is left as the new value has it; the test depends on that being 0.
  r.bytes[3] = 0x55;
  r.bytes[5] = 0x80;
  EXPECT_EQ(r.ToDouble(), 0.0);
}

}  // namespace
