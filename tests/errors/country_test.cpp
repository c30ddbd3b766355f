// Country settings: the country code from the host locale and COUNTRY, the
// settings of every format code, the century of two-digit years, TrimRight.
#include <cstdlib>
#include <optional>
#include <string>

#include "rezor/errors/country.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/faults.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::MachineTest;

// Pins the variables that decide the country and puts them back afterwards.
class CountryTest : public MachineTest {
 protected:
  // Saves each variable before removing it, pushing in kVars order so that saved_[i] belongs to
  // kVars[i]; TearDown relies on that pairing.
  void SetUp() override {
    MachineTest::SetUp();
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      // The text is copied at once, because the pointer getenv returns need not survive the
      // unsetenv that follows. A variable set to nothing is kept as "", distinct from one that was
      // unset.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      ::unsetenv(name);
    }
    rezor::CountryReset();
  }
  void TearDown() override {
    // Bounded by saved_ and not by kVars, so only variables whose old state was recorded are
    // touched.
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i])
        ::setenv(kVars[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(kVars[i]);
    }
    MachineTest::TearDown();
  }
  // nullopt removes the variable while "" leaves it set but empty; the case table needs both
  // states.
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }

  // A variable added here is saved, cleared and restored without further changes.
  static constexpr const char* kVars[] = {"COUNTRY", "LC_ALL", "LC_TIME", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

// LANG stays German for every row, so a result of 0 means COUNTRY replaced the locale's country
// instead of falling back to it. " 0 3 3" loses its blanks to give "033", then its leading zeros,
// and country 33 is format 4.
TEST_F(CountryTest, CountryVariableOverridesTheDosCountry) {
  struct Case {
    std::optional<std::string> country;
    int format;
  } cases[] = {
      {std::nullopt, 5},  // Germany from the locale
      {"", 5},            // empty: as if unset
      {"049", 5},
      {"1", 0},
      {"044", 2},
      {"49 437", 0},      // blanks go first: "494"
      {"049,437", 5},     // code and code page: the first three characters
      {" 0 3 3", 4},
      {"abc", 0},         // not a number, whatever DOS says
      {"000", 0},         // nothing left after the zeros
      {"0", 0},
      {"39", 3},
      {"7", 8},
      {"002", 7},
      {"34x", 0},
      {"   ", 0},         // blanks only: "COUNTRY=" and nothing after it
  };
  ::setenv("LANG", "de_DE.UTF-8", 1);
  for (const Case& c : cases) {
    Set("COUNTRY", c.country);
    // No row expects 99, so a ReadCountry that stored nothing would fail here instead of passing
    // on the previous row's value.
    rezor::DateFormat = 99;
    rezor::ReadCountry();
    // The quotes keep an empty or blank value apart from an unset one in the failure message.
    EXPECT_EQ(rezor::DateFormat, c.format) << (c.country ? "\"" + *c.country + "\"" : "unset");
  }
}

// SetUp has removed COUNTRY, so the locale alone decides. Language and territory both count: fr_CA
// gives 7, but fr_FR gives 4 and en_CA gives 0.
TEST_F(CountryTest, HostLocaleGivesTheDosCountry) {
  struct Case {
    const char* lang;
    int format;
  } cases[] = {
      {"de_DE.UTF-8", 5}, {"fr_FR.UTF-8", 4}, {"fr_CA.UTF-8", 7}, {"en_GB.UTF-8", 2},
      {"it_IT.UTF-8", 3}, {"es_ES", 6},       {"ru_RU.KOI8-R", 8}, {"C", 0},
      {"POSIX", 0},       {"en_US.UTF-8", 0}, {"en_CA.UTF-8", 0},  {"C.UTF-8", 0},
  };
  for (const Case& c : cases) {
    ::setenv("LANG", c.lang, 1);
    rezor::ReadCountry();
    EXPECT_EQ(rezor::DateFormat, c.format) << c.lang;
  }
}

// Each variable names a different country, so the format tells which one was read: LC_TIME wins
// over LANG, and LC_ALL over both.
TEST_F(CountryTest, LocaleVariablesInTheCLibrarysOrder) {
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  ::setenv("LC_TIME", "it_IT.UTF-8", 1);
  rezor::ReadCountry();
  EXPECT_EQ(rezor::DateFormat, 3);
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  rezor::ReadCountry();
  EXPECT_EQ(rezor::DateFormat, 5);
}

TEST_F(CountryTest, FailedDosCallLeavesOnlyTheCountryVariable) {
  ::setenv("LANG", "de_DE.UTF-8", 1);
  // Armed again before the second ReadCountry, so that both reads are set up to meet the failing
  // call.
  rezor::pc::faults::Arm(rezor::pc::faults::DosCall::CountryCode, rezor::pc::kDosInvalidFunction);
  rezor::ReadCountry();
  // The German locale would have given 5; with the call failing it does not get through.
  EXPECT_EQ(rezor::DateFormat, 0);
  ::setenv("COUNTRY", "33", 1);
  rezor::pc::faults::Arm(rezor::pc::faults::DosCall::CountryCode, rezor::pc::kDosInvalidFunction);
  rezor::ReadCountry();
  EXPECT_EQ(rezor::DateFormat, 4);
}

TEST_F(CountryTest, StartupReadsTheCountryAndLeavesTheLettersToTheFormsLayer) {
  ::setenv("LANG", "de_DE.UTF-8", 1);
  // Format 8 has another yes letter than format 0, so the 'Y' expected below shows that start-up
  // really put the letters back.
  rezor::SetDateFormat(8);
  rezor::CenturyOn = true;
  rezor::ErrorsStartup();
  EXPECT_EQ(rezor::DateFormat, 5);
  // SetDateFormat is the forms layer's start-up; until it runs, format 0's settings.
  EXPECT_EQ(rezor::DecimalPoint, '.');
  EXPECT_EQ(rezor::YesNoLetters[true], 'Y');
  EXPECT_FALSE(rezor::CenturyOn);
  // Start-up stored only the code 5; passing it back in installs the separators and letters that
  // go with it.
  rezor::SetDateFormat(rezor::DateFormat);
  EXPECT_EQ(rezor::DecimalPoint, ',');
  EXPECT_EQ(rezor::ThousandsSeparator, '.');
  EXPECT_EQ(rezor::YesNoLetters[false], 'N');
  EXPECT_EQ(rezor::YesNoLetters[true], 'J');
}

// Any country without a format of its own falls to 0, up to the largest 16-bit value.
TEST(CountryFormats, CountryCodeToFormatCode) {
  struct Case {
    std::uint16_t country;
    int format;
  } cases[] = {{2, 7}, {7, 8}, {33, 4}, {34, 6}, {39, 3}, {44, 2}, {49, 5},
               {0, 0}, {1, 0}, {3, 0}, {31, 0}, {41, 0}, {61, 0}, {351, 0}, {65535, 0}};
  for (const Case& c : cases) EXPECT_EQ(rezor::FormatOfCountry(c.country), c.format) << c.country;
}

TEST(CountryFormats, EverySettingOfEveryFormatCode) {
  using rezor::CharSet;
  struct Settings {
    CharSet true_letters, false_letters, logical_letters;
    char no, yes, decimal_point, thousands;
  };
  const Settings english{{'T', 'Y'}, {' ', 'F', 'N'}, {'F', 'N', 'T', 'Y', 'f', 'n', 't', 'y'},
                         'N', 'Y', '.', ','};
  const Settings italian{{'S', 'V'}, {' ', 'I', 'N'}, {'I', 'N', 'S', 'V', 'i', 'n', 's', 'v'},
                         'N', 'S', ',', '.'};
  const Settings french{{'O', 'V'}, {' ', 'I', 'N'}, {'I', 'N', 'O', 'V', 'i', 'n', 'o', 'v'},
                        'N', 'O', ',', '.'};
  const Settings german{{'J', 'R'}, {' ', 'F', 'N'}, {'F', 'J', 'N', 'R', 'f', 'j', 'n', 'r'},
                        'N', 'J', ',', '.'};
  const Settings spanish{{'S', 'V'}, {' ', 'F', 'N'}, {'F', 'N', 'S', 'V', 'f', 'n', 's', 'v'},
                         'N', 'S', ',', '.'};
  // The only set here whose logical letters include the blank. The last four members are plain
  // char, so the high codes are written as character literals; an int such as 0x84 in braces would
  // be a narrowing error where char is signed.
  const Settings russian{{'X', 0x84},
                         {' ', 0x8D},
                         {' ', 'X', 'x', 0x84, 0x8D, 0xA4, 0xAD},
                         '\x8D',
                         '\x84',
                         '.',
                         ' '};
  // The stored code can differ from the one passed: 1, 9 and 255 are stored as 0. Codes 2 and 7
  // are kept although they share their settings with 0 and 4.
  struct Case {
    std::uint8_t code;
    std::uint8_t stored;
    const Settings* settings;
  } cases[] = {{0, 0, &english}, {1, 0, &english}, {2, 2, &english}, {3, 3, &italian},
               {4, 4, &french},  {5, 5, &german},  {6, 6, &spanish}, {7, 7, &french},
               {8, 8, &russian}, {9, 0, &english}, {255, 0, &english}};
  for (const Case& c : cases) {
    // Start from a different format, so every setting has to be installed.
    rezor::SetDateFormat(c.code == 8 ? 5 : 8);
    rezor::SetDateFormat(c.code);
    const Settings& s = *c.settings;
    // The cast makes the trace print a number; a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(rezor::DateFormat, c.stored);
    EXPECT_EQ(rezor::TrueLetters, s.true_letters);
    EXPECT_EQ(rezor::FalseLetters, s.false_letters);
    EXPECT_EQ(rezor::LogicalLetters, s.logical_letters);
    EXPECT_EQ(rezor::YesNoLetters[false], s.no);
    EXPECT_EQ(rezor::YesNoLetters[true], s.yes);
    EXPECT_EQ(rezor::DecimalPoint, s.decimal_point);
    EXPECT_EQ(rezor::ThousandsSeparator, s.thousands);
  }
}

TEST(CountryFormats, LetterSetsAreExactlyTheirLetters) {
  rezor::SetDateFormat(5);
  EXPECT_TRUE(rezor::TrueLetters.Contains('J'));
  EXPECT_FALSE(rezor::TrueLetters.Contains('j'));  // lower case only while typing
  EXPECT_TRUE(rezor::LogicalLetters.Contains('j'));
  EXPECT_TRUE(rezor::FalseLetters.Contains(' '));
  EXPECT_FALSE(rezor::LogicalLetters.Contains(' '));
  // The count catches extra members that the Contains checks would miss: four letters in two cases
  // make 8.
  EXPECT_EQ(rezor::LogicalLetters.Count(), 8u);
  rezor::SetDateFormat(8);
  EXPECT_TRUE(rezor::TrueLetters.Contains('\x84'));
  EXPECT_TRUE(rezor::LogicalLetters.Contains(' '));
  EXPECT_EQ(rezor::LogicalLetters.Count(), 7u);
}

class CenturyTest : public MachineTest {};

// The base is the year rounded down to a full hundred, so 1999 gives 1900 and 2000 already gives
// 2000.
TEST_F(CenturyTest, StartupTakesTheCenturyOfTheDosDate) {
  struct Case {
    int year;
    std::uint16_t base;
  } cases[] = {{1996, 1900}, {2003, 2000}, {2000, 2000}, {1999, 1900}, {2099, 2000}, {2100, 2100}};
  for (const Case& c : cases) {
    rezor::pc::LocalTime t;
    t.year = c.year;
    host.SetClock(t);
    // The clock has to be set first, since start-up takes the base from the date at that moment.
    rezor::ErrorsStartup();
    EXPECT_EQ(rezor::CenturyBase, c.base) << c.year;
    EXPECT_FALSE(rezor::CenturyOn);
  }
}

// The two digits are put into the base's own century, and a year that falls before the base moves
// to the next one. With base 1950, "49" would be 1949, so it becomes 2000; "50" is 1950 itself and
// stays in 1900.
TEST(Century, TwoDigitYearsGetTheirCentury) {
  struct Case {
    std::uint16_t base;
    const char* year;
    std::uint16_t century;
    // The century's hundreds, right-aligned in two places: 100 gives " 1", and 0 gives two blanks.
    const char* text;
  } cases[] = {
      {1900, "95", 1900, "19"},  // in the year 1996
      {2000, "95", 2000, "20"},  // in the year 2003
      {2000, "00", 2000, "20"},
      {1950, "00", 2000, "20"},  // a sliding window
      {1950, "49", 2000, "20"},
      {1950, "50", 1900, "19"},
      {1950, "99", 1900, "19"},
      {1950, "ab", 2000, "20"},  // not a number: year 0
      {1950, "", 2000, "20"},
      {1905, "7", 1900, "19"},
      {1905, " 7", 1900, "19"},  // leading blanks are read over
      {1905, "7 ", 2000, "20"},  // a trailing blank is not a number: year 0
      {1905, "+7", 2000, "20"},
      {1950, "1999", 2000, "20"},  // only the first two characters: 19
      {1950, "6012", 1900, "19"},
      {0, "10", 0, "  "},        // before start-up
      {50, "10", 100, " 1"},
  };
  for (const Case& c : cases) {
    rezor::CenturyBase = c.base;
    EXPECT_EQ(rezor::CenturyOf(c.year), c.century) << c.base << " " << c.year;
    EXPECT_EQ(rezor::CenturyText(c.year), c.text) << c.base << " " << c.year;
  }
}

// Only the space character counts as a blank, so a trailing tab stays, as do leading and inner
// blanks.
TEST(TrimRight, RemovesTrailingBlanksOnly) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {{"C:\\TBBS\\   ", "C:\\TBBS\\"}, {"     ", ""}, {"", ""}, {"  a b  ", "  a b"},
               {"x", "x"}, {"tab\t", "tab\t"}, {"nul\0", "nul"}};
  for (const Case& c : cases) EXPECT_EQ(rezor::TrimRight(c.text), c.trimmed) << c.text;
  // The explicit lengths carry the nul into the string, which a plain literal would end at. Of the
  // four characters only the last blank goes; the nul stops the trimming, so the blank before it
  // stays.
  EXPECT_EQ(rezor::TrimRight(std::string("a \0 ", 4)), std::string("a \0", 3));
}

}  // namespace
