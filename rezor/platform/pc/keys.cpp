// Characters to BIOS key codes of a US keyboard.
#include "rezor/platform/pc/keys.h"

#include <cstring>

namespace rezor::pc {
namespace {
// Scan codes of the main block, by unshifted and shifted character.
struct ScanRow {
  // Parallel to shifted: the same index in both strings is the same key, and its scan code is
  // first_scan plus that index.
  const char* chars;
  const char* shifted;
  std::uint8_t first_scan;
};
// In the second row 'e' and 'E' stand at index 2, giving 0x10 + 2 = 0x12.
constexpr ScanRow kRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

std::uint8_t ScanOf(char ch) {
  if (ch == ' ') return 0x39;
  for (const ScanRow& row : kRows) {
    // strchr also matches the terminating NUL, so without the test of ch a zero character would
    // get a scan code.
    if (const char* p = std::strchr(row.chars, ch); p && ch) return static_cast<std::uint8_t>(row.first_scan + (p - row.chars));
    if (const char* p = std::strchr(row.shifted, ch); p && ch) return static_cast<std::uint8_t>(row.first_scan + (p - row.shifted));
  }
  return 0;
}
}  // namespace

std::uint16_t KeyForChar(std::uint8_t ch) {
  // These codes must be taken before the Ctrl range below, which would turn 0x0D into Ctrl-M,
  // 0x320D, instead of Enter, 0x1C0D.
  switch (ch) {
    case 0x0D: return Enter;
    case 0x1B: return Esc;
    case 0x09: return Tab;
    case 0x08: return Backspace;
    case 0x7F: return 0x0E7F;  // Ctrl-Backspace
    default: break;
  }
  if (ch >= 1 && ch <= 26) return CtrlKeyFor(static_cast<char>('a' + ch - 1));
  if (ch >= 0x80) return ch;  // Alt+keypad: no scan code
  // 'A' gives 0x1E41; a character in no row keeps scan code 0.
  return static_cast<std::uint16_t>(ScanOf(static_cast<char>(ch)) << 8 | ch);
}

std::uint16_t AltKeyFor(char ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  // '1' gives 0x7800 and '9' 0x8000, not the scan codes in kRows.
  if (ch >= '1' && ch <= '9') return static_cast<std::uint16_t>((0x78 + ch - '1') << 8);
  if (ch == '0') return 0x8100;
  if (ch == '-') return 0x8200;
  if (ch == '=') return 0x8300;
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint16_t>(ScanOf(ch) << 8);
  return 0;
}

std::uint16_t CtrlKeyFor(char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'z') return 0;
  // 'c' gives 0x2E03, equal to CtrlC.
  return static_cast<std::uint16_t>(ScanOf(letter) << 8 | (letter - 'a' + 1));
}

}  // namespace rezor::pc
