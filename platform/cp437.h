// Code page 437, the character set of the PC's text screen, against Unicode: the
// glyphs the video card draws for all 256 codes (including the symbols it shows
// for the control codes 01h-1Fh and 7Fh), their UTF-8 form for the terminal, and
// the way back for what a terminal types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The code point the screen shows for a byte. Code 00h shows as a blank (U+0020);
// no code maps to a C0 or C1 control character, so a cell's byte can never reach
// the terminal as one.
char32_t Cp437ToUnicode(std::uint8_t code);

// The UTF-8 bytes of Cp437ToUnicode(code), from a table built once.
std::string_view Cp437Utf8(std::uint8_t code);

// Appends the UTF-8 encoding of a code point (U+0000-U+10FFFF, surrogates
// excluded: those become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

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

}  // namespace pc
