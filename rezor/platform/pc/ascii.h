// ASCII case folding, for the places where only a-z count: dBASE field names and
// types, USE clauses, DOS names on the host, locale territories. The code page's
// accented letters are the toolkit's (UpCaseChar in rezor/screen/core/text.h).
#pragma once

#include <string>
#include <string_view>

namespace rezor::pc {

constexpr char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

}  // namespace rezor::pc
