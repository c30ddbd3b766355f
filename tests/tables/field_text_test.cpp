/*
 * Checks the conversions between the text in a table field and the values a program works with:
 * numbers to fixed-point text and back, text fitted to a width, memo block numbers, and dates in
 * both directions. The number tests run tables of inputs and one pseudo-random sweep that reads
 * its own output back. The date conversions also depend on CenturyBase, CenturyOn and DateFormat,
 * which the DateTexts fixture sets back around each of its tests. A date test therefore assigns
 * its settings before it converts anything.
 */
#include "rezor/tables/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "rezor/errors/country.h"
#include "rezor/platform/pc/real48.h"

namespace {

struct Fixed {
  double value;
  int decimals;
  const char* text;
};

TEST(FieldText, FixedPointTexts) {
  const Fixed kCases[] = {
      {1.0, 2, "1.00"},
      {-1.0, 2, "-1.00"},
      {123.456, 2, "123.46"},
      {0.125, 2, "0.13"},    // exactly halfway: away from zero
      {-0.125, 2, "-0.13"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.375, 2, "0.38"},
      {99.995, 2, "100.00"},  // the double lies just above: the carry runs through
      {-0.001, 2, "0.00"},   // rounds to 0: no sign
      {0.0, 3, "0.000"},
      {7.0, 0, "7"},
      {0.5, 25, "0.5000000000000000000000000"},  // more decimals than 128 bits hold
      {std::ldexp(1.0, -21), 21, "0.000000476837158203125"},  // exact: nothing to round
      {std::ldexp(1.0, -21), 20, "0.00000047683715820313"},    // a final 5 rounds up
      {-std::ldexp(1.0, -21), 20, "-0.00000047683715820313"},
      {std::ldexp(1.0, -22), 21, "0.000000238418579101563"},
      {1e20, 2, "100000000000000000000.00"},      // too large for the short way
      {static_cast<double>(rezor::pc::Real48(0.1)), 20, "0.10000000000002273737"},
      {std::ldexp(2.0 - std::ldexp(1.0, -39), 126), 0, "170141183460314489226776631181521715200"},  // the largest
  };
  for (const Fixed& c : kCases) {
    SCOPED_TRACE(std::to_string(c.value) + " decimals " + std::to_string(c.decimals));
    EXPECT_EQ(rezor::FixedText(c.value, c.decimals), c.text);
  }
}

// Against the value itself: the text reads back within half a unit of the last
// decimal, for values of every magnitude a numeric field meets.
TEST(FieldText, FixedTextIsWithinHalfAUnit) {
  // The fixed start and wrapping 32-bit arithmetic give the same 5000 values on each run, so a
  // failure can be repeated.
  std::uint32_t seed = 99;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int decimals = static_cast<int>(seed >> 28) % 7;
    seed = seed * 1103515245u + 12345u;
    // The seed less 2^31 covers the signed 32-bit range, and dividing by 10^0 to 10^7 spreads it
    // over magnitudes. Going through Real48 first means the check below measures the formatting
    // error alone.
    const double v = static_cast<double>(rezor::pc::Real48(
        (static_cast<double>(seed) - 2147483648.0) / std::pow(10.0, (seed >> 8) % 8)));
    const std::string text = rezor::FixedText(v, decimals);
    const double back = std::strtod(text.c_str(), nullptr);
    // With 2 decimals the bound is 0.005; the two tiny terms allow for rounding in strtod and the
    // subtraction.
    ASSERT_LE(std::fabs(back - v), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(v) * 1e-15)
        << v << " " << decimals << " " << text;
    // Without decimals there must be no point, so find has to give npos. Otherwise the characters
    // after the point are counted: "12.34" gives 5 - 2 - 1 = 2.
    const std::size_t point = text.find('.');
    ASSERT_EQ(decimals == 0 ? std::string::npos : text.size() - point - 1,
              decimals == 0 ? point : static_cast<std::size_t>(decimals));
  }
}

// Shorter text is right-aligned, text of exactly the width is kept, and longer text becomes as
// many asterisks as the width, which for width 0 is an empty string.
TEST(FieldText, NumbersThatDoNotFitAreAsterisks) {
  EXPECT_EQ(rezor::FitNumber("123.46", 5), "*****");
  EXPECT_EQ(rezor::FitNumber("-1.00", 5), "-1.00");
  EXPECT_EQ(rezor::FitNumber("1.00", 5), " 1.00");
  EXPECT_EQ(rezor::FitNumber("0", 0), "");
}

