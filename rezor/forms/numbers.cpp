// Number readers and writer.
#include "rezor/forms/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "rezor/errors/country.h"
#include "rezor/platform/pc/real48.h"

namespace rezor {
namespace {
constexpr std::size_t kMaxRealText = 30;  // RealToText's result length limit

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void EraseAll(std::string& s, char c) { std::erase(s, c); }

void EraseFirst(std::string& s, char c) {
  std::size_t p = s.find(c);
  if (p != std::string::npos) s.erase(p, 1);
}

void CutAtBlank(std::string& s) {
  std::size_t p = s.find(' ');
  if (p != std::string::npos) s.resize(p);
}

// A leading "-" and digits, read as far as they go, saturating at the 32-bit
// limits. A malformed rest (a "-" after digits) is ignored.
std::int64_t ReadWhole(std::string_view s) {
  bool negative = !s.empty() && s[0] == '-';
  std::size_t i = negative ? 1 : 0;
  std::int64_t value = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > 2147483648LL) value = 2147483648LL;
  }
  value = negative ? -value : value;
  return value > 2147483647LL ? 2147483647LL : value;
}
}  // namespace

std::int16_t TextToInt(std::string_view text) {
  std::string s(text);
  std::size_t p = s.find_first_not_of(' ');
  s.erase(0, p == std::string::npos ? s.size() : p);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  p = s.find_first_not_of(' ');
  s.erase(0, p == std::string::npos ? s.size() : p);
  EraseAll(s, DecimalPoint == '.' ? ',' : '.');
  EraseFirst(s, '$');
  CutAtBlank(s);
  p = s.find_first_not_of("0123456789-");
  if (p != std::string::npos) s.resize(p);
  if (s.empty()) return 0;
  std::int64_t v = ReadWhole(s);
  if (v < -32768) v = -32768;
  if (v > 32767) v = 32767;
  return static_cast<std::int16_t>(v);
}

double TextToReal(std::string_view text) {
  const char point = DecimalPoint;
  std::string s(text);
  EraseAll(s, '$');
  std::size_t p = s.find_first_not_of(" +");
  s.erase(0, p == std::string::npos ? s.size() : p);
  if (!s.empty() && s[0] == '-') {
    p = s.find_first_not_of(" +-");
    s.erase(0, p == std::string::npos ? s.size() : p);
    if (s.empty()) return 0.0;
    if (s[0] == point) s.insert(0, "0");
    s.insert(0, "-");
  }
  if (point == '.') {
    EraseAll(s, ',');
  } else {
    EraseAll(s, '.');
    p = s.find(point);
    if (p != std::string::npos) s[p] = '.';
  }
  if (!s.empty() && s[0] == '.') s.insert(0, "0");
  CutAtBlank(s);
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (!(IsDigit(c) || c == '.' || c == '-') || (c == '-' && i > 0)) {
      s.resize(i);
      break;
    }
  }
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s.empty()) return 0.0;
  // Two points ("1.2.3") read as far as the number is well formed.
  double value = 0.0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return pc::Real48::FromDouble(value).ToDouble();
}

std::int32_t TextToLong(std::string_view text) {
  double v = TextToReal(text);
  if (v < -2147483648.0) v = -2147483648.0;
  if (v > 2147483647.0) v = 2147483647.0;
  return static_cast<std::int32_t>(std::trunc(v));
}

std::string FixedPointText(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (std::isnan(value)) value = 0.0;
  if (std::isinf(value)) value = std::copysign(1.7e38, value);
  // The exact decimal expansion of the double (every double's terminates within
  // 1074 digits), rounded half away from zero by hand: the C library would round
  // exact ties to even.
  std::vector<char> buf(1500);
  int n = std::snprintf(buf.data(), buf.size(), "%.1080f", std::fabs(value));
  std::string digits(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
  std::size_t point_at = digits.find('.');
  std::string whole = digits.substr(0, point_at);
  std::string fraction = digits.substr(point_at + 1);
  std::string kept = whole + fraction.substr(0, static_cast<std::size_t>(decimals));
  bool round_up = static_cast<std::size_t>(decimals) < fraction.size() &&
                  fraction[static_cast<std::size_t>(decimals)] >= '5';
  if (round_up) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<std::size_t>(i)] == '9') {
        kept[static_cast<std::size_t>(i)] = '0';
      } else {
        ++kept[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) kept.insert(0, "1");
  }
  std::size_t whole_len = kept.size() - static_cast<std::size_t>(decimals);
  std::string text = kept.substr(0, whole_len);
  if (decimals > 0) {
    text += '.';
    text += kept.substr(whole_len);
  }
  // A negative value that rounds to zero is shown without its sign.
  bool zero = kept.find_first_not_of('0') == std::string::npos;
  if (value < 0 && !zero) text.insert(0, "-");
  return text;
}

std::string RealFieldText(double value, int width, int decimals) {
  std::string text = FixedPointText(value, decimals);
  if (decimals > 0 && DecimalPoint != '.') std::replace(text.begin(), text.end(), '.', DecimalPoint);
  const int pad = width - static_cast<int>(text.size());
  if (pad > 0) text.insert(0, static_cast<std::size_t>(pad), ' ');
  return text;
}

std::string RealToText(double value, int width, int decimals) {
  // Aligned within the 30-character limit; a field wider than that takes
  // RealFieldText, or its value would not stand under the template's point.
  std::string text = RealFieldText(value, std::min(width, static_cast<int>(kMaxRealText)), decimals);
  if (text.size() > kMaxRealText) text.resize(kMaxRealText);
  return text;
}

}  // namespace rezor
