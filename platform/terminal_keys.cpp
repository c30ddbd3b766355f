// The terminal key decoder. It knows the xterm forms (CSI and SS3 with the
// modifier parameter 1 + Shift 1 + Alt 2 + Ctrl 4), the vt220/rxvt/linux forms of
// the editing and function keys, xterm's modifyOtherKeys (CSI 27;mod;code ~ and
// CSI code;mod u), the kitty keyboard protocol (CSI code[:shifted];mod[:event] u),
// bracketed paste (CSI 200~ ... CSI 201~) and SGR mouse reports (CSI < b;x;y M/m),
// and turns each into what the PC's keyboard and mouse would have delivered.
#include "platform/terminal_keys.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace pc {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
// The longest control sequence the decoder waits for (kitty reports with all
// their fields stay well below it).
constexpr std::size_t kMaxSequence = 64;

// Logical keys of the editing and function blocks, with their PC codes by shift
// state. On the PC, Alt wins over Ctrl, Ctrl over Shift.
enum class Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
                   F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
                   Tab, Enter, Backspace, Escape, None };

struct NamedCodes {
  std::uint16_t plain, shift, ctrl, alt;
};

NamedCodes CodesOf(Named k) {
  switch (k) {
    case Named::Up: return {0x4800, 0x4800, 0x8D00, 0x9800};
    case Named::Down: return {0x5000, 0x5000, 0x9100, 0xA000};
    case Named::Left: return {0x4B00, 0x4B00, 0x7300, 0x9B00};
    case Named::Right: return {0x4D00, 0x4D00, 0x7400, 0x9D00};
    case Named::Home: return {0x4700, 0x4700, 0x7700, 0x9700};
    case Named::End: return {0x4F00, 0x4F00, 0x7500, 0x9F00};
    case Named::PgUp: return {0x4900, 0x4900, 0x8400, 0x9900};
    case Named::PgDn: return {0x5100, 0x5100, 0x7600, 0xA100};
    case Named::Ins: return {0x5200, 0x5200, 0x9200, 0xA200};
    case Named::Del: return {0x5300, 0x5300, 0x9300, 0xA300};
    case Named::F11: return {0x8500, 0x8700, 0x8900, 0x8B00};
    case Named::F12: return {0x8600, 0x8800, 0x8A00, 0x8C00};
    case Named::Tab: return {0x0F09, 0x0F00, 0x9400, 0xA500};
    case Named::Enter: return {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00};
    case Named::Backspace: return {0x0E08, 0x0E08, 0x0E7F, 0x0E00};
    case Named::Escape: return {0x011B, 0x011B, 0x011B, 0x0100};
    case Named::None: return {0, 0, 0, 0};
    default: {
      int n = static_cast<int>(k) - static_cast<int>(Named::F1) + 1;
      return {FKey(n), ShiftFKey(n), CtrlFKey(n), AltFKey(n)};
    }
  }
}

// Terminal modifier parameter (1 + bits) to BIOS flag bits. Bit 3 (Meta) counts
// as Alt; kitty's Hyper, Caps Lock and Num Lock bits are ignored.
std::uint8_t ModsFrom(int param) {
  if (param < 2) return 0;
  int bits = param - 1;
  std::uint8_t f = 0;
  if (bits & 1) f |= kShiftFlag;
  if (bits & 2) f |= kAltFlag;
  if (bits & 4) f |= kCtrlFlag;
  if (bits & 8) f |= kAltFlag;
  if (bits & 32) f |= kAltFlag;  // kitty's Meta
  return f;
}

void EmitKey(std::deque<InputItem>& out, std::uint16_t key, std::uint8_t shift = 0) {
  if (key == 0) return;
  InputItem item;
  item.kind = InputItem::Kind::Key;
  item.key = key;
  item.shift = shift;
  out.push_back(item);
}

void EmitBreak(std::deque<InputItem>& out) {
  InputItem item;
  item.kind = InputItem::Kind::Break;
  out.push_back(item);
}

