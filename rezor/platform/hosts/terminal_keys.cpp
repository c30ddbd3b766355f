// The terminal key decoder: terminal input bytes to the PC's keys and mouse.
//
// The decoder knows the xterm forms (CSI and SS3 with the modifier parameter
// 1 + Shift 1 + Alt 2 + Ctrl 4), the vt220/rxvt/linux forms of the editing and
// function keys, xterm's modifyOtherKeys (CSI 27;mod;code ~ and CSI code;mod u),
// the kitty keyboard protocol (CSI code[:shifted];mod[:event] u), bracketed paste
// (CSI 200~ ... CSI 201~), X10 and SGR mouse reports (CSI M bbb, CSI < b;x;y M/m),
// rxvt's modifier suffixes ($ Shift, ^ Ctrl, @ Ctrl-Shift), typed text in UTF-8 or
// the locale's Latin charset, and turns each into what the PC's keyboard and mouse
// would have delivered. Control strings (OSC, DCS, APC, PM, SOS) and sequences too
// long to be keys are skipped whole: nothing of them is ever typed. Its units:
//
//   terminal_keys.cpp            this file: the timing of what waits (a lone Esc,
//                                a begun sequence, a paste), typed text, the ESC
//                                prefixes, and the choice of a handler for each
//                                sequence; bracketed paste and the terminal's
//                                replies, which change what the decoder holds
//   terminal_csi_lexer.cpp       the parts of a CSI or SS3 sequence, with the
//                                bounds that stop noise
//   terminal_control_strings.cpp the control strings and over-long sequences
//                                that are skipped, and the DCS strings' handler
//   terminal_key_sequences.cpp   one handler per key protocol
//   terminal_mouse_reports.cpp   the X10 and SGR mouse reports
//   terminal_key_codes.cpp       the PC codes of keys and characters by shift state
//
// This file, in order: the waiting and its time-outs (SequenceBegun to Run); one
// item at the front (DecodeOne, DecodeEscape); the sequences' dispatch (DecodeSs3,
// DecodeCsi); the handlers of this file (PasteMarker, TerminalReply, DecodePaste).
#include "rezor/platform/hosts/terminal_keys.h"

#include <algorithm>

#include "rezor/platform/hosts/terminal_csi_lexer.h"
#include "rezor/platform/hosts/terminal_keys_internal.h"
#include "rezor/platform/pc/cp437.h"
#include "rezor/platform/pc/keys.h"

namespace rezor::pc {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

}  // namespace

void TerminalKeyDecoder::SetScreenOrigin(int col0, int row0, int rows) {
  origin_col_ = col0;
  origin_row_ = row0;
  rows_ = rows;
}

std::int64_t TerminalKeyDecoder::EscQuietFrom(const char* escdelay) {
  if (!escdelay || !*escdelay) return kEscQuietMicros;
  std::int64_t ms = 0;
  for (const char* p = escdelay; *p; ++p) {
    if (*p < '0' || *p > '9') return kEscQuietMicros;
    ms = ms * 10 + (*p - '0');
    if (ms > 10000) return kEscQuietMicros;
  }
  return ms * 1000;
}

int TerminalKeyDecoder::DecodeText(std::string_view s, char32_t& cp) const {
  const auto b = static_cast<std::uint8_t>(s[0]);
  if (b >= 0x80 && (charset_ == TerminalCharset::Latin1 || charset_ == TerminalCharset::Latin9)) {
    // 80h-9Fh are the C1 control codes, given as themselves: nothing a key types.
    cp = b < 0xA0 ? static_cast<char32_t>(b) : NarrowToUnicode(b, charset_);
    return 1;
  }
  return DecodeUtf8(s, cp);
}

