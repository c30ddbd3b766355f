// Field texts. Numbers are rounded on their exact binary value, so a stored text
// never depends on how the C library rounds.
#include "rezor/tables/field_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "rezor/errors/country.h"

namespace rezor {
namespace {

__extension__ typedef unsigned __int128 U128;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// [+-]digits, the whole text.
bool IntegerSyntax(std::string_view s) {
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// [+-] digits [. digits] [(e|E) [+-] digits], at least one mantissa digit.
bool RealSyntax(std::string_view s) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == s.size();
}

std::int32_t ParseInteger(std::string_view s) {
  if (!IntegerSyntax(s)) return 0;
  const bool negative = s[0] == '-';
  if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
  std::int64_t v = 0;
  for (char c : s) {
    v = v * 10 + (c - '0');
    if (v > std::int64_t{1} << 31) return 0;  // out of range
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min()) {
    return 0;
  }
  return static_cast<std::int32_t>(v);
}

std::string U128Digits(U128 q) {
  if (q <= std::numeric_limits<std::uint64_t>::max()) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(q));
    return std::string(buf, r.ptr);
  }
  std::string out;
  while (q > 0) {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(q % 10)));
    q /= 10;
  }
  return out;
}

// The magnitude's digits rounded at `decimals`, without the point: the scaled
// value round(|v| x 10^decimals) as a decimal integer. False when it does not fit
// 128 bits (the caller then takes the long way).
bool ScaledDigits(double magnitude, int decimals, std::string& digits) {
  if (decimals > 19) return false;
  int exp = 0;
  const double f = std::frexp(magnitude, &exp);  // magnitude = f x 2^exp
  const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  const int e = exp - 53;  // magnitude = m x 2^e exactly
  U128 p = m;
  for (int i = 0; i < decimals; ++i) p *= 10;  // < 2^53 x 10^19 < 2^117
  U128 q = 0;
  if (e >= 0) {
    if (e >= 10 || (p >> (127 - e)) != 0) return false;
    q = p << e;
  } else {
    const int s = -e;
    if (s < 118) {
      q = p >> s;
      const U128 rest = p & ((U128{1} << s) - 1);
      if (rest >= (U128{1} << (s - 1))) ++q;  // a tie goes away from zero
    }
  }
  digits = U128Digits(q);
  return true;
}

// The long way: the value's exact decimal expansion (a Real48 has at most 167
// digits after the point), rounded by hand.
std::string ExactDigits(double magnitude, int decimals) {
  constexpr int kExact = 170;
  const int precision = decimals > kExact ? decimals : kExact;
  std::string buf(static_cast<std::size_t>(precision) + 64, '\0');
  const int n = std::snprintf(buf.data(), buf.size(), "%.*f", precision, magnitude);
  buf.resize(static_cast<std::size_t>(n));
  const std::size_t point = buf.find('.');
  std::string digits = buf.substr(0, point) + buf.substr(point + 1, static_cast<std::size_t>(decimals));
  const std::size_t next = point + 1 + static_cast<std::size_t>(decimals);
  if (next < buf.size() && buf[next] >= '5') {
    std::size_t i = digits.size();
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
      if (i == 0) digits.insert(digits.begin(), '1');
    }
  }
  const std::size_t lead = digits.find_first_not_of('0');
  return lead == std::string::npos ? "0" : digits.substr(lead);
}

}  // namespace

double ParseFieldReal(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  if (!RealSyntax(s)) return 0.0;
  if (s[0] == '+') s.remove_prefix(1);
  double v = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return 0.0;
  return v;
}

std::int32_t ParseFieldLong(std::string_view text) { return ParseInteger(TrimBlanks(text)); }

std::int32_t ParseMemoBlock(std::string_view text) {
  // Trailing blanks are ignored too: a block number written left-aligned by
  // another program must not read as 0, or the next rewrite would cut the record
  // off its memo.
  return ParseInteger(TrimBlanks(text));
}

std::string FixedText(double value, int decimals) {
  if (!std::isfinite(value)) value = 0.0;
  if (decimals < 0) decimals = 0;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  std::string digits;
  if (magnitude == 0.0) {
    digits = "0";
  } else if (!ScaledDigits(magnitude, decimals, digits)) {
    digits = ExactDigits(magnitude, decimals);
  }
  const auto d = static_cast<std::size_t>(decimals);
  if (digits.size() < d + 1) digits.insert(0, d + 1 - digits.size(), '0');
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string out;
  out.reserve(digits.size() + 2);
  if (negative && !zero) out += '-';
  out.append(digits, 0, digits.size() - d);
  if (d > 0) {
    out += '.';
    out.append(digits, digits.size() - d, d);
  }
  return out;
}

std::string FitNumber(std::string_view text, std::size_t width) {
  if (text.size() > width) return std::string(width, '*');
  std::string out(width - text.size(), ' ');
  out += text;
  return out;
}

std::string BlankDate() {
  std::string blank = CenturyOn ? "  /  /    " : "  /  /  ";
  char sep = '/';
  switch (DateFormat) {
    case 1: case 4: case 5: case 6: case 7: case 8: sep = '.'; break;
    case 3: sep = '-'; break;
    default: break;
  }
  blank[2] = blank[5] = sep;
  return blank;
}

std::string DateFromField(std::string_view yyyymmdd) {
  std::string s(yyyymmdd.substr(0, std::min<std::size_t>(yyyymmdd.size(), 8)));
  s.resize(8, ' ');
  const std::string year = CenturyOn ? s.substr(0, 4) : s.substr(2, 2);
  const std::string month = s.substr(4, 2), day = s.substr(6, 2);
  switch (DateFormat) {
    case 0: return month + "/" + day + "/" + year;
    case 1: return year + "." + month + "." + day;
    default: break;
  }
  std::string text = day + "/" + month + "/" + year;
  if (DateFormat == 3) text[2] = text[5] = '-';
  if (DateFormat >= 4 && DateFormat <= 8) text[2] = text[5] = '.';
  return text;
}

std::string DateToField(std::string_view text) {
  static constexpr std::string_view kBlank[] = {"        ", "          ", "  /  /  ", "  /  /    ",
                                                "  -  -  ", "  -  -    ", "  .  .  ", "  .  .    "};
  if (text.empty()) return std::string(8, ' ');
  for (std::string_view b : kBlank) {
    if (text == b) return std::string(8, ' ');
  }
  // Pieces by 1-based character position, as far as the text reaches.
  auto piece = [&](std::size_t from, std::size_t len) -> std::string {
    if (from < 1 || from > text.size()) return {};
    return std::string(text.substr(from - 1, len));
  };
  const std::size_t yl = CenturyOn ? 4 : 2;
  std::string year, month, day;
  if (DateFormat == 0) {
    year = piece(7, yl), month = piece(1, 2), day = piece(4, 2);
  } else if (DateFormat == 1) {
    year = piece(1, yl), month = piece(yl + 2, 2), day = piece(yl + 5, 2);
  } else {
    year = piece(7, yl), month = piece(4, 2), day = piece(1, 2);
  }
  std::string out = year + month + day;
  if (out.size() == 6) out = CenturyText(year) + out;
  out.resize(8, ' ');
  return out;
}

}  // namespace rezor
