// Code page 437, the character set of the PC's text screen, against Unicode: the
// glyphs the video card draws for all 256 codes (including the symbols it shows
// for the control codes 01h-1Fh and 7Fh), their UTF-8 form for the terminal, and
// the way back for what a terminal types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rezor::pc {

// The code point the screen shows for a byte. Code 00h shows as a blank (U+0020);
// no code maps to a C0 or C1 control character, so a cell's byte can never reach
// the terminal as one.
char32_t Cp437ToUnicode(std::uint8_t code);

// The UTF-8 bytes of Cp437ToUnicode(code), from a table built once.
std::string_view Cp437Utf8(std::uint8_t code);

// Appends the UTF-8 encoding of a code point (U+0000-U+10FFFF, surrogates
// excluded: those become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);
// One UTF-8 sequence at the front of s: the bytes it takes (>0) with cp set, 0
// when it is cut off by the end of s, -1 when it is invalid (a stray or wrong
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF; the first
// byte is then to be dropped). Shared by the key decoder and Utf8ToCp437.
int DecodeUtf8(std::string_view s, char32_t& cp);

// The code page 437 byte for a typed code point, or nothing when the code page has
// no such character. Printable ASCII maps to itself; the glyph code points of the
// control codes map back to them; a few look-alikes are accepted (Greek beta for
// the sharp s, micro sign for mu, ...).
std::optional<std::uint8_t> UnicodeToCp437(char32_t cp);

// A UTF-8 text (a program's string literal, a command-line argument) as code page
// 437 bytes, the form every toolkit text takes. ASCII, control characters
// included, stays as it is; other characters go through UnicodeToCp437. A
// character the code page does not have, and each byte of a malformed sequence
// (a stray continuation byte, a cut-off or overlong sequence, a surrogate, a code
// point beyond U+10FFFF), becomes '?'.
std::string Utf8ToCp437(std::string_view utf8);

// The character set the terminal shows text in, as the locale names it.
enum class TerminalCharset : std::uint8_t {
  Utf8,
  Latin1,  // ISO 8859-1 (and Windows-1252, whose A0h-FFh are the same)
  Latin9,  // ISO 8859-15: Latin-1 with eight codes replaced (the euro sign, ...)
  Ascii,   // C, POSIX, and any codeset not known here: seven bits are safe everywhere
};

// The charset of a locale name, language[_territory][.codeset][@modifier], read
// from its codeset as the C library would: UTF-8 for "utf8"/"UTF-8", Latin-1 for
// "ISO-8859-1" and its aliases, ... A name without a codeset (C, POSIX, de_DE) and
// an empty or unknown one give Ascii. The program is linked statically, so this
// reads the name itself rather than asking the C library's locale data.
TerminalCharset CharsetOfLocale(std::string_view name);
// The charset of LC_CTYPE: the first set and non-empty of LC_ALL, LC_CTYPE, LANG.
TerminalCharset CharsetFromEnvironment();

// Which G0 character set a byte of NarrowGlyph needs: either of them (space, the
// digits 1-9, capitals and the punctuation no terminal redraws, and every byte
// from A0h up, which G0 does not touch), ASCII (B: 5Fh-7Eh and + , - . 0, which
// line drawing shows as other glyphs), or DEC Special Graphics (0), the line
// drawing set.
enum class G0Set : std::uint8_t { Either, Ascii, LineDrawing };

struct NarrowGlyph {
  std::uint8_t byte;  // 20h-7Eh, or A1h-FFh in Latin-1/Latin-9
  G0Set set;
};

// How a code page byte is shown on a terminal without UTF-8 (charset not Utf8):
// frames as line drawing (double lines as single ones), characters the charset has
// as themselves, the rest as the nearest character there is (shades as the
// checkerboard, arrows as < > ^ v, accented letters as their base letters, ...).
// The byte is never a control character.
NarrowGlyph Cp437Narrow(std::uint8_t code, TerminalCharset charset);

// The code point of a byte a Latin-1 or Latin-9 terminal sends.
char32_t NarrowToUnicode(std::uint8_t byte, TerminalCharset charset);

}  // namespace rezor::pc
