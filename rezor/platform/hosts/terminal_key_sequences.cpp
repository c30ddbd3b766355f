// The key protocols, one handler each: SS3 keys, the linux console's function
// keys, the vt220 tilde keys, xterm's modifyOtherKeys, the kitty keyboard
// protocol, and xterm's letter keys with their modifier parameter. The decoder
// has lexed the sequence and worked out the modifiers (ModsFrom: the parameter is
// 1 + Shift 1 + Alt 2 + Ctrl 4 in xterm, kitty and modifyOtherKeys alike); a
// handler turns what is left into the PC's key.
#include <cstdint>
#include <deque>
#include <string_view>

#include "rezor/platform/hosts/terminal_keys.h"
#include "rezor/platform/hosts/terminal_keys_internal.h"
#include "rezor/platform/pc/keys.h"

namespace rezor::pc {
namespace {

// The vt220 numbers of the editing and function keys. Home and End are 1 and 4
// on the linux console and in xterm's vt220 mode, 7 and 8 in rxvt. The numbers
// skip 16 and 22, where the vt220 had a gap between its key groups (and 27 and
// 30 further up). 25 to 34 are the vt220's F13-F20, which rxvt, PuTTY and the
// linux console send for Shift-F3 to Shift-F10; *shifted is set for them.
Named TildeNamed(int n, bool* shifted) {
  switch (n) {
    case 25: case 26: *shifted = true; return static_cast<Named>(static_cast<int>(Named::F3) + (n - 25));
    case 28: case 29: *shifted = true; return static_cast<Named>(static_cast<int>(Named::F5) + (n - 28));
    case 31: case 32: case 33: case 34:
      *shifted = true;
      return static_cast<Named>(static_cast<int>(Named::F7) + (n - 31));
    default: break;
  }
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

// The final letters xterm gives the cursor keys, Home and End, and F1-F4 (after
// SS3, or after CSI when a modifier is sent).
Named LetterNamed(char final) {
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

// Kitty's code points for keys without a character (keypad, Pause), from the
// private use area it numbers them in.
constexpr char32_t kKittyFirstFunctional = 57344, kKittyLastFunctional = 63743;
constexpr char32_t kKittyPause = 57362;
void KittyFunctionalKey(std::deque<InputItem>& out, char32_t cp, std::uint8_t mods) {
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

// rxvt's lower-case cursor finals: a Up, b Down, c Right, d Left.
Named ArrowNamed(char final) {
  return LetterNamed(static_cast<char>(final - 'a' + 'A'));
}

}  // namespace

// SS3 (ESC O and a final): xterm's cursor keys in application cursor mode and
// F1-F4 (P-S) in every mode; the keypad in application mode sends ESC O j..y for
// the characters * to 9, ESC O M for Enter and ESC O X for =; rxvt sends Ctrl
// with a cursor key as ESC O a..d.
void Ss3Key(char final, std::uint8_t mods, std::deque<InputItem>& out) {
  Named k = LetterNamed(final);
  if (k != Named::None) {
    EmitNamed(out, k, mods);
    return;
  }
  if (final >= 'a' && final <= 'd') EmitNamed(out, ArrowNamed(final), static_cast<std::uint8_t>(mods | kCtrlFlag));
  else if (final == 'M') EmitNamed(out, Named::Enter, mods);
  else if (final >= 'j' && final <= 'y') EmitCharWithMods(out, static_cast<char32_t>(final - 'j' + '*'), 0, mods);
  else if (final == 'X') EmitCharWithMods(out, '=', 0, mods);
}

// The linux console sends F1-F5 as ESC [ [ A .. ESC [ [ E, a second '[' where a
// parameter would stand, and no modifiers with them.
void LinuxConsoleFunctionKey(char final, std::uint8_t mods, std::deque<InputItem>& out) {
  if (final >= 'A' && final <= 'E')
    EmitNamed(out, static_cast<Named>(static_cast<int>(Named::F1) + (final - 'A')), mods);
}

// vt220 style, CSI n ~ or CSI n ; mod ~ (xterm adds the modifier as a second
// parameter).
void TildeKey(int number, std::uint8_t mods, std::deque<InputItem>& out) {
  bool shifted = false;
  const Named k = TildeNamed(number, &shifted);
  EmitNamed(out, k, shifted ? static_cast<std::uint8_t>(mods | kShiftFlag) : mods);
}

// xterm's modifyOtherKeys with its first format: CSI 27 ; mod ; code ~, the key's
// character as a code point in the third parameter.
void ModifyOtherKeysKey(const ControlSequence& c, std::uint8_t mods, std::deque<InputItem>& out) {
  EmitCharWithMods(out, static_cast<char32_t>(c.Get(2)), 0, mods);
}

// The kitty keyboard protocol (and modifyOtherKeys with formatOtherKeys=1):
// CSI code[:shifted] ; mod[:event] u. The modifier is 1 + bits as in xterm; the
// shifted character, when sent, is what Shift gives on the user's layout. Event 3
// is a release, which the PC keyboard's buffer never sees. Keys without a
// character have code points of their own.
void KittyKey(const ControlSequence& c, std::uint8_t mods, std::deque<InputItem>& out) {
  if (c.Sub(1, 1, 1) == 3) return;
  auto cp = static_cast<char32_t>(c.Get(0));
  auto shifted = static_cast<char32_t>(c.Sub(0, 1, 0));
  if (cp >= kKittyFirstFunctional && cp <= kKittyLastFunctional) KittyFunctionalKey(out, cp, mods);
  else EmitCharWithMods(out, cp, shifted, mods);
}

// xterm's letter keys with a modifier: CSI 1 ; mod A. A first parameter other than
// 1 is no key. CSI Z is Shift-Tab (back tab). CSI 1 ; mod R is F3 with
// modifiers; any other R is a cursor position report. rxvt sends Shift with a
// cursor key as CSI a..d; SCO terminals send F1 as CSI M (when it is not a mouse
// report). Focus reports (CSI I, CSI O) and the other finals stand for nothing on
// the PC.
void LetterKey(const ControlSequence& c, std::uint8_t mods, std::deque<InputItem>& out) {
  const int p0 = c.Get(0, 1);
  const bool bare = c.params == 1 && c.Get(0, -1) < 0;  // no parameter at all
  switch (c.final) {
    case 'a': case 'b': case 'c': case 'd':
      if (bare) EmitNamed(out, ArrowNamed(c.final), static_cast<std::uint8_t>(mods | kShiftFlag));
      return;
    case 'M':
      if (bare) EmitNamed(out, Named::F1, mods);
      return;
    case 'Z':
      EmitKey(out, ShiftTab, static_cast<std::uint8_t>(mods | kShiftFlag));
      return;
    case 'R':
      if (p0 == 1 && c.params >= 2) EmitNamed(out, Named::F3, mods);
      return;
    default: {
      Named k = LetterNamed(c.final);
      if (k != Named::None && p0 == 1) EmitNamed(out, k, mods);
      return;
    }
  }
}

// SCO's function keys: twelve finals after CSI for each shift state, F1 to F12
// plain, with Shift, with Ctrl, with Ctrl and Shift. Z, Shift-F2 there, is left
// to Shift-Tab (back tab), which forms need and a PC has.
bool ScoKey(char final, std::uint8_t mods, std::deque<InputItem>& out) {
  static constexpr std::string_view kFinals[] = {"MNOPQRSTUVWX", "YZabcdefghij", "klmnopqrstuv",
                                                 "wxyz@[\\]^_`{"};
  static constexpr std::uint8_t kHeld[] = {0, kShiftFlag, kCtrlFlag, kCtrlFlag | kShiftFlag};
  if (final == 'Z') return false;
  for (std::size_t row = 0; row < 4; ++row) {
    const std::size_t at = kFinals[row].find(final);
    if (at == std::string_view::npos) continue;
    EmitNamed(out, static_cast<Named>(static_cast<int>(Named::F1) + static_cast<int>(at)),
              static_cast<std::uint8_t>(mods | kHeld[row]));
    return true;
  }
  return false;
}

}  // namespace rezor::pc
