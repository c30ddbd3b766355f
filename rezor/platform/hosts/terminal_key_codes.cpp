// The PC codes of the keys a terminal reports: the editing and function blocks by
// shift state, characters with Alt, Ctrl or Shift as a US keyboard gives them, and
// the shift flags a plain typed character implies.
#include <cstdint>
#include <deque>
#include <optional>

#include "rezor/platform/hosts/terminal_keys.h"
#include "rezor/platform/hosts/terminal_keys_internal.h"
#include "rezor/platform/pc/cp437.h"
#include "rezor/platform/pc/keys.h"

namespace rezor::pc {
namespace {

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

}  // namespace

// Bit 3 (Meta) counts as Alt; kitty's Hyper, Caps Lock and Num Lock bits are
// ignored. A parameter past the eight bits any terminal has is no modifier (the
// lexer's clamp would otherwise set them all).
std::uint8_t ModsFrom(int param) {
  if (param < 2 || param > 256) return 0;
  int bits = param - 1;
  std::uint8_t f = 0;
  if (bits & 1) f |= kShiftFlag;
  if (bits & 2) f |= kAltFlag;
  if (bits & 4) f |= kCtrlFlag;
  if (bits & 8) f |= kAltFlag;
  if (bits & 32) f |= kAltFlag;  // kitty's Meta
  return f;
}

void EmitKey(std::deque<InputItem>& out, std::uint16_t key, std::uint8_t shift) {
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

// On the PC, Alt wins over Ctrl, Ctrl over Shift.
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

// The code page byte of a typed non-control character. The glyphs the PC shows
// for the control codes are not typed back as those codes: pasting a heart must
// not press Ctrl-C.
std::optional<std::uint8_t> TextByte(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return std::nullopt;  // C0, DEL, C1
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

// Control characters are the Ctrl keys that send them; the rest is text.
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

}  // namespace rezor::pc
