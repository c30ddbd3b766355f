// Text helpers.
#include "rezor/screen/core/text.h"

namespace rezor {
namespace {
// Lower and upper case of the accented letters of code page 437.
struct CasePair {
  // UpCaseChar searches by the first byte and returns the second; LowCaseChar does the reverse.
  std::uint8_t lower, upper;
};
// One table serves both directions. No value occurs twice, so converting a listed letter up and
// down again gives the same byte.
constexpr CasePair kPairs[] = {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0xA4, 0xA5},
                               {0x82, 0x90}, {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92}};
}  // namespace

std::string Spaces(int n) {
  // A negative count must stop here, since the cast to size_t would turn it into an enormous
  // length.
  if (n <= 0) return {};
  return std::string(static_cast<std::size_t>(n > 255 ? 255 : n), ' ');
}

std::uint8_t UpCaseChar(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 'a' + 'A');
  for (const CasePair& p : kPairs)
    if (ch == p.lower) return p.upper;
  return ch;
}

std::uint8_t LowCaseChar(std::uint8_t ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<std::uint8_t>(ch - 'A' + 'a');
  for (const CasePair& p : kPairs)
    if (ch == p.upper) return p.lower;
  return ch;
}

void UpCaseStr(std::string& text) {
  // Each byte maps to exactly one byte, so the text keeps its length and changes in place.
  for (char& c : text) c = static_cast<char>(UpCaseChar(static_cast<std::uint8_t>(c)));
}

void LowCaseStr(std::string& text) {
  for (char& c : text) c = static_cast<char>(LowCaseChar(static_cast<std::uint8_t>(c)));
}

}  // namespace rezor
