// The control sequence lexer: bytes to the parts of a sequence, by the layout all
// terminals share (ECMA-48), so that each protocol's handler reads fields rather
// than bytes.
#include "rezor/platform/hosts/terminal_csi_lexer.h"

#include <algorithm>

namespace rezor::pc {
namespace {

// A number is clamped here: an endless run of digits must neither overflow nor
// wrap round to a meaningful value (a fuzz finding overflowed an int).
constexpr int kMaxValue = 0xFFFFFF;

void PushField(ControlSequence& c, int value) {
  const std::size_t i = c.params - 1;
  if (i >= ControlSequence::kParams || c.fields[i] >= ControlSequence::kSubs) return;
  c.value[i][c.fields[i]++] = value;
}

}  // namespace

Lexed LexControlSequence(std::string_view s, std::size_t start, ControlSequence& c,
                         std::size_t& end) {
  c = ControlSequence{};
  std::size_t i = start;
  if (i < s.size() && (s[i] == '<' || s[i] == '?' || s[i] == '>' || s[i] == '=')) c.prefix = s[i++];
  int value = -1;  // the field being read; -1 while it has no digit
  for (;; ++i) {
    if (i - start > kMaxControlSequence) {
      // No terminal sends a sequence this long: it is noise, and holding it
      // would let the buffer grow without bound.
      end = i;
      return Lexed::TooLong;
    }
    if (i >= s.size()) return Lexed::Incomplete;
    const auto ch = static_cast<unsigned char>(s[i]);
    if (ch >= '0' && ch <= '9') {
      value = std::min((value < 0 ? 0 : value) * 10 + (ch - '0'), kMaxValue);
    } else if (ch == ':' || ch == ';') {
      PushField(c, value);
      value = -1;
      if (ch == ';') ++c.params;
    } else if (ch == '$' && c.prefix == 0 && c.intermediate == 0 && c.params == 1 && value >= 0) {
      // rxvt's Shift suffix after a key number: complete as it stands.
      PushField(c, value);
      c.final = '$';
      c.final_at = i;
      end = i + 1;
      return Lexed::Complete;
    } else if (ch >= 0x20 && ch <= 0x2F) {
      c.intermediate = static_cast<char>(ch);
    } else if (ch >= 0x40 && ch <= 0x7E) {
      PushField(c, value);
      c.final = static_cast<char>(ch);
      c.final_at = i;
      end = i + 1;
      return Lexed::Complete;
    } else if (ch >= 0x3C && ch <= 0x3F) {
      // a private marker out of place: keep going to the final byte
    } else {
      // A control byte inside a sequence: the sequence is broken; what came before
      // is dropped and the byte is decoded on its own.
      end = i;
      return Lexed::Dropped;
    }
  }
}

Lexed LexSs3(std::string_view s, std::size_t start, int& modifier, char& final,
             std::size_t& end) {
  std::size_t i = start;
  modifier = 0;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
    if (i - start > kMaxControlSequence) {
      // Noise, as an endless CSI: skipped rather than held or summed up.
      end = i;
      return Lexed::TooLong;
    }
    if (s[i] != ';') modifier = std::min(modifier * 10 + (s[i] - '0'), 0xFFFF);
    ++i;
  }
  if (i >= s.size()) return Lexed::Incomplete;
  const auto ch = static_cast<unsigned char>(s[i]);
  if (ch < 0x20 || ch >= 0x7F) {
    // A control byte where the key should be: as in a CSI, the sequence is broken
    // and the byte is decoded on its own rather than swallowed.
    end = i;
    return Lexed::Dropped;
  }
  final = s[i];
  end = i + 1;
  return Lexed::Complete;
}

}  // namespace rezor::pc
