// Date and time checks per format code, with and without four-digit years, and
// the range comparison of numbers.
#include "rezor/forms/date_time.h"

#include "rezor/forms/settings.h"
#include "rezor/platform/pc/host.h"
#include "tests/forms/forms_fixture.h"

namespace {

using forms_testing::FormsTest;

// Feeds texts to CheckTime, CheckDate and NumberInRange and compares the verdict and, for times
// and dates, the text as the call leaves it, since these two complete blanks in place. CheckDate
// also depends on global settings: the table loops set DateFormat and CenturyOn before each call,
// and this fixture pins the clock and CenturyBase so that blank and short years come out the same
// on any day. A refused date also sounds the bell.
class DateCheckTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    rezor::pc::LocalTime t;
    t.year = 2024;
    t.month = 6;
    t.day = 15;
    // A blank year is taken from this clock: 12/25 without a year becomes 12/25/24, and 12/31
    // becomes 12/31/2024 with four-digit years.
    host.SetClock(t);
    // Two digits in a four-digit year count from here, so 95 becomes 2095.
    rezor::CenturyBase = 2000;
  }
};

// A two-part text has its first part limited unless hours is true: 75:00 fails without it and
// passes with it. With three parts the first may be 99 even so, while the other two stop at 59.
// Blanks become zeros.
TEST_F(FormsTest, TimeCheckCases) {
  struct Case {
    const char* text;
    bool hours;
    bool valid;
    const char* after;
  } cases[] = {
      {"12:75", false, false, "12:75"},     {"12:59", false, true, "12:59"},
      {"25:30:00", false, true, "25:30:00"}, {"99:00:00", false, true, "99:00:00"},
      {"12:30:60", false, false, "12:30:60"}, {"12:60:00", false, false, "12:60:00"},
      {"  :  ", false, true, "00:00"},      {"  :  :  ", false, true, "00:00:00"},
      {"75:00", false, false, "75:00"},     {"75:00", true, true, "75:00"},
      {" 5: 9", false, true, "05:09"},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(rezor::CheckTime(t, c.hours), c.valid) << c.text;
    EXPECT_EQ(t, c.after) << c.text;
  }
  rezor::EditText buffer("12:7 ");
  EXPECT_FALSE(rezor::CheckTime(buffer, false));
  // The blank is filled where it stands, so "7 " becomes 70 and not 07, and the text is changed
  // although the check fails.
  EXPECT_EQ(buffer.view(), "12:70");
}

struct DateCase {
  std::uint8_t format;
  bool century;
  const char* text;
  bool valid;
  // Holds for refused dates too: " 1/  /95" is filled to 01/00/95 and then fails on day 0.
  const char* after;
};

TEST_F(DateCheckTest, DateCheckPerFormat) {
  const DateCase cases[] = {
      // Format 0, two-digit years: leap years by the year as typed.
      {0, false, "02/29/99", false, "02/29/99"},
      {0, false, "02/29/00", true, "02/29/00"},
      {0, false, "02/29/04", true, "02/29/04"},
      {0, false, "02/28/99", true, "02/28/99"},
      {0, false, "  /  /  ", true, "  /  /  "},
      {0, false, "13/01/95", false, "13/01/95"},
      {0, false, "00/01/95", false, "00/01/95"},
      {0, false, "04/31/95", false, "04/31/95"},
      {0, false, "06/31/95", false, "06/31/95"},
      {0, false, "09/31/95", false, "09/31/95"},
      {0, false, "11/31/95", false, "11/31/95"},
      {0, false, "11/30/95", true, "11/30/95"},
      {0, false, "12/31/95", true, "12/31/95"},
      {0, false, "12/32/95", false, "12/32/95"},
      {0, false, "1 / 5/95", true, "01/05/95"},
      {0, false, " 1/  /95", false, "01/00/95"},
      {0, false, "12/25/  ", true, "12/25/24"},
      {0, false, "02/29/  ", true, "02/29/24"},  // a blank year counts as 0: leap
      // Format 0, four-digit years.
      {0, true, "02/29/1900", false, "02/29/1900"},
      {0, true, "02/29/2000", true, "02/29/2000"},
      {0, true, "12/31/95  ", true, "12/31/2095"},
      {0, true, "12/31/  95", true, "12/31/2095"},
      {0, true, "12/31/995 ", false, "12/31/995 "},
      {0, true, "12/31/    ", true, "12/31/2024"},
      // Day first, with the country's separator put back.
      {2, false, "29/02/99", false, "29/02/99"},
      {2, false, "31/12/99", true, "31/12/99"},
      {2, false, "31/04/99", false, "31/04/99"},
      {3, false, "31-12-99", true, "31-12-99"},
      {3, false, " 1- 2-03", true, "01-02-03"},
      {4, false, "31.12.99", true, "31.12.99"},
      {5, true, "29.02.2004", true, "29.02.2004"},
      {6, false, "30.02.04", false, "30.02.04"},
      {7, false, "31/12/99", true, "31.12.99"},  // stored with "." unlike its template
      {8, false, "1 .1 .  ", true, "01.01.24"},
      // Format 1: year first.
      {1, false, "99.12.31", true, "99.12.31"},
      {1, false, "99.02.29", false, "99.02.29"},
      {1, true, "2000.02.29", true, "2000.02.29"},
      {1, true, "    .12.31", true, "2024.12.31"},
  };
  for (const DateCase& c : cases) {
    // The text does not say which part is the day: 31/12/99 passes under format 2 but would have
    // month 31 under format 0.
    rezor::DateFormat = c.format;
    rezor::CenturyOn = c.century;
    std::string t = c.text;
    EXPECT_EQ(rezor::CheckDate(t, 0), c.valid) << int(c.format) << " '" << c.text << "'";
    EXPECT_EQ(t, c.after) << int(c.format) << " '" << c.text << "'";
  }
}