void EmitNamed(std::deque<InputItem>& out, Named k, std::uint8_t mods) {
  NamedCodes c = CodesOf(k);
  std::uint16_t key = (mods & kAltFlag) ? c.alt : (mods & kCtrlFlag) ? c.ctrl
                      : (mods & kShiftFlag) ? c.shift : c.plain;
  EmitKey(out, key, mods);
}

// Alt with a character of the main block: the PC's Alt scan codes, which the
// keyboard's helper gives for letters and digits, and these for the rest.
std::uint16_t AltCode(std::uint8_t ch) {
  if (std::uint16_t k = AltKeyFor(static_cast<char>(ch))) return k;
  switch (ch) {
    case '[': case '{': return 0x1A00;
    case ']': case '}': return 0x1B00;
    case ';': case ':': return 0x2700;
    case '\'': case '"': return 0x2800;
    case '`': case '~': return 0x2900;
    case '\\': case '|': return 0x2B00;
    case ',': case '<': return 0x3300;
    case '.': case '>': return 0x3400;
    case '/': case '?': return 0x3500;
    case ' ': return 0x3920;
    default: return 0;
  }
}

// The character a US keyboard gives with Shift for an unshifted one.
std::uint8_t Shifted(std::uint8_t ch) {
  static constexpr char kPlain[] = "1234567890-=[];'`\\,./";
  static constexpr char kShift[] = "!@#$%^&*()_+{}:\"~|<>?";
  if (ch >= 'a' && ch <= 'z') return static_cast<std::uint8_t>(ch - 'a' + 'A');
  for (int i = 0; kPlain[i]; ++i) {
    if (kPlain[i] == static_cast<char>(ch)) return static_cast<std::uint8_t>(kShift[i]);
  }
  return ch;
}

// The code page byte of a typed non-control character. The glyphs the PC shows
// for the control codes are not typed back as those codes: pasting a heart must
// not press Ctrl-C.
std::optional<std::uint8_t> TextByte(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return std::nullopt;
  auto b = UnicodeToCp437(cp);
  if (b && (*b < 0x20 || *b == 0x7F)) return std::nullopt;
  return b;
}

// A character key reported with its modifiers (modifyOtherKeys, kitty).
// Ctrl-\ is Ctrl-Break: a terminal has no Break key.
void EmitCharWithMods(std::deque<InputItem>& out, char32_t cp, char32_t shifted_cp,
                      std::uint8_t mods) {
  switch (cp) {
    case 27: EmitNamed(out, Named::Escape, mods); return;
    case 13: EmitNamed(out, Named::Enter, mods); return;
    case 9: EmitNamed(out, Named::Tab, mods); return;
    case 8: case 127: EmitNamed(out, Named::Backspace, mods); return;
    default: break;
  }
  if (cp >= 'A' && cp <= 'Z' && (mods & (kCtrlFlag | kAltFlag))) cp = cp - 'A' + 'a';
  if (mods & kAltFlag) {
    if (cp < 0x80) EmitKey(out, AltCode(static_cast<std::uint8_t>(cp)), mods);
    return;
  }
  if (mods & kCtrlFlag) {
    std::uint16_t key = 0;
    if (cp >= 'a' && cp <= 'z') key = CtrlKeyFor(static_cast<char>(cp));
    else if (cp == '\\' || cp == '|') { EmitBreak(out); return; }
    else if (cp == '[' || cp == '{') key = 0x1A1B;
    else if (cp == ']' || cp == '}') key = 0x1B1D;
    else if (cp == '2' || cp == '@') key = 0x0300;
    else if (cp == '6' || cp == '^') key = 0x071E;
    else if (cp == '-' || cp == '_') key = 0x0C1F;
    else if (cp == ' ') key = 0x3920;
    EmitKey(out, key, mods);
    return;
  }
  if (mods & kShiftFlag) {
    if (shifted_cp) cp = shifted_cp;
    else if (cp < 0x80) cp = Shifted(static_cast<std::uint8_t>(cp));
  }
  if (auto b = TextByte(cp)) EmitKey(out, KeyForChar(*b), mods);
}

