// The shape of the control sequences a terminal sends, without their meaning:
// after ESC [ (CSI) an optional private marker, parameters separated by ';' with
// sub-parameters after ':', intermediate bytes 20h-2Fh and one final byte
// 40h-7Eh; after ESC O (SS3) the final byte, with the digits some terminals put in
// front of it. The key decoder's handlers, one per protocol, read what the lexer
// found. The lexer holds the bounds that keep noise from costing anything: a
// sequence no terminal sends this long is reported as such (the decoder skips it
// to its final byte), and a number never grows past a clamp however many digits
// it has, so a parameter past 2^32 never wraps round to a meaningful one.
#pragma once

#include <cstddef>
#include <string_view>

namespace rezor::pc {

// The longest control sequence the decoder waits for (kitty reports with all
// their fields stay well below it).
constexpr std::size_t kMaxControlSequence = 64;

// A complete CSI sequence.
struct ControlSequence {
  // Fields kept; more are counted but not kept, since no handler reads past the
  // third parameter or the second sub-parameter.
  static constexpr std::size_t kParams = 8, kSubs = 4;

  char prefix = 0;        // private marker at the start: '<', '?', '>', '=' or 0
  char intermediate = 0;  // the last intermediate byte, or 0
  char final = 0;
  std::size_t final_at = 0;  // where the final byte stands in the lexed bytes
  std::size_t params = 1;    // parameters counted: one more than the ';' seen

  // Parameter i's first field, or def when it is empty or absent.
  int Get(std::size_t i, int def = 0) const { return Sub(i, 0, def); }
  // Field j of parameter i (the ':' sub-parameters), or def when empty or absent.
  int Sub(std::size_t i, std::size_t j, int def = 0) const {
    return i < params && i < kParams && j < fields[i] && value[i][j] >= 0 ? value[i][j] : def;
  }

  int value[kParams][kSubs] = {};  // -1 for an empty field
  std::size_t fields[kParams] = {};
};

enum class Lexed {
  Complete,    // the sequence is whole; end is just past it
  Incomplete,  // its rest is still to come
  Dropped,     // bytes before end are noise: broken off by a control byte
  TooLong,     // longer than kMaxControlSequence: bytes before end are noise, and
               // so is the rest up to the final byte
};

// Lexes the CSI sequence whose body begins at s[start] (just past ESC [). rxvt's
// modifier suffix `$` (Shift), an intermediate byte by the layout, ends a
// sequence of digits alone: ESC [ 3 $ is Shift-Del, whole, and must not take the
// next key typed as its final byte. (`^` and `@`, Ctrl and Ctrl-Shift, are final
// bytes anyway.)
Lexed LexControlSequence(std::string_view s, std::size_t start, ControlSequence& c,
                         std::size_t& end);

// Lexes an SS3 sequence's body at s[start] (just past ESC O): the final byte, with
// a modifier in front of it as some terminals send it (ESC O 5 P). The digits are
// read as one number, ';' skipped; it is clamped at FFFFh.
Lexed LexSs3(std::string_view s, std::size_t start, int& modifier, char& final,
             std::size_t& end);

}  // namespace rezor::pc
