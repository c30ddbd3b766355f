// Code page 437 to Unicode and back. The table follows the glyphs of the PC's
// character generator; 00h is shown as a blank rather than U+0000 because a
// terminal must never receive a control character from a cell.
#include "rezor/platform/pc/cp437.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace rezor::pc {
namespace {

constexpr char16_t kGlyph[] = {
    // 00h-1Fh: the symbols the video card draws for the control codes.
    u' ', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    // 20h-7Fh: ASCII; 7Fh is the house.
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~',
    u'\u2302',
    // 80h-AFh: accented letters, currency, punctuation.
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // B0h-DFh: shades, box drawing, blocks.
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // E0h-FFh: Greek and mathematics; FFh is the no-break space.
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};
static_assert(std::size(kGlyph) == 256, "one glyph per code");

// Look-alikes a keyboard or a paste may produce for characters of the code page.
constexpr std::pair<char16_t, std::uint8_t> kAliases[] = {
    {u'\u03B2', 0xE1},  // Greek beta for the sharp s the PC draws
    {u'\u03BC', 0xE6},  // Greek mu for the micro sign
    {u'\u2126', 0xEA},  // ohm sign
    {u'\u2211', 0xE4},  // n-ary summation
    {u'\u00F8', 0xED},  // o with stroke, drawn like phi
    {u'\u03D5', 0xED},  // phi symbol
    {u'\u2208', 0xEE},  // element of
    {u'\u2205', 0xED},  // empty set
    {u'\u00A6', 0x7C},  // broken bar
};

// B3h-DAh in DEC Special Graphics, by the lines' ends: the DEC set has only single
// lines, so a double frame is drawn with them.
constexpr char kLineDrawing[] =
    "xuuukkuxkjjjk"      // B3h-BFh
    "mvwtqnttmlvwtqnv"   // C0h-CFh
    "vwwmmllnnjl";       // D0h-DAh
static_assert(sizeof kLineDrawing - 1 == 0xDA - 0xB3 + 1, "one per box-drawing code");

// Other glyphs the DEC set draws, used where the charset lacks them.
constexpr std::pair<std::uint8_t, char> kDecSymbols[] = {
    {0x04, '`'},                            // diamond
    {0xB0, 'a'}, {0xB1, 'a'},               // light and medium shade: checkerboard
    {0xF8, 'f'}, {0xF1, 'g'},               // degree, plus-minus
    {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'},  // less-equal, greater-equal, pi
    {0x9C, '}'}, {0xF9, '~'}, {0xFA, '~'},  // pound, bullet operator, middle dot
};

// The nearest ASCII character of every code, for what neither the charset nor the
// DEC set has. Positions 20h-7Eh are ASCII itself; the entries for line drawing
// and the DEC symbols above are not used.
constexpr char kAsciiNearest[] =
    " oO*****#o#*****"    // 00h: faces, suits, bullets, notes
    "><|!PS-|^v><L-^v"    // 10h: triangles, arrows, pilcrow, section
    " !\"#$%&'()*+,-./0123456789:;<=>?"  // 20h-7Fh: ASCII, and the house as a roof
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"    // 80h: accented letters as their base letters
    "EaAooouuyOUcLYPf"    // 90h
    "aiounNao?--//!<>"    // A0h
    "###|++++++|+++++"    // B0h: blocks dense, corners and tees '+'
    "++++-++++++++=++"    // C0h
    "+++++++++++#_||\""  // D0h: full and half blocks
    "asGpEsutOOOd8oen"    // E0h: Greek as Latin look-alikes
    "=+><()/~o..vn2# ";   // F0h
static_assert(sizeof kAsciiNearest - 1 == 256, "one per code");

// Latin-9 puts other characters at these codes of Latin-1.
constexpr std::pair<std::uint8_t, char16_t> kLatin9[] = {
    {0xA4, u'\u20AC'}, {0xA6, u'\u0160'}, {0xA8, u'\u0161'}, {0xB4, u'\u017D'},
    {0xB8, u'\u017E'}, {0xBC, u'\u0152'}, {0xBD, u'\u0153'}, {0xBE, u'\u0178'},
};

bool Latin9Differs(std::uint8_t byte) {
  for (const auto& [b, cp] : kLatin9) {
    if (b == byte) return true;
  }
  return false;
}

// DEC Special Graphics replaces 5Fh-7Eh; the Linux console, tmux and rxvt also
// draw arrows and a block for + , - . 0 in it. Everything else reads the same in
// both sets.
G0Set SetOfAscii(std::uint8_t b) {
  const bool redrawn = b >= 0x5F || b == '+' || b == ',' || b == '-' || b == '.' || b == '0';
  return redrawn ? G0Set::Ascii : G0Set::Either;
}

NarrowGlyph NarrowOf(std::uint8_t code, TerminalCharset charset) {
  if (code >= 0x20 && code < 0x7F) return {code, SetOfAscii(code)};
  if (code >= 0xB3 && code <= 0xDA) {
    return {static_cast<std::uint8_t>(kLineDrawing[code - 0xB3]), G0Set::LineDrawing};
  }
  if (charset == TerminalCharset::Latin1 || charset == TerminalCharset::Latin9) {
    const char32_t cp = kGlyph[code];
    // A0h (no-break space) is left to the fallback: a plain blank looks the same.
    if (cp > 0xA0 && cp <= 0xFF &&
        !(charset == TerminalCharset::Latin9 && Latin9Differs(static_cast<std::uint8_t>(cp)))) {
      return {static_cast<std::uint8_t>(cp), G0Set::Either};
    }
  }
  for (const auto& [c, dec] : kDecSymbols) {
    if (c == code) return {static_cast<std::uint8_t>(dec), G0Set::LineDrawing};
  }
  const auto b = static_cast<std::uint8_t>(kAsciiNearest[code]);
  return {b, SetOfAscii(b)};
}

struct NarrowTables {
  // Indexed by charset - Latin1.
  std::array<std::array<NarrowGlyph, 256>, 3> glyph{};
  NarrowTables() {
    for (int t = 0; t < 3; ++t) {
      const auto cs = static_cast<TerminalCharset>(static_cast<int>(TerminalCharset::Latin1) + t);
      for (int c = 0; c < 256; ++c) {
        glyph[static_cast<std::size_t>(t)][static_cast<std::size_t>(c)] =
            NarrowOf(static_cast<std::uint8_t>(c), cs);
      }
    }
  }
};

const NarrowTables& Narrow() {
  static const NarrowTables tables;
  return tables;
}

struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
  Utf8Table() {
    for (int c = 0; c < 256; ++c) {
      std::string s;
      AppendUtf8(s, kGlyph[c]);
      std::copy(s.begin(), s.end(), bytes[static_cast<std::size_t>(c)].begin());
      length[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(s.size());
    }
  }
};

const Utf8Table& Table() {
  static const Utf8Table table;
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return kGlyph[code]; }

std::string_view Cp437Utf8(std::uint8_t code) {
  const Utf8Table& t = Table();
  return {t.bytes[code].data(), t.length[code]};
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<std::uint8_t>(cp);
  if (cp < 0x80) return std::nullopt;  // control characters are keys, not text
  // Linear search: only typed non-ASCII characters come here, one at a time.
  for (int c = 1; c < 256; ++c) {
    if (kGlyph[c] == cp && c != 0x20) return static_cast<std::uint8_t>(c);
  }
  for (const auto& [alias, code] : kAliases) {
    if (alias == cp) return code;
  }
  return std::nullopt;
}

int DecodeUtf8(std::string_view s, char32_t& cp) {
  auto b0 = static_cast<std::uint8_t>(s[0]);
  int len;
  char32_t min;
  if (b0 < 0x80) { cp = b0; return 1; }
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return -1;
  for (int i = 1; i < len; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) return 0;
    auto b = static_cast<std::uint8_t>(s[static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return len;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t cp = 0;
    const int used = DecodeUtf8(utf8, cp);
    if (used <= 0) {
      // Malformed or cut off: this byte is one '?', and so is each stray byte after it.
      out += '?';
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(static_cast<std::size_t>(used));
    const std::optional<std::uint8_t> code = cp >= 0x80 ? UnicodeToCp437(cp) : std::nullopt;
    out += cp < 0x80 ? static_cast<char>(cp) : code ? static_cast<char>(*code) : '?';
  }
  return out;
}

TerminalCharset CharsetOfLocale(std::string_view name) {
  name = name.substr(0, name.find('@'));
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return TerminalCharset::Ascii;
  // Codeset names compared as the C library normalises them: letters and digits
  // only, in lower case ("UTF-8", "utf8" and "UTF8" are one name).
  std::string codeset;
  for (char ch : name.substr(dot + 1)) {
    if (ch >= 'A' && ch <= 'Z') codeset += static_cast<char>(ch - 'A' + 'a');
    else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) codeset += ch;
  }
  if (codeset == "utf8") return TerminalCharset::Utf8;
  for (const char* n : {"iso88591", "iso885911987", "latin1", "l1", "cp819", "ibm819",
                        "cp1252", "windows1252"}) {
    if (codeset == n) return TerminalCharset::Latin1;
  }
  for (const char* n : {"iso885915", "latin9", "l9"}) {
    if (codeset == n) return TerminalCharset::Latin9;
  }
  return TerminalCharset::Ascii;
}

TerminalCharset CharsetFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return CharsetOfLocale(v);
  }
  return TerminalCharset::Ascii;  // no locale at all is the C locale
}

NarrowGlyph Cp437Narrow(std::uint8_t code, TerminalCharset charset) {
  if (charset == TerminalCharset::Utf8) charset = TerminalCharset::Ascii;  // not meant for it
  const auto t = static_cast<std::size_t>(charset) - static_cast<std::size_t>(TerminalCharset::Latin1);
  return Narrow().glyph[t][code];
}

char32_t NarrowToUnicode(std::uint8_t byte, TerminalCharset charset) {
  if (charset == TerminalCharset::Latin9) {
    for (const auto& [b, cp] : kLatin9) {
      if (b == byte) return cp;
    }
  }
  return byte;
}

}  // namespace rezor::pc