// One UTF-8 sequence at the front: >0 bytes used with cp set, 0 incomplete,
// -1 invalid (the first byte is to be dropped).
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

// The keys held for a character sent without a modifier parameter: a control
// character is typed with Ctrl, and a character of the upper row of a US key top
// (a capital, !, @, ...) with Shift, as the PC's flags would show them.
std::uint8_t HeldFor(char32_t cp) {
  if (cp < 0x20 && cp != 0x08 && cp != 0x09 && cp != 0x0D) return kCtrlFlag;
  // Every other printable character is on a key top either unshifted (then
  // Shifted gives another one) or shifted.
  const bool printable = cp > 0x20 && cp < 0x7F;
  if (printable && Shifted(static_cast<std::uint8_t>(cp)) == cp) return kShiftFlag;
  return 0;
}

// A typed character that is not part of a sequence.
void EmitTyped(std::deque<InputItem>& out, char32_t cp) {
  const std::uint8_t held = HeldFor(cp);
  switch (cp) {
    case 0x00: EmitKey(out, 0x0300, held); return;  // Ctrl-@ (Ctrl-2, Ctrl-Space)
    case 0x08: case 0x7F: EmitKey(out, Backspace); return;
    case 0x09: EmitKey(out, Tab); return;
    case 0x0D: EmitKey(out, Enter); return;
    case 0x1C: EmitBreak(out); return;              // Ctrl-\ stands for Ctrl-Break
    case 0x1D: EmitKey(out, 0x1B1D, held); return;  // Ctrl-]
    case 0x1E: EmitKey(out, 0x071E, held); return;  // Ctrl-^
    case 0x1F: EmitKey(out, 0x0C1F, held); return;  // Ctrl-_
    default: break;
  }
  if (cp < 0x20) { EmitKey(out, KeyForChar(static_cast<std::uint8_t>(cp)), held); return; }
  if (auto b = TextByte(cp)) EmitKey(out, KeyForChar(*b), held);
}

struct CsiParams {
  char prefix = 0;                   // '<', '?', '>', '=' or 0
  std::vector<std::vector<int>> p;   // parameters, each with its ':' sub-parameters
  char intermediate = 0;
  char final = 0;
  int Get(std::size_t i, int def = 0) const {
    return i < p.size() && !p[i].empty() && p[i][0] >= 0 ? p[i][0] : def;
  }
  int Sub(std::size_t i, std::size_t j, int def = 0) const {
    return i < p.size() && j < p[i].size() && p[i][j] >= 0 ? p[i][j] : def;
  }
};

Named TildeKey(int n) {
  switch (n) {
    case 1: case 7: return Named::Home;
    case 2: return Named::Ins;
    case 3: return Named::Del;
    case 4: case 8: return Named::End;
    case 5: return Named::PgUp;
    case 6: return Named::PgDn;
    case 11: return Named::F1;
    case 12: return Named::F2;
    case 13: return Named::F3;
    case 14: return Named::F4;
    case 15: return Named::F5;
    case 17: return Named::F6;
    case 18: return Named::F7;
    case 19: return Named::F8;
    case 20: return Named::F9;
    case 21: return Named::F10;
    case 23: return Named::F11;
    case 24: return Named::F12;
    default: return Named::None;
  }
}

Named LetterKey(char final) {
  switch (final) {
    case 'A': return Named::Up;
    case 'B': return Named::Down;
    case 'C': return Named::Right;
    case 'D': return Named::Left;
    case 'H': return Named::Home;
    case 'F': return Named::End;
    case 'P': return Named::F1;
    case 'Q': return Named::F2;
    case 'R': return Named::F3;
    case 'S': return Named::F4;
    default: return Named::None;
  }
}

