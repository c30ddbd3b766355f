// Country settings. The table of format codes is the whole of the national
// knowledge: everything else (date layout, number formatting) reads DateFormat
// and the letters installed here.
#include "rezor/errors/country.h"

#include <cstdio>

#include "rezor/platform/dos/dos.h"

namespace rezor {

// Turns a country number into a format code and holds the global letters, separators and century
// settings that go with it. ReadCountry settles only the code, from DOS or the COUNTRY variable;
// the letters and separators stay as they were until SetDateFormat copies a code's settings into
// the globals. CenturyOf and CenturyText work from CenturyBase, which CountryReset clears to 0, so
// it has to be set after a reset.
std::uint8_t DateFormat = 0;
char DecimalPoint = '.';
char ThousandsSeparator = ',';
std::array<char, 2> YesNoLetters = {'N', 'Y'};
CharSet TrueLetters{'T', 'Y'};
CharSet FalseLetters{' ', 'F', 'N'};
CharSet LogicalLetters{'F', 'N', 'T', 'Y', 'f', 'n', 't', 'y'};
std::uint16_t CenturyBase = 0;
bool CenturyOn = false;

namespace {

// Code page 437 letters of format 8 (Cyrillic code page): its "yes" and "no".
constexpr std::uint8_t kYesLetter = 132;      // 84h
constexpr std::uint8_t kNoLetter = 141;       // 8Dh
constexpr std::uint8_t kYesLetterLow = 164;   // A4h
constexpr std::uint8_t kNoLetterLow = 173;    // ADh

// Filled by position, so the order of the members matters: no comes before yes, matching the
// false-then-true order of YesNoLetters. Lower-case letters stand only in logical_letters; a typed
// one matches true_letters or false_letters only once it is upper case. The blank in false_letters
// makes an empty field read as false.
struct FormatSettings {
  CharSet true_letters, false_letters, logical_letters;
  char no, yes;
  char decimal_point, thousands;
};

const FormatSettings& SettingsOf(std::uint8_t code) {
  static const FormatSettings kEnglish{
      {'T', 'Y'}, {' ', 'F', 'N'}, {'F', 'N', 'T', 'Y', 'f', 'n', 't', 'y'}, 'N', 'Y', '.', ','};
  static const FormatSettings kItalian{
      {'S', 'V'}, {' ', 'I', 'N'}, {'I', 'N', 'S', 'V', 'i', 'n', 's', 'v'}, 'N', 'S', ',', '.'};
  static const FormatSettings kFrench{
      {'O', 'V'}, {' ', 'I', 'N'}, {'I', 'N', 'O', 'V', 'i', 'n', 'o', 'v'}, 'N', 'O', ',', '.'};
  static const FormatSettings kGerman{
      {'J', 'R'}, {' ', 'F', 'N'}, {'F', 'J', 'N', 'R', 'f', 'j', 'n', 'r'}, 'N', 'J', ',', '.'};
  static const FormatSettings kSpanish{
      {'S', 'V'}, {' ', 'F', 'N'}, {'F', 'N', 'S', 'V', 'f', 'n', 's', 'v'}, 'N', 'S', ',', '.'};
  static const FormatSettings kRussian{
      {'X', kYesLetter},
      {' ', kNoLetter},
      {' ', 'X', 'x', kYesLetter, kNoLetter, kYesLetterLow, kNoLetterLow},
      static_cast<char>(kNoLetter),
      static_cast<char>(kYesLetter),
      '.',
      ' '};
  switch (code) {
    case 3: return kItalian;
    // Both codes share letters and separators; DateFormat still keeps them apart.
    case 4: case 7: return kFrench;
    case 5: return kGerman;
    case 6: return kSpanish;
    case 8: return kRussian;
    default: return kEnglish;  // 0, 1, 2
  }
}

// A whole number in decimal digits after optional leading blanks, as the
// system's number conversion reads it; anything else is not a number.
bool ParseNumber(std::string_view text, unsigned& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;
  value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    // Checked after each digit, so value is at most 65535 before the next multiplication and
    // cannot overflow. On failure value may hold a partial number, which callers must not use.
    if (value > 0xFFFF) return false;
  }
  return true;
}

}  // namespace

std::uint8_t FormatOfCountry(std::uint16_t country) {
  switch (country) {
    case 2: return 7;   // French Canada
    case 7: return 8;   // Russia
    case 33: return 4;  // France
    case 34: return 6;  // Spain
    case 39: return 3;  // Italy
    case 44: return 2;  // United Kingdom
    case 49: return 5;  // Germany
    default: return 0;
  }
}

void ReadCountry() {
  std::uint16_t country = 0;
  if (pc::DosCountryCode(country) != pc::kDosOk) country = 0;

  const std::string value = pc::DosGetEnv("COUNTRY");
  if (!value.empty()) {
    std::string text;
    // Blanks go first, so they don't use up any of the three characters taken below.
    for (char c : "COUNTRY=" + value)
      if (c != ' ') text += c;
    const std::size_t at = text.find("COUNTRY=");
    if (at != std::string::npos) {
      // Only the first three characters count, so "049,437" (code, code page)
      // selects 49.
      std::string_view code = std::string_view(text).substr(at + 8, 3);
      while (!code.empty() && (code.front() == ' ' || code.front() == '0')) code.remove_prefix(1);
      while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
      unsigned number = 0;
      // A value that is not a number gives country 0, not the DOS code read above; so does "000",
      // which is empty once its zeros are stripped.
      country = ParseNumber(code, number) ? static_cast<std::uint16_t>(number) : 0;
    }
  }
  DateFormat = FormatOfCountry(country);
}

void SetDateFormat(std::uint8_t code) {
  if (code == 1 || code > 8) code = 0;
  DateFormat = code;
  const FormatSettings& s = SettingsOf(code);
  TrueLetters = s.true_letters;
  FalseLetters = s.false_letters;
  LogicalLetters = s.logical_letters;
  YesNoLetters = {s.no, s.yes};
  DecimalPoint = s.decimal_point;
  ThousandsSeparator = s.thousands;
}

std::uint16_t CenturyOf(std::string_view year) {
  unsigned y = 0;
  if (!ParseNumber(year.substr(0, 2), y)) y = 0;
  const unsigned pivot = CenturyBase % 100u;
  const unsigned century = CenturyBase / 100u * 100u;
  // With CenturyBase 1950 the pivot is 50: "49" gives 2000 and "50" gives 1900. A base that is a
  // multiple of 100 has pivot 0, so every year falls in that century.
  return static_cast<std::uint16_t>(y < pivot ? century + 100u : century);
}

std::string CenturyText(std::string_view year) {
  char text[8];
  // The width of 4 pads small numbers with blanks, so two characters can always be taken: century
  // 0 gives two blanks.
  std::snprintf(text, sizeof text, "%4u", static_cast<unsigned>(CenturyOf(year)));
  return std::string(text, 2);
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

void CountryReset() {
  SetDateFormat(0);
  CenturyBase = 0;
  CenturyOn = false;
}

}  // namespace rezor