bool TerminalKeyDecoder::SequenceBegun() const {
  // A piece of the closing marker or of a character; the ESC of a control
  // string's terminator.
  if (in_paste_ || skip_ != Skip::None) return true;
  std::string_view s = pending_;
  if (s.empty()) return false;
  if (static_cast<std::uint8_t>(s[0]) != kEsc) return true;  // a UTF-8 character begun
  // ESC ESC [ ... is Alt with a sequence: judged by the sequence.
  if (s.size() >= 3 && static_cast<std::uint8_t>(s[1]) == kEsc) s.remove_prefix(1);
  if (s.size() < 2) return false;            // ESC alone: the Esc key or a start
  if (s[1] == 'O') return true;              // SS3: its key is still to come
  return s[1] == '[' && s.size() >= 3;       // ESC [ alone may be Alt-[
}

std::int64_t TerminalKeyDecoder::QuietNeeded() const {
  // A begun sequence never waits less than a lone Esc, whatever ESCDELAY says.
  if (!pending_.empty())
    return SequenceBegun() ? std::max(kSequenceQuietMicros, esc_quiet_us_) : esc_quiet_us_;
  if (skip_ != Skip::None) return kSequenceQuietMicros;  // a string whose end may still come
  return in_paste_ ? kPasteQuietMicros : -1;
}

void TerminalKeyDecoder::BoundQueue(std::deque<InputItem>& out, std::size_t from) {
  if (out.size() <= kMaxUnreadItems) return;
  // Only what this call added goes, and a Ctrl-Break stays.
  auto first = out.begin() + static_cast<std::ptrdiff_t>(std::max(from, kMaxUnreadItems));
  auto dropped = [](const InputItem& item) { return item.kind != InputItem::Kind::Break; };
  out.erase(std::remove_if(first, out.end(), dropped), out.end());
}

std::int64_t TerminalKeyDecoder::Deadline() const {
  std::int64_t quiet = QuietNeeded();
  return quiet < 0 ? -1 : last_byte_us_ + quiet;
}

void TerminalKeyDecoder::Feed(std::string_view bytes, std::int64_t now_us,
                              std::deque<InputItem>& out) {
  if (bytes.empty()) return;
  // What waited has been quiet long enough on its own: settle it before the new
  // bytes join it.
  Expire(now_us, out);
  const std::size_t from = out.size();
  pending_.append(bytes);
  last_byte_us_ = now_us;
  Run(false, out);
  BoundQueue(out, from);
}

void TerminalKeyDecoder::Expire(std::int64_t now_us, std::deque<InputItem>& out) {
  const std::size_t from = out.size();
  if (!pending_.empty() && now_us - last_byte_us_ >= QuietNeeded()) Run(true, out);
  if (pending_.empty() && in_paste_ && now_us - last_byte_us_ >= kPasteQuietMicros) {
    // A paste whose closing marker never came: the keyboard is the keyboard again.
    in_paste_ = false;
    paste_cr_ = false;
  }
  // A control string whose terminator never came: what follows is keys again.
  if (pending_.empty() && skip_ != Skip::None && now_us - last_byte_us_ >= kSequenceQuietMicros)
    EndString(false);
  BoundQueue(out, from);
}

