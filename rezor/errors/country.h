// Country settings: which national conventions the toolkit follows. The country
// code comes from DOS, a COUNTRY variable may override it, and it is folded into
// one format code 0-8 that decides the date layout, the number separators and the
// letters of logical fields. Also the century of two-digit years, and TrimRight.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rezor {

// A set of code-page-437 characters, as the forms layer tests typed keys against.
class CharSet {
 public:
  CharSet() = default;
  CharSet(std::initializer_list<std::uint8_t> chars) {
    for (std::uint8_t c : chars) bits_.set(c);
  }
  bool Contains(std::uint8_t ch) const { return bits_.test(ch); }
  bool Contains(char ch) const { return Contains(static_cast<std::uint8_t>(ch)); }
  void Include(std::uint8_t ch) { bits_.set(ch); }
  void Exclude(std::uint8_t ch) { bits_.reset(ch); }
  std::size_t Count() const { return bits_.count(); }
  bool Empty() const { return bits_.none(); }
  friend bool operator==(const CharSet&, const CharSet&) = default;

 private:
  std::bitset<256> bits_;
};

// Format code 0-8; dates are laid out by it.
extern std::uint8_t DateFormat;
extern char DecimalPoint;
extern char ThousandsSeparator;
// [false] the letter shown for false, [true] the letter shown for true.
extern std::array<char, 2> YesNoLetters;
extern CharSet TrueLetters;     // read as true in a logical field
extern CharSet FalseLetters;    // read as false
extern CharSet LogicalLetters;  // accepted while a logical field is typed
// Decides the century of two-digit years; the current year rounded down to a
// multiple of 100 from start-up on.
extern std::uint16_t CenturyBase;
// Four-digit years in date texts; off, and nothing in this system turns it on.
extern bool CenturyOn;

// The format code of a DOS country code (the international telephone codes).
std::uint8_t FormatOfCountry(std::uint16_t country);
// DateFormat from the DOS country, overridden by the first three characters of a
// numeric COUNTRY variable.
void ReadCountry();
// Codes 1 and above 8 become 0; stores the code and installs its letters and
// separators.
void SetDateFormat(std::uint8_t code);
// The century (a multiple of 100) of the two-digit year in the text's first two
// characters; a text that is not a number counts as year 0.
std::uint16_t CenturyOf(std::string_view year);
// The first two digits of CenturyOf, as a 2-character text ("19", "20").
std::string CenturyText(std::string_view year);
// The text without its trailing blanks.
std::string TrimRight(std::string_view text);

// Settings of before any country is read (those of format code 0).
void CountryReset();

}  // namespace rezor