// Kitty's code points for keys without a character (keypad, Pause).
constexpr char32_t kKittyPause = 57362;
void EmitKittyFunctional(std::deque<InputItem>& out, char32_t cp, std::uint8_t mods) {
  if (cp == kKittyPause) {
    if (mods & kCtrlFlag) EmitBreak(out);  // Ctrl+Pause is Ctrl-Break on the PC
    return;
  }
  if (cp >= 57399 && cp <= 57408) {  // keypad digits
    EmitCharWithMods(out, '0' + (cp - 57399), 0, mods);
    return;
  }
  static constexpr char kKeypadChars[] = "./*-+";
  if (cp >= 57409 && cp <= 57413) {
    EmitCharWithMods(out, static_cast<unsigned char>(kKeypadChars[cp - 57409]), 0, mods);
    return;
  }
  static constexpr Named kKeypadNamed[] = {Named::Enter, Named::None, Named::None, Named::Left,
                                           Named::Right, Named::Up, Named::Down, Named::PgUp,
                                           Named::PgDn, Named::Home, Named::End, Named::Ins,
                                           Named::Del};
  if (cp >= 57414 && cp <= 57426) {
    if (cp == 57415) EmitCharWithMods(out, '=', 0, mods);
    else EmitNamed(out, kKeypadNamed[cp - 57414], mods);
  }
  // Everything else there (F13 and up, media keys, modifier keys alone) has no
  // PC key.
}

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
    if (b < 0xA0) return -1;  // C1 control codes: nothing a key types
    cp = NarrowToUnicode(b, charset_);
    return 1;
  }
  return DecodeUtf8(s, cp);
}

bool TerminalKeyDecoder::SequenceBegun() const {
  if (in_paste_) return true;  // a piece of the closing marker or of a character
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
  return in_paste_ ? kPasteQuietMicros : -1;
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
  pending_.append(bytes);
  last_byte_us_ = now_us;
  Run(now_us, false, out);
}

void TerminalKeyDecoder::Expire(std::int64_t now_us, std::deque<InputItem>& out) {
  if (!pending_.empty() && now_us - last_byte_us_ >= QuietNeeded()) Run(now_us, true, out);
  if (pending_.empty() && in_paste_ && now_us - last_byte_us_ >= kPasteQuietMicros) {
    // A paste whose closing marker never came: the keyboard is the keyboard again.
    in_paste_ = false;
    paste_cr_ = false;
  }
}

void TerminalKeyDecoder::Run(std::int64_t, bool forced, std::deque<InputItem>& out) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    view_ = std::string_view(pending_).substr(pos);
    std::size_t used = 0;
    Step step = in_paste_ ? DecodePaste(forced, used, out) : DecodeOne(forced, used, out);
    if (step == Step::NeedMore) break;
    pos += std::max<std::size_t>(used, 1);
  }
  pending_.erase(0, std::min(pos, pending_.size()));
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeOne(bool forced, std::size_t& used,
                                                       std::deque<InputItem>& out) {
  const auto b = static_cast<std::uint8_t>(view_[0]);
  if (b == kEsc) return DecodeEscape(forced, used, out);
  char32_t cp;
  int n = DecodeText(view_, cp);
  if (n == 0) {
    if (!forced) return Step::NeedMore;
    used = 1;  // an unfinished character that never finished: dropped
    return Step::Consumed;
  }
  if (n < 0) {
    used = 1;
    return Step::Consumed;
  }
  used = static_cast<std::size_t>(n);
  EmitTyped(out, cp);
  return Step::Consumed;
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
    Step s = next == '[' ? DecodeCsi(2, forced, used, 0, out) : DecodeSs3(2, forced, used, 0, out);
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
      Step s = view_[2] == '[' ? DecodeCsi(3, false, used, kAltFlag, out)
                                  : DecodeSs3(3, false, used, kAltFlag, out);
      if (s == Step::Consumed || !forced) return s;
    } else if (view_.size() == 2 && !forced) {
      return Step::NeedMore;
    }
    used = 1;  // two Esc presses: the first one now, the second decoded on its own
    EmitKey(out, Esc);
    return Step::Consumed;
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

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeSs3(std::size_t start, bool forced,
                                                       std::size_t& used,
                                                       std::uint8_t extra_mods,
                                                       std::deque<InputItem>& out) {
  (void)forced;
  // SS3 final, or with a modifier in front as some terminals send it (ESC O 5 P).
  std::size_t i = start;
  int mod = 0;
  while (i < view_.size() && ((view_[i] >= '0' && view_[i] <= '9') || view_[i] == ';')) {
    if (i - start > kMaxSequence) {
      // Noise, as an endless CSI: dropped rather than held or summed up.
      used = i;
      return Step::Consumed;
    }
    if (view_[i] != ';') mod = std::min(mod * 10 + (view_[i] - '0'), 0xFFFF);
    ++i;
  }
  if (i >= view_.size()) return Step::NeedMore;
  const char f = view_[i];
  used = i + 1;
  std::uint8_t mods = static_cast<std::uint8_t>(ModsFrom(mod) | extra_mods);
  Named k = LetterKey(f);
  if (k != Named::None) {
    EmitNamed(out, k, mods);
    return Step::Consumed;
  }
  // The keypad in application mode.
  if (f == 'M') EmitNamed(out, Named::Enter, mods);
  else if (f >= 'j' && f <= 'y') EmitCharWithMods(out, static_cast<char32_t>(f - 'j' + '*'), 0, mods);
  else if (f == 'X') EmitCharWithMods(out, '=', 0, mods);
  return Step::Consumed;
}