// Decimals 64 lets a question mark stand for an open digit, checked as 0: 3? is day 30, fine in
// January and June but not in February. With such a date an incomplete year is filled with
// question marks instead of coming from the clock.
TEST_F(DateCheckTest, WildcardsWithDecimals64) {
  const DateCase cases[] = {
      {0, false, "1?/15/95", true, "1?/15/95"},
      {0, false, "02/3?/95", false, "02/3?/95"},  // "3?" counts as 30: not in February
      {0, false, "01/3?/95", true, "01/3?/95"},
      {0, false, "06/3?/95", true, "06/3?/95"},   // 30, not 31: June has it
      {0, false, "  /15/95", true, "00/15/95"},   // "00" counts as "11"
      {0, false, "1?/15/9 ", true, "1?/15/9?"},   // an unreadable year is completed
      {0, false, "  /15/  ", true, "00/15/??"},
      {0, false, "12/15/9 ", true, "12/15/9 "},   // no wildcard: the year stays
  };
  for (const DateCase& c : cases) {
    rezor::DateFormat = c.format;
    rezor::CenturyOn = c.century;
    std::string t = c.text;
    EXPECT_EQ(rezor::CheckDate(t, 64), c.valid) << "'" << c.text << "'";
    EXPECT_EQ(t, c.after) << "'" << c.text << "'";
  }
  // Without decimals 64 a blank month is just a wrong month.
  std::string t = "  /15/95";
  EXPECT_FALSE(rezor::CheckDate(t, 0));
}

TEST_F(DateCheckTest, RefusalSoundsTheBell) {
  rezor::SGBellCount = 2;
  std::string bad = "13/13/99";
  int before = host.bells();
  EXPECT_FALSE(rezor::CheckDate(bad, 0));
  // One refusal gives SGBellCount tones; the accepted date below adds none.
  EXPECT_EQ(host.bells() - before, 2);
  std::string good = "12/12/99";
  EXPECT_TRUE(rezor::CheckDate(good, 0));
  EXPECT_EQ(host.bells() - before, 2);
  rezor::SGBellCount = 0;  // the default: silent
  EXPECT_FALSE(rezor::CheckDate(bad, 0));
  EXPECT_EQ(host.bells() - before, 2);
}

// Both bounds belong to the range, values are compared as numbers, and a blank text passes.
TEST_F(FormsTest, NumberRangeComparison) {
  EXPECT_TRUE(rezor::NumberInRange("255", "0", "255"));
  EXPECT_FALSE(rezor::NumberInRange("300", "0", "255"));
  EXPECT_TRUE(rezor::NumberInRange("  -9999", "-9999", "32767"));
  EXPECT_FALSE(rezor::NumberInRange("-10000", "-9999", "32767"));
  EXPECT_TRUE(rezor::NumberInRange("   ", "0", "99"));
  // Format 5 makes the comma the decimal point, so 2,5 lies between 2 and 3, and 3,5 above.
  rezor::SetDateFormat(5);
  EXPECT_TRUE(rezor::NumberInRange("2,5", "2", "3"));
  EXPECT_FALSE(rezor::NumberInRange("3,5", "2", "3"));
}

}  // namespace