TEST(FieldText, ReadingNumericTexts) {
  struct R {
    const char* text;
    double value;
  };
  // Blanks around a number are ignored, but other leftovers void the whole text: "1.2.3" is 0, not
  // 1.2. Overflow gives 0 too, not infinity.
  const R kReals[] = {{"  1.00", 1.0}, {"-1.5 ", -1.5}, {"", 0}, {"     ", 0}, {"abc", 0},
                      {"1.2.3", 0},    {"1e3", 1000},   {"+2", 2}, {".", 0},    {"-", 0},
                      {".5", 0.5},     {"1 2", 0},      {"*****", 0}, {"1e999", 0}, {"12.", 12}};
  for (const R& r : kReals) EXPECT_EQ(rezor::ParseFieldReal(r.text), r.value) << '"' << r.text << '"';

  struct L {
    const char* text;
    std::int32_t value;
  };
  // One past either end of the 32-bit range gives 0; the value is not clamped.
  const L kLongs[] = {{"   42", 42},           {"-7", -7},          {"2147483647", 2147483647},
                      {"2147483648", 0},       {"-2147483648", INT32_MIN}, {"-2147483649", 0},
                      {"1.0", 0},              {"99999999999999999999", 0}, {"", 0}, {"+5 ", 5}};
  for (const L& l : kLongs) EXPECT_EQ(rezor::ParseFieldLong(l.text), l.value) << '"' << l.text << '"';

  EXPECT_EQ(rezor::ParseMemoBlock("        12"), 12);
  EXPECT_EQ(rezor::ParseMemoBlock("12        "), 12);
  EXPECT_EQ(rezor::ParseMemoBlock("          "), 0);
  EXPECT_EQ(rezor::ParseMemoBlock("  1x"), 0);
}

struct DateCase {
  int code;
  bool century;
  const char* text;   // of 20240315
  const char* blank;  // ClearRecord's
};

class DateTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    rezor::CenturyBase = 2000;
    rezor::CenturyOn = false;
    rezor::DateFormat = 0;
  }
  // The settings outlive a test, so they are put back for whatever runs next in the same program.
  void TearDown() override { SetUp(); }
};

// Codes 5 to 8 act like 4, and codes 9 and 200 like 2. The blank text has the year's blanks last
// even for code 1, whose real dates put the year first.
const DateCase kDates[] = {
    {0, true, "03/15/2024", "  /  /    "}, {0, false, "03/15/24", "  /  /  "},
    {1, true, "2024.03.15", "  .  .    "}, {1, false, "24.03.15", "  .  .  "},
    {2, true, "15/03/2024", "  /  /    "}, {2, false, "15/03/24", "  /  /  "},
    {3, true, "15-03-2024", "  -  -    "}, {3, false, "15-03-24", "  -  -  "},
    {4, true, "15.03.2024", "  .  .    "}, {4, false, "15.03.24", "  .  .  "},
    {5, false, "15.03.24", "  .  .  "},    {6, false, "15.03.24", "  .  .  "},
    {7, false, "15.03.24", "  .  .  "},    {8, true, "15.03.2024", "  .  .    "},
    {9, true, "15/03/2024", "  /  /    "}, {200, false, "15/03/24", "  /  /  "},
};

TEST_F(DateTexts, EveryFormatCodeBothWays) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE("code " + std::to_string(c.code) + (c.century ? " century on" : " century off"));
    rezor::DateFormat = static_cast<std::uint8_t>(c.code);
    rezor::CenturyOn = c.century;
    EXPECT_EQ(rezor::DateFromField("20240315"), c.text);
    EXPECT_EQ(rezor::DateToField(c.text), "20240315");
    EXPECT_EQ(rezor::BlankDate(), c.blank);
    EXPECT_EQ(rezor::DateToField(c.blank), "        ");
    EXPECT_EQ(rezor::DateToField(rezor::DateFromField("        ")), "        ");
  }
}

TEST_F(DateTexts, TwoDigitYearsTakeTheCenturyRule) {
  rezor::DateFormat = 3;
  EXPECT_EQ(rezor::DateFromField("19991231"), "31-12-99");
  EXPECT_EQ(rezor::DateToField("31-12-99"), "20991231");  // start-up base: every year in 20xx
  rezor::CenturyBase = 1950;                             // a sliding window
  // Base 1950 covers 1950 to 2049, so 99 can only mean 1999 and 49 only 2049.
  EXPECT_EQ(rezor::DateToField("31-12-99"), "19991231");
  EXPECT_EQ(rezor::DateToField("01-01-49"), "20490101");
}

TEST_F(DateTexts, BlankTextsOfEveryLayoutWriteEightBlanks) {
  for (const char* blank : {"", "        ", "          ", "  /  /  ", "  /  /    ", "  -  -  ",
                            "  -  -    ", "  .  .  ", "  .  .    "}) {
    // These codes use different separators, so a text with dashes must count as blank under a
    // slash layout too.
    for (int code : {0, 1, 3, 5}) {
      rezor::DateFormat = static_cast<std::uint8_t>(code);
      EXPECT_EQ(rezor::DateToField(blank), "        ") << '"' << blank << "\" code " << code;
    }
  }
}

TEST_F(DateTexts, IncompleteDatesArePaddedToTheField) {
  rezor::DateFormat = 0;
  rezor::CenturyOn = true;
  // The separator goes, the digits stay in the order typed, and blanks fill up to eight
  // characters.
  EXPECT_EQ(rezor::DateToField("03/15"), "0315    ");
  EXPECT_EQ(rezor::DateToField("x"), "x       ");
}

}  // namespace
