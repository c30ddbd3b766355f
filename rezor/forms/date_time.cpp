// Date and time checks.
#include "rezor/forms/date_time.h"

#include <algorithm>

#include "rezor/errors/country.h"
#include "rezor/forms/beep.h"
#include "rezor/forms/numbers.h"
#include "rezor/platform/dos/dos.h"

namespace rezor {

namespace {
// An empty text counts as blank too, because the search finds no other character in it.
bool IsBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::string Trim(std::string_view s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A part of the text, blanks where the text is too short.
std::string Part(const std::string& text, std::size_t at, std::size_t n) {
  std::string p = at < text.size() ? text.substr(at, n) : std::string();
  // Padding to n makes a part that was cut off look like one left blank, so the later steps handle
  // a single case.
  p.resize(n, ' ');
  return p;
}

// Month and day lose their blanks and get leading zeros to two digits.
std::string Padded(std::string_view s) {
  // " 5" and "5 " both become "05", and an all-blank part becomes "00".
  std::string p;
  for (char c : s)
    if (c != ' ') p += c;
  if (p.size() < 2) p = std::string(2 - p.size(), '0') + p;
  return p;
}

// Gives 0 unless the trimmed text consists of digits alone.
int YearNumber(std::string_view s) {
  std::string t = Trim(s);
  if (!AllDigits(t)) return 0;
  int y = 0;
  for (char c : t) y = y * 10 + (c - '0');
  return y;
}

bool IsLeap(int y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); }

// Runs a check on a string copy and assigns the copy back whatever the result, so a refused field
// also shows what the check filled in. The pointer type selects the std::string overload, not the
// EditText one that calls this.
template <typename Text>
bool OnEditText(EditText& buffer, bool (*check)(std::string&, Text), Text arg) {
  std::string s = buffer.str();
  bool ok = check(s, arg);
  buffer.assign(s);
  return ok;
}
}  // namespace

bool CheckTime(std::string& text, bool hours) {
  std::replace(text.begin(), text.end(), ' ', '0');
  // Two digits compare as text in the same order as their numbers, so "60" is above "59". A text
  // too short to hold the pair passes.
  auto pair_above_59 = [&](std::size_t at) { return text.size() >= at + 2 && text.compare(at, 2, "59") > 0; };
  if (pair_above_59(3)) return false;
  if (text.size() >= 8 && pair_above_59(6)) return false;
  // "75:10" is refused as minutes and seconds, but accepted when hours is set.
  if (text.size() == 5 && !hours && pair_above_59(0)) return false;
  return true;
}

bool CheckTime(EditText& text, bool hours) { return OnEditText<bool>(text, CheckTime, hours); }

bool CheckDate(std::string& text, int decimals) {
  const std::uint8_t format = DateFormat;
  const std::size_t ylen = CenturyOn ? 4 : 2;
  // Rearranged to month, day, year.
  std::string m, d, y;
  if (format == 1) {
    // The year's length moves the other parts: in "1996.02.29" the month starts at 5 and the day
    // at 8, in "96.02.29" at 3 and 6.
    y = Part(text, 0, ylen);
    m = Part(text, ylen + 1, 2);
    d = Part(text, ylen + 4, 2);
  } else if (format == 0) {
    m = Part(text, 0, 2);
    d = Part(text, 3, 2);
    y = Part(text, 6, ylen);
  } else {
    d = Part(text, 0, 2);
    m = Part(text, 3, 2);
    y = Part(text, 6, ylen);
  }
  // This return comes before the text is rebuilt; otherwise the padding below would turn an empty
  // date into "00" parts.
  if (IsBlank(m) && IsBlank(d) && IsBlank(y)) return true;
  m = Padded(m);
  d = Padded(d);

  // Wildcards: "?" anywhere, or with decimals 64 a month or day of "00".
  const bool wildcard = text.find('?') != std::string::npos ||
                        (decimals == 64 && (m == "00" || d == "00"));
  // Blanks in the year become wildcards as well, so "9 " turns into "9?" and a blank year is not
  // replaced by today's below.
  if (wildcard && !AllDigits(y))
    for (char& c : y)
      if (c < '0' || c > '9') c = '?';
  // Kept before the century goes in front: the leap-year test sees a typed "96" as 96.
  std::string typed_year = y;

  if (IsBlank(y)) {
    int year = 0, month = 0, day = 0, weekday = 0;
    pc::DosGetDate(year, month, day, weekday);
    std::string digits = std::to_string(CenturyOn ? year : year % 100);
    if (digits.size() < ylen) digits = std::string(ylen - digits.size(), '0') + digits;
    y = digits;
  } else if (CenturyOn) {
    // Only two digits get a century. With one or three the year stays short and the digit count
    // below refuses it.
    std::string t = Trim(y);
    if (t.size() == 2) y = CenturyText(t) + t;
  }

  // The text is rewritten before the checks, so a refused date also comes back padded and with the
  // layout's separators.
  switch (format) {
    case 0:
      text = m + "/" + d + "/" + y;
      break;
    case 1:
      text = y + "." + m + "." + d;
      break;
    case 2:
      text = d + "/" + m + "/" + y;
      break;
    case 3:
      text = d + "-" + m + "-" + y;
      break;
    default:
      text = d + "." + m + "." + y;
      break;
  }

  // The checks see each wildcard as a valid digit.
  if (wildcard) {
    // Only the parts are changed, as text already holds the wildcards. "1?" is checked as "11",
    // "?5" as "15".
    auto tame = [](std::string& s) {
      if (s == "00") s = "11";
      std::replace(s.begin(), s.end(), '?', '1');
    };
    // Plain replacement would give "31", which the shorter months refuse; "30" lets "3?" pass in
    // April.
    if (d == "3?") d = "30";
    tame(m);
    tame(d);
    std::replace(typed_year.begin(), typed_year.end(), '?', '1');
    std::replace(y.begin(), y.end(), '?', '1');
  }
  const int leap_year = YearNumber(typed_year);
  // Digits are counted, not the length, because a short year still carries its blanks.
  const std::size_t year_digits =
      static_cast<std::size_t>(std::count_if(y.begin(), y.end(), [](char c) { return c >= '0' && c <= '9'; }));
  // Padded has made both parts two characters long, so comparing them as text orders them like
  // numbers.
  bool ok = m >= "01" && m <= "12" && d >= "01" && d <= "31";
  if (ok && m == "02" && d > "29") ok = false;
  if (ok && (m == "04" || m == "06" || m == "09" || m == "11") && d > "30") ok = false;
  if (ok && m == "02" && d > "28" && !IsLeap(leap_year)) ok = false;
  if (ok && CenturyOn && year_digits < 4) ok = false;
  if (!ok) Beep();
  return ok;
}

bool CheckDate(EditText& text, int decimals) { return OnEditText<int>(text, CheckDate, decimals); }

bool NumberInRange(std::string_view value, std::string_view low, std::string_view high) {
  // Both bounds belong to the range; with low above high no value fits.
  double v = TextToReal(value);
  return TextToReal(low) <= v && v <= TextToReal(high);
}

}  // namespace rezor
