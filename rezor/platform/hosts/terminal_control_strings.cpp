// What the key decoder skips whole: control strings and sequences too long to be
// keys. A terminal sends control strings only as answers (a DCS for XTVERSION or
// DECRQSS, an OSC for a colour or the clipboard), and anything else that arrives
// as one came from somewhere it should not: echoed by a program, or planted in
// text the terminal was made to send back. Their text is therefore never typed,
// whatever it holds (a DCS holding Ctrl-Y, a path and CR must not fill a field
// and press Enter).
//
// A string runs from its introducer (ESC P DCS, ESC ] OSC, ESC _ APC, ESC ^ PM,
// ESC X SOS, or their 8-bit forms) to ST (ESC \, or 9Ch) or BEL. Nothing of it is
// held but the text of a DCS, up to kMaxControlString bytes, so a string of any
// length costs nothing: a longer DCS is skipped to its end all the same and not
// handed on. An ESC inside that does not begin ST ends the string and begins what
// follows (as terminals abort a string there), so a key pressed after a string
// that lost its terminator is still a key; so is one pressed after the string
// has been quiet for the begun-sequence time.
//
// A CSI or SS3 past the longest sequence the decoder waits for is skipped up to
// its final byte (40h-7Eh): none of its tail is typed. A control byte ends the
// skipping and is decoded on its own.
#include <cstdint>

#include "rezor/platform/hosts/terminal_keys.h"

namespace rezor::pc {
namespace {

constexpr std::uint8_t kEsc = 0x1B, kBel = 0x07, kSt = 0x9C;

}  // namespace

void TerminalKeyDecoder::BeginString(bool device_control) {
  skip_ = Skip::String;
  dcs_ = device_control;
  dcs_overlong_ = false;
  dcs_text_.clear();
}

void TerminalKeyDecoder::EndString(bool complete) {
  if (complete && skip_ == Skip::String && dcs_ && !dcs_overlong_) OnDeviceControlString(dcs_text_);
  skip_ = Skip::None;
  dcs_ = false;
  dcs_text_.clear();  // its capacity stays within kMaxControlString
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeSkipped(bool forced, std::size_t& used,
                                                           std::deque<InputItem>& out) {
  const std::string_view s = view_;
  std::size_t i = 0;
  if (skip_ == Skip::LongSequence) {
    for (; i < s.size(); ++i) {
      const auto ch = static_cast<std::uint8_t>(s[i]);
      if (ch >= 0x40 && ch <= 0x7E) {
        skip_ = Skip::None;
        used = i + 1;
        return Step::Consumed;
      }
      if (ch < 0x20 || ch > 0x7E) {
        skip_ = Skip::None;
        if (i == 0) return DecodeOne(forced, used, out);
        used = i;
        return Step::Consumed;
      }
    }
    used = i;
    return Step::Consumed;
  }
  const bool latin = charset_ == TerminalCharset::Latin1 || charset_ == TerminalCharset::Latin9;
  for (; i < s.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(s[i]);
    // ST in its 8-bit form: the byte in a Latin charset, C2 9C in UTF-8.
    std::size_t st = ch == kBel || (latin && ch == kSt) ? 1 : 0;
    if (!latin && ch == 0xC2) {
      if (i + 1 >= s.size() && !forced) break;  // its second byte decides
      if (i + 1 < s.size() && static_cast<std::uint8_t>(s[i + 1]) == kSt) st = 2;
    }
    if (ch == kEsc) {
      if (i + 1 >= s.size()) {
        if (!forced) break;  // ST's backslash may be on its way
        st = 1;              // it never came: the ESC ends the string
      } else if (s[i + 1] == '\\') {
        st = 2;
      } else {
        // Not ST: the string is cut off here and the ESC begins what follows.
        EndString(false);
        if (i == 0) return DecodeOne(forced, used, out);
        used = i;
        return Step::Consumed;
      }
    }
    if (st) {
      EndString(true);
      used = i + st;
      return Step::Consumed;
    }
    if (dcs_ && !dcs_overlong_) {
      if (dcs_text_.size() < kMaxControlString) dcs_text_.push_back(static_cast<char>(ch));
      else dcs_overlong_ = true;
    }
  }
  if (i == 0) return Step::NeedMore;
  used = i;
  return Step::Consumed;
}

// The DCS answers asked for: XTVERSION's, DCS > | name(version) ST.
void TerminalKeyDecoder::OnDeviceControlString(std::string_view payload) {
  if (payload.substr(0, 2) == ">|") XtVersionReply(payload.substr(2));
}

}  // namespace rezor::pc