TerminalKeyDecoder::Step TerminalKeyDecoder::DecodeCsi(std::size_t start, bool forced,
                                                       std::size_t& used,
                                                       std::uint8_t extra_mods,
                                                       std::deque<InputItem>& out) {
  (void)forced;
  const std::string_view s = view_;
  std::size_t i = start;
  // The linux console's function keys: ESC [ [ A .. E are F1-F5.
  if (i < s.size() && s[i] == '[') {
    if (i + 1 >= s.size()) return Step::NeedMore;
    used = i + 2;
    char f = s[i + 1];
    if (f >= 'A' && f <= 'E') EmitNamed(out, static_cast<Named>(static_cast<int>(Named::F1) + (f - 'A')), extra_mods);
    return Step::Consumed;
  }
  CsiParams c;
  if (i < s.size() && (s[i] == '<' || s[i] == '?' || s[i] == '>' || s[i] == '=')) c.prefix = s[i++];
  c.p.emplace_back();
  int value = -1;
  for (;; ++i) {
    if (i - start > kMaxSequence) {
      // No terminal sends a sequence this long: it is noise, and holding it
      // would let the buffer grow without bound.
      used = i;
      return Step::Consumed;
    }
    if (i >= s.size()) return Step::NeedMore;
    auto ch = static_cast<std::uint8_t>(s[i]);
    if (ch >= '0' && ch <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (ch - '0');
      if (value > 0xFFFFFF) value = 0xFFFFFF;
    } else if (ch == ':' || ch == ';') {
      c.p.back().push_back(value);
      value = -1;
      if (ch == ';') c.p.emplace_back();
    } else if (ch >= 0x20 && ch <= 0x2F) {
      c.intermediate = static_cast<char>(ch);
    } else if (ch >= 0x40 && ch <= 0x7E) {
      c.p.back().push_back(value);
      c.final = static_cast<char>(ch);
      break;
    } else if (ch >= 0x3C && ch <= 0x3F) {
      // a private marker out of place: keep going to the final byte
    } else {
      // A control byte inside a sequence: the sequence is broken; drop what came
      // before and decode the byte on its own.
      used = i;
      return Step::Consumed;
    }
  }
  used = i + 1;

  // The old X10 mouse report: ESC [ M and three bytes, each value + 32.
  if (c.final == 'M' && c.prefix == 0 && i == start) {
    if (s.size() < used + 3) return Step::NeedMore;
    int b = static_cast<std::uint8_t>(s[used]) - 32;
    int col = static_cast<std::uint8_t>(s[used + 1]) - 32;
    int row = static_cast<std::uint8_t>(s[used + 2]) - 32;
    used += 3;
    if ((b & 3) == 3 && !(b & 32)) {
      // X10 reports tell no button for a release: every button is up.
      buttons_ = 0;
      Mouse(3 | 32, col, row, false, out);
    } else {
      Mouse(b, col, row, false, out);
    }
    return Step::Consumed;
  }

  if (c.prefix == '<') {
    if (c.final == 'M' || c.final == 'm') Mouse(c.Get(0), c.Get(1, 1), c.Get(2, 1), c.final == 'm', out);
    return Step::Consumed;
  }
  if (c.prefix == '?') {
    if (c.final == 'u') kitty_reply_ = true;
    if (c.final == 'c') device_attributes_ = true;
    return Step::Consumed;
  }
  if (c.prefix != 0 || c.intermediate != 0) return Step::Consumed;  // other reports

  const int p0 = c.Get(0, 1);
  std::uint8_t mods = static_cast<std::uint8_t>(ModsFrom(c.Get(1, 1)) | extra_mods);
  switch (c.final) {
    case '~': {
      if (p0 == 200) {
        in_paste_ = true;
        paste_cr_ = false;
        return Step::Consumed;
      }
      if (p0 == 201) return Step::Consumed;  // a stray end of paste
      if (p0 == 27) {  // modifyOtherKeys: CSI 27 ; mod ; code ~
        EmitCharWithMods(out, static_cast<char32_t>(c.Get(2)), 0, mods);
        return Step::Consumed;
      }
      EmitNamed(out, TildeKey(p0), mods);
      return Step::Consumed;
    }
    case 'u': {
      // kitty (and modifyOtherKeys with formatOtherKeys=1): code[:shifted] ; mod[:event] u.
      // Event 3 is a release, which the PC keyboard's buffer never sees.
      if (c.Sub(1, 1, 1) == 3) return Step::Consumed;
      auto cp = static_cast<char32_t>(c.Get(0));
      auto shifted = static_cast<char32_t>(c.Sub(0, 1, 0));
      if (cp >= 57344 && cp <= 63743) EmitKittyFunctional(out, cp, mods);
      else EmitCharWithMods(out, cp, shifted, mods);
      return Step::Consumed;
    }
    case 'Z':
      EmitKey(out, ShiftTab, static_cast<std::uint8_t>(mods | kShiftFlag));
      return Step::Consumed;
    case 'R':
      // CSI 1;mod R is F3 with modifiers; any other R is a cursor position report.
      if (p0 == 1 && c.p.size() >= 2) EmitNamed(out, Named::F3, mods);
      return Step::Consumed;
    default: {
      Named k = LetterKey(c.final);
      if (k != Named::None && p0 == 1) EmitNamed(out, k, mods);
      return Step::Consumed;  // focus reports and the rest: nothing for the PC
    }
  }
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

void TerminalKeyDecoder::Mouse(int code, int col, int row, bool release,
                               std::deque<InputItem>& out) {
  if (code & (64 | 128)) return;  // wheel and extra buttons: the PC mouse has none
  // xterm numbers left 0, middle 1, right 2; the driver's bits are left, right, middle.
  static constexpr std::uint8_t kBit[4] = {0x01, 0x04, 0x02, 0x00};
  const std::uint8_t bit = kBit[code & 3];
  if (release) buttons_ = static_cast<std::uint8_t>(buttons_ & ~bit);
  else if (bit) buttons_ |= bit;  // a press, or a drag with that button held
  std::uint8_t mods = 0;
  if (code & 4) mods |= kShiftFlag;
  if (code & 8) mods |= kAltFlag;
  if (code & 16) mods |= kCtrlFlag;
  int x = std::clamp(col - 1 - origin_col_, 0, 79);
  int y = std::clamp(row - 1 - origin_row_, 0, std::max(0, rows_ - 1));
  InputItem item;
  item.kind = InputItem::Kind::Mouse;
  item.buttons = buttons_;
  item.shift = mods;
  item.x = static_cast<std::uint16_t>(x * 8);
  item.y = static_cast<std::uint16_t>(y * 8);
  out.push_back(item);
}

}  // namespace pc