void TerminalKeyDecoder::Run(bool forced, std::deque<InputItem>& out) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    view_ = std::string_view(pending_).substr(pos);
    std::size_t used = 0;
    Step step = in_paste_               ? DecodePaste(forced, used, out)
                : skip_ != Skip::None   ? DecodeSkipped(forced, used, out)
                                        : DecodeOne(forced, used, out);
    if (step == Step::NeedMore) break;
    pos += std::max<std::size_t>(used, 1);
  }
  pending_.erase(0, std::min(pos, pending_.size()));
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeOne(bool forced, std::size_t& used,
                                                       std::deque<InputItem>& out) {
  const auto b = static_cast<std::uint8_t>(view_[0]);
  const bool follows_cr = std::exchange(after_cr_, false) && last_byte_us_ - cr_us_ <= esc_quiet_us_;
  if (b == kEsc) return DecodeEscape(forced, used, out);
  char32_t cp;
  int n = DecodeText(view_, cp);
  if (n == 0) {
    if (!forced) {
      after_cr_ = follows_cr;  // nothing decoded yet
      return Step::NeedMore;
    }
    used = 1;  // an unfinished character that never finished: dropped
    return Step::Consumed;
  }
  if (n < 0) {
    used = 1;
    return Step::Consumed;
  }
  used = static_cast<std::size_t>(n);
  if (cp >= 0x80 && cp < 0xA0) return DecodeC1(cp, used, forced, used, out);
  // A telnet-style client ends a line with CR LF or CR NUL: one Enter. They come
  // in one write, so only what follows the CR closely is taken with it; a lone
  // LF is Ctrl-J.
  if ((cp == 0x0A || cp == 0x00) && follows_cr) return Step::Consumed;
  if (cp == 0x0D) {
    after_cr_ = true;
    cr_us_ = last_byte_us_;
  }
  EmitTyped(out, cp);
  return Step::Consumed;
}

// The 8-bit forms of CSI, SS3 and the control string introducers (a terminal
// told to send 8-bit controls, or bytes that merely look like it) are read as
// their ESC forms; any other C1 code is dropped.
TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeC1(char32_t c1, std::size_t n, bool forced,
                                                      std::size_t& used,
                                                      std::deque<InputItem>& out) {
  used = n;
  switch (c1) {
    case 0x90: BeginString(true); return Step::Consumed;                   // DCS
    case 0x98: case 0x9D: case 0x9E: case 0x9F: BeginString(false); return Step::Consumed;  // SOS OSC PM APC
    case 0x9B: case 0x8F: {                                                // CSI, SS3
      Step s = c1 == 0x9B ? DecodeCsi(n, forced, used, 0, out) : DecodeSs3(n, used, 0, out);
      if (s == Step::NeedMore && forced) {
        used = view_.size();  // never finished: noise
        return Step::Consumed;
      }
      return s;
    }
    default: return Step::Consumed;
  }
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeEscape(bool forced, std::size_t& used,
                                                          std::deque<InputItem>& out) {
  if (view_.size() < 2) {
    if (!forced) return Step::NeedMore;
    used = 1;
    EmitKey(out, Esc);
    return Step::Consumed;
  }
  const auto next = static_cast<std::uint8_t>(view_[1]);
  if (next == '[' || next == 'O') {
    Step s = next == '[' ? DecodeCsi(2, forced, used, 0, out) : DecodeSs3(2, used, 0, out);
    if (s == Step::NeedMore && forced) {
      // ESC [ or ESC O alone after the quiet time: Alt with that key (a terminal
      // that sends Alt as an ESC prefix); a longer unfinished sequence is noise.
      if (view_.size() == 2) {
        if (unambiguous_) {
          EmitKey(out, Esc);
          used = 1;
        } else {
          EmitKey(out, AltCode(next), kAltFlag);
          used = 2;
        }
      } else {
        used = view_.size();
      }
      return Step::Consumed;
    }
    return s;
  }
  if (next == kEsc) {
    // ESC ESC [ ...: some terminals (rxvt) send Alt with a key this way.
    if (view_.size() >= 3 && (view_[2] == '[' || view_[2] == 'O')) {
      Step s = view_[2] == '[' ? DecodeCsi(3, forced, used, kAltFlag, out)
                                  : DecodeSs3(3, used, kAltFlag, out);
      if (s == Step::Consumed || !forced) return s;
    } else if (view_.size() == 2 && !forced) {
      return Step::NeedMore;
    }
    used = 1;  // two Esc presses: the first one now, the second decoded on its own
    EmitKey(out, Esc);
    return Step::Consumed;
  }
  // ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM), ESC X (SOS): a control
  // string, which is no key whatever it holds. Alone after the quiet time, ESC and
  // that character are Alt with it, as ESC [ is.
  if (next == ']' || next == 'P' || next == '_' || next == '^' || next == 'X') {
    if (view_.size() > 2) {
      used = 2;
      BeginString(next == 'P');
      return Step::Consumed;
    }
    if (!forced) return Step::NeedMore;
  }
  if (!unambiguous_) {
    used = 2;
    switch (next) {
      case 0x0D: EmitKey(out, 0x1C00, kAltFlag); return Step::Consumed;
      case 0x7F: case 0x08: EmitKey(out, 0x0E00, kAltFlag); return Step::Consumed;
      case 0x09: EmitKey(out, 0xA500, kAltFlag); return Step::Consumed;
      default: break;
    }
    if (next >= 0x20 && next < 0x7F) {
      if (std::uint16_t k = AltCode(next)) {
        EmitKey(out, k, kAltFlag);
        return Step::Consumed;
      }
    }
  }
  // Esc followed by a key of its own.
  used = 1;
  EmitKey(out, Esc);
  return Step::Consumed;
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeSs3(std::size_t start, std::size_t& used,
                                                       std::uint8_t extra_mods,
                                                       std::deque<InputItem>& out) {
  int modifier = 0;
  char final = 0;
  switch (LexSs3(view_, start, modifier, final, used)) {
    case Lexed::Incomplete: return Step::NeedMore;
    case Lexed::Dropped: return Step::Consumed;
    case Lexed::TooLong: skip_ = Skip::LongSequence; return Step::Consumed;
    case Lexed::Complete: break;
  }
  Ss3Key(final, static_cast<std::uint8_t>(ModsFrom(modifier) | extra_mods), out);
  return Step::Consumed;
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeCsi(std::size_t start, bool forced,
                                                       std::size_t& used,
                                                       std::uint8_t extra_mods,
                                                       std::deque<InputItem>& out) {
  if (start < view_.size() && view_[start] == '[' && !sco_keys_) {
    if (start + 1 >= view_.size()) return Step::NeedMore;
    used = start + 2;
    LinuxConsoleFunctionKey(view_[start + 1], extra_mods, out);
    return Step::Consumed;
  }
  ControlSequence c;
  switch (LexControlSequence(view_, start, c, used)) {
    case Lexed::Incomplete: return Step::NeedMore;
    case Lexed::Dropped: return Step::Consumed;
    case Lexed::TooLong:
      // Too long for a key: none of it is typed, up to its final byte.
      skip_ = Skip::LongSequence;
      return Step::Consumed;
    case Lexed::Complete: break;
  }
  if (sco_keys_ && c.prefix == 0 && c.intermediate == 0 && c.final_at == start &&
      ScoKey(c.final, extra_mods, out))
    return Step::Consumed;
  // ESC [ M with nothing between: an X10 report, its three bytes after the final,
  // while the terminal was asked for reports and the bytes look like one (each
  // 20h or more). Otherwise it is a key (SCO's F1), and what follows is keys.
  if (c.final == 'M' && c.prefix == 0 && c.final_at == start && mouse_reporting_) {
    std::size_t shape = 0;
    while (shape < 3 && used + shape < view_.size() &&
           static_cast<std::uint8_t>(view_[used + shape]) >= 0x20)
      ++shape;
    if (shape == 3) return X10Mouse(used, used, out);
    if (used + shape == view_.size() && !forced) return Step::NeedMore;
  }
  if (c.prefix == '<') {
    SgrMouse(c, out);
    return Step::Consumed;
  }
  if (c.prefix == '?' || (c.prefix == '>' && c.final == 'c')) {
    TerminalReply(c);
    return Step::Consumed;
  }
  if (c.prefix != 0 || c.intermediate != 0) return Step::Consumed;  // other reports

  const int p0 = c.Get(0, 1);
  const auto mods = static_cast<std::uint8_t>(ModsFrom(c.Get(1, 1)) | extra_mods);
  switch (c.final) {
    case '~':
      if (p0 == 200 || p0 == 201) PasteMarker(p0);
      else if (p0 == 27) ModifyOtherKeysKey(c, mods, out);
      else if (vt220_f11_f12_ && (p0 == 23 || p0 == 24)) TildeKey(p0 - 12, static_cast<std::uint8_t>(mods | kShiftFlag), out);
      else TildeKey(p0, mods, out);
      break;
    // rxvt's suffixes in place of the tilde: Shift, Ctrl, Ctrl-Shift.
    case '$': TildeKey(p0, static_cast<std::uint8_t>(mods | kShiftFlag), out); break;
    case '^': TildeKey(p0, static_cast<std::uint8_t>(mods | kCtrlFlag), out); break;
    case '@': TildeKey(p0, static_cast<std::uint8_t>(mods | kCtrlFlag | kShiftFlag), out); break;
    case 'u': KittyKey(c, mods, out); break;
    default: LetterKey(c, mods, out); break;
  }
  return Step::Consumed;
}

// Bracketed paste (mode 2004): the terminal puts CSI 200 ~ before pasted text and
// CSI 201 ~ after it. A closing marker with no paste open is a stray one.
void TerminalKeyDecoder::PasteMarker(int number) {
  if (number == 200) {
    in_paste_ = true;
    paste_cr_ = false;
  }
}

// Answers to the host's start-up queries: CSI ? flags u is a terminal that knows
// the kitty keyboard protocol, CSI ? ... c the device attributes that every
// terminal sends (and that come after the first, so they close the wait for it).
// CSI > type ; version ; ... c the secondary device attributes.
void TerminalKeyDecoder::TerminalReply(const ControlSequence& c) {
  if (c.prefix == '>') {
    identity_.da2_type = c.Get(0, 0);
    identity_.da2_version = c.Get(1, 0);
    return;
  }
  if (c.final == 'u') kitty_reply_ = true;
  if (c.final == 'c') device_attributes_ = true;
}

// XTVERSION's answer is DCS > | name(version) ST.
void TerminalKeyDecoder::XtVersionReply(std::string_view text) {
  identity_.xtversion = std::string(text.substr(0, 64));
}

bool TerminalIdentity::IsXterm() const {
  if (!xtversion.empty()) return xtversion.rfind("XTerm(", 0) == 0;
  return da2_type == 41;
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodePaste(bool forced, std::size_t& used,
                                                         std::deque<InputItem>& out) {
  static constexpr std::string_view kEnd = "\x1b[201~";
  const std::string_view s = view_;
  if (s[0] == kEsc) {
    std::size_t n = std::min(s.size(), kEnd.size());
    if (s.substr(0, n) == kEnd.substr(0, n)) {
      if (n == kEnd.size()) {
        in_paste_ = false;
        used = n;
        return Step::Consumed;
      }
      if (!forced) return Step::NeedMore;
      // The closing marker began and the link went quiet: taken as the end of
      // the paste, not typed as text.
      in_paste_ = false;
      used = n;
      return Step::Consumed;
    }
    used = 1;  // an ESC inside pasted text is not a key
    return Step::Consumed;
  }
  char32_t cp;
  int n = DecodeText(s, cp);
  if (n == 0) {
    if (!forced) return Step::NeedMore;
    used = 1;
    return Step::Consumed;
  }
  used = n < 0 ? 1 : static_cast<std::size_t>(n);
  if (n < 0) return Step::Consumed;
  // Pasted text is typed text: line ends become Enter (CR LF once), a tab is
  // Tab, other control characters are left out so a paste cannot act as keys.
  bool after_cr = std::exchange(paste_cr_, cp == 0x0D);
  if (cp == 0x0D) EmitKey(out, Enter);
  else if (cp == 0x0A) { if (!after_cr) EmitKey(out, Enter); }
  else if (cp == 0x09) EmitKey(out, Tab);
  else if (auto b = TextByte(cp)) EmitKey(out, KeyForChar(*b));
  return Step::Consumed;
}

}  // namespace rezor::pc
