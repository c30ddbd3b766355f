// The terminal key decoder: every key of the terminal-to-BIOS table in its common
// forms, modifiers, protocols, paste, split reads, the lone Esc and mouse reports,
// and the control strings and over-long sequences that must never become keys.
#include "rezor/platform/hosts/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rezor/platform/pc/keys.h"

namespace {

// The value lies just above the 16-bit range, so it cannot equal one of the four-digit key codes
// that the tables spell out.
constexpr std::uint32_t kBreak = 0x10000;  // stands for a Ctrl-Break item in the tables

// It differs from kBreak and also lies above the 16-bit key codes, so the three kinds of item can
// share one list.
constexpr std::uint32_t kMouseItem = 0x20000;  // stands for a mouse report in the tables

std::vector<std::uint32_t> Items(const std::deque<rezor::pc::InputItem>& out) {
  std::vector<std::uint32_t> items;
  for (const rezor::pc::InputItem& item : out) {
    if (item.kind == rezor::pc::InputItem::Kind::Break) items.push_back(kBreak);
    else if (item.kind == rezor::pc::InputItem::Kind::Mouse) items.push_back(kMouseItem);
    else items.push_back(item.key);
  }
  return items;
}

// Keys (and Breaks) decoded from bytes that arrive in one read, after the quiet
// time has passed.
std::vector<std::uint32_t> Decode(const std::string& bytes, bool unambiguous = false) {
  rezor::pc::TerminalKeyDecoder d;
  d.SetUnambiguous(unambiguous);
  std::deque<rezor::pc::InputItem> out;
  d.Feed(bytes, 0, out);
  d.Expire(1000000, out);
  std::vector<std::uint32_t> keys;
  for (const rezor::pc::InputItem& item : out) {
    if (item.kind == rezor::pc::InputItem::Kind::Break) keys.push_back(kBreak);
    else if (item.kind == rezor::pc::InputItem::Kind::Key) keys.push_back(item.key);
  }
  return keys;
}

// The bytes are a std::string rather than a C string because the Ctrl-@ row has to hold a single
// NUL; a literal would turn into an empty string there. An empty key list means that the bytes
// must be swallowed without typing anything.
struct KeyCase {
  const char* what;
  std::string bytes;
  std::vector<std::uint32_t> keys;
};

const std::vector<KeyCase>& Table() {
  static const std::vector<KeyCase> cases = {
      {"Enter", "\r", {rezor::pc::Enter}},
      {"Esc", "\x1b", {rezor::pc::Esc}},
      {"Tab", "\t", {rezor::pc::Tab}},
      {"Shift-Tab", "\x1b[Z", {rezor::pc::ShiftTab}},
      {"Backspace DEL", "\x7f", {rezor::pc::Backspace}},
      {"Backspace BS", "\b", {rezor::pc::Backspace}},
      {"Up", "\x1b[A", {rezor::pc::Up}},
      {"Up SS3", "\x1bOA", {rezor::pc::Up}},
      {"Down", "\x1b[B", {rezor::pc::Down}},
      {"Down SS3", "\x1bOB", {rezor::pc::Down}},
      {"Left", "\x1b[D", {rezor::pc::Left}},
      {"Right", "\x1bOC", {rezor::pc::Right}},
      {"Home", "\x1b[H", {rezor::pc::Home}},
      {"Home SS3", "\x1bOH", {rezor::pc::Home}},
      {"Home vt220", "\x1b[1~", {rezor::pc::Home}},
      {"Home rxvt", "\x1b[7~", {rezor::pc::Home}},
      {"End", "\x1b[F", {rezor::pc::End}},
      {"End SS3", "\x1bOF", {rezor::pc::End}},
      {"End vt220", "\x1b[4~", {rezor::pc::End}},
      {"End rxvt", "\x1b[8~", {rezor::pc::End}},
      {"PgUp", "\x1b[5~", {rezor::pc::PgUp}},
      {"PgDn", "\x1b[6~", {rezor::pc::PgDn}},
      {"Ins", "\x1b[2~", {rezor::pc::Ins}},
      {"Del", "\x1b[3~", {rezor::pc::Del}},
      {"Ctrl-Left", "\x1b[1;5D", {rezor::pc::CtrlLeft}},
      {"Ctrl-Right", "\x1b[1;5C", {rezor::pc::CtrlRight}},
      {"Ctrl-Home", "\x1b[1;5H", {rezor::pc::CtrlHome}},
      {"Ctrl-End", "\x1b[1;5F", {rezor::pc::CtrlEnd}},
      {"Ctrl-PgUp", "\x1b[5;5~", {rezor::pc::CtrlPgUp}},
      {"Ctrl-PgDn", "\x1b[6;5~", {rezor::pc::CtrlPgDn}},
      {"Shift-Up keeps the code", "\x1b[1;2A", {rezor::pc::Up}},
      {"Alt-Up", "\x1b[1;3A", {0x9800}},
      {"Ctrl-Del", "\x1b[3;5~", {0x9300}},
      {"F1", "\x1bOP", {rezor::pc::F1}},
      {"F2", "\x1bOQ", {rezor::pc::F2}},
      {"F3", "\x1bOR", {rezor::pc::F3}},
      {"F4", "\x1bOS", {rezor::pc::F4}},
      {"F5", "\x1b[15~", {rezor::pc::F5}},
      {"F6", "\x1b[17~", {rezor::pc::F6}},
      {"F7", "\x1b[18~", {rezor::pc::F7}},
      {"F8", "\x1b[19~", {rezor::pc::F8}},
      {"F9", "\x1b[20~", {rezor::pc::F9}},
      {"F10", "\x1b[21~", {rezor::pc::F10}},
      {"F11", "\x1b[23~", {0x8500}},
      {"F12", "\x1b[24~", {0x8600}},
      {"F1 vt220", "\x1b[11~", {rezor::pc::F1}},
      {"F4 vt220", "\x1b[14~", {rezor::pc::F4}},
      {"F1 linux", "\x1b[[A", {rezor::pc::F1}},
      {"F5 linux", "\x1b[[E", {rezor::pc::F5}},
      {"F1 kitty", "\x1b[P", {rezor::pc::F1}},
      {"Shift-F1", "\x1b[1;2P", {rezor::pc::ShiftFKey(1)}},
      {"Shift-F3", "\x1b[1;2R", {rezor::pc::ShiftFKey(3)}},
      {"Shift-F5", "\x1b[15;2~", {rezor::pc::ShiftFKey(5)}},
      {"Shift-F10", "\x1b[21;2~", {rezor::pc::ShiftFKey(10)}},
      {"Ctrl-F1", "\x1b[1;5P", {rezor::pc::CtrlFKey(1)}},
      {"Ctrl-F3 kitty", "\x1b[13;5~", {rezor::pc::CtrlFKey(3)}},
      {"Ctrl-F10", "\x1b[21;5~", {rezor::pc::CtrlFKey(10)}},
      {"Alt-F1", "\x1b[1;3P", {rezor::pc::AltFKey(1)}},
      {"Alt-F4 old SS3", "\x1bO3S", {rezor::pc::AltFKey(4)}},
      {"Alt-F10", "\x1b[21;3~", {rezor::pc::AltFKey(10)}},
      {"Ctrl-Alt-F2: Alt wins", "\x1b[1;7Q", {rezor::pc::AltFKey(2)}},
      {"Meta-F6 as Alt", "\x1b[17;9~", {rezor::pc::AltFKey(6)}},
      {"Shift-F12", "\x1b[24;2~", {0x8800}},
      {"Ctrl-A", "\x01", {0x1E01}},
      {"Ctrl-C is a key", "\x03", {rezor::pc::CtrlC}},
      {"Ctrl-Q", "\x11", {0x1011}},
      {"Ctrl-S", "\x13", {0x1F13}},
      {"Ctrl-V", "\x16", {0x2F16}},
      {"Ctrl-Z", "\x1a", {0x2C1A}},
      {"Ctrl-J", "\n", {0x240A}},
      {"Ctrl-@", std::string(1, '\0'), {0x0300}},
      {"Ctrl-]", "\x1d", {0x1B1D}},
      {"Ctrl-\\ is Ctrl-Break", "\x1c", {kBreak}},
      {"Ctrl-^", "\x1e", {0x071E}},
      {"Ctrl-_", "\x1f", {0x0C1F}},
      {"Alt-x", "\x1bx", {0x2D00}},
      {"Alt-a", "\x1b" "a", {0x1E00}},
      {"Alt-Shift-A", "\x1b" "A", {0x1E00}},
      {"Alt-1", "\x1b" "1", {0x7800}},
      {"Alt-0", "\x1b" "0", {0x8100}},
      {"Alt--", "\x1b-", {0x8200}},
      {"Alt-,", "\x1b,", {0x3300}},
      {"Alt-.", "\x1b.", {0x3400}},
      {"Alt-/", "\x1b/", {0x3500}},
      {"modifyOtherKeys Alt-,", "\x1b[27;3;44~", {0x3300}},
      {"kitty Alt-.", "\x1b[46;3u", {0x3400}},
      {"Alt-[ after quiet", "\x1b[", {0x1A00}},
      {"Alt-Enter", "\x1b\r", {0x1C00}},
      {"Alt-Backspace", "\x1b\x7f", {0x0E00}},
      {"rxvt Alt-Up", "\x1b\x1b[A", {0x9800}},
      {"Esc Esc", "\x1b\x1b", {rezor::pc::Esc, rezor::pc::Esc}},
      {"letters", "aZ", {0x1E61, 0x2C5A}},
      {"digits and blank", "1 ", {0x0231, rezor::pc::Space}},
      {"punctuation", "\\~", {0x2B5C, 0x297E}},
      {"umlaut", "\xC3\xA4", {0x0084}},
      {"e acute", "\xC3\xA9", {0x0082}},
      {"box corner", "\xE2\x95\x94", {0x00C9}},
      {"euro: no such character", "\xE2\x82\xAC", {}},
      {"a control glyph is not typed as a control key", "\xE2\x99\xA5", {}},
      {"invalid UTF-8 dropped", "\xC3(", {0x0A28}},
      {"modifyOtherKeys Ctrl-C", "\x1b[27;5;99~", {rezor::pc::CtrlC}},
      {"modifyOtherKeys Ctrl-\\", "\x1b[27;5;92~", {kBreak}},
      {"modifyOtherKeys Alt-a", "\x1b[27;3;97~", {0x1E00}},
      {"modifyOtherKeys Ctrl-Tab", "\x1b[27;5;9~", {0x9400}},
      {"modifyOtherKeys Ctrl-Enter", "\x1b[27;5;13~", {0x1C0A}},
      {"modifyOtherKeys Ctrl-Shift-A", "\x1b[27;6;65~", {0x1E01}},
      {"formatOtherKeys Ctrl-a", "\x1b[97;5u", {0x1E01}},
      {"kitty Esc", "\x1b[27u", {rezor::pc::Esc}},
      {"kitty Alt-Esc", "\x1b[27;3u", {0x0100}},
      {"kitty Ctrl-c", "\x1b[99;5u", {rezor::pc::CtrlC}},
      {"kitty Alt-z", "\x1b[122;3u", {0x2C00}},
      {"kitty Shift-a", "\x1b[97;2u", {0x1E41}},
      {"kitty Shift-1 with shifted key", "\x1b[49:33;2u", {0x0221}},
      {"kitty Ctrl+Pause is Ctrl-Break", "\x1b[57362;5u", {kBreak}},
      {"kitty Pause alone", "\x1b[57362u", {}},
      {"kitty key release ignored", "\x1b[97;5:3u", {}},
      {"kitty keypad Enter", "\x1b[57414u", {rezor::pc::Enter}},
      {"kitty keypad 7", "\x1b[57406u", {0x0837}},
      {"kitty Backspace", "\x1b[127u", {rezor::pc::Backspace}},
      {"keypad application Enter", "\x1bOM", {rezor::pc::Enter}},
      {"keypad application 5", "\x1bOu", {0x0635}},
      {"kitty reply is no key", "\x1b[?1u", {}},
      {"device attributes are no key", "\x1b[?62;22c", {}},
      {"focus reports are no keys", "\x1b[I\x1b[O", {}},
      {"cursor report is no key", "\x1b[12;40R", {}},
      {"unknown CSI ignored", "\x1b[99x", {}},
      {"paste", "\x1b[200~ab\r\ncd\x1b[201~", {0x1E61, 0x3062, rezor::pc::Enter, 0x2E63, 0x2064}},
      {"paste LF line ends", "\x1b[200~a\nb\x1b[201~", {0x1E61, rezor::pc::Enter, 0x3062}},
      {"paste keeps tabs, drops control characters",
       "\x1b[200~a\tb\x03\x1c\x1b[Ac\x1b[201~", {0x1E61, rezor::pc::Tab, 0x3062, 0x1A5B, 0x1E41, 0x2E63}},
      {"paste UTF-8", "\x1b[200~\xC3\xBC\x1b[201~", {0x0081}},
      {"after paste keys again", "\x1b[200~x\x1b[201~\x1b[A", {0x2D78, rezor::pc::Up}},
      {"sequence broken by a control byte", "\x1b[1\x03", {rezor::pc::CtrlC}},
      {"many keys in one read", "\x1b[A\x1b[B\rq", {rezor::pc::Up, rezor::pc::Down, rezor::pc::Enter, 0x1071}},
      // rxvt: $ is Shift, ^ Ctrl, @ Ctrl-Shift in place of the tilde; Shift with a
      // function key is the vt220's F11-F20 (23~ to 34~), Shift-F11/F12 23$/24$.
      {"rxvt Shift-Ins", "\x1b[2$", {rezor::pc::Ins}},
      {"rxvt Ctrl-Ins", "\x1b[2^", {0x9200}},
      {"rxvt Shift-Del, then x: both", "\x1b[3$x", {rezor::pc::Del, 0x2D78}},
      {"rxvt Ctrl-Del", "\x1b[3^", {0x9300}},
      {"rxvt Shift-Home", "\x1b[7$", {rezor::pc::Home}},
      {"rxvt Ctrl-Home", "\x1b[7^", {rezor::pc::CtrlHome}},
      {"rxvt Ctrl-End", "\x1b[8^", {rezor::pc::CtrlEnd}},
      {"rxvt Ctrl-Shift-End: Ctrl wins", "\x1b[8@", {rezor::pc::CtrlEnd}},
      {"rxvt Ctrl-PgUp", "\x1b[5^", {rezor::pc::CtrlPgUp}},
      {"rxvt Ctrl-PgDn", "\x1b[6^", {rezor::pc::CtrlPgDn}},
      {"rxvt Ctrl-F1", "\x1b[11^", {rezor::pc::CtrlFKey(1)}},
      {"rxvt Ctrl-F10", "\x1b[21^", {rezor::pc::CtrlFKey(10)}},
      {"rxvt Shift-F11", "\x1b[23$", {0x8700}},
      {"rxvt Shift-F12", "\x1b[24$", {0x8800}},
      {"rxvt Ctrl-F12", "\x1b[24^", {0x8A00}},
      {"rxvt Ctrl-Shift-F11", "\x1b[23@", {0x8900}},
      {"rxvt Ctrl-Shift-F3", "\x1b[25^", {rezor::pc::CtrlFKey(3)}},
      {"rxvt unknown key number with $, then x", "\x1b[99$x", {0x2D78}},
      {"Shift-F3 vt220", "\x1b[25~", {rezor::pc::ShiftFKey(3)}},
      {"Shift-F4 vt220", "\x1b[26~", {rezor::pc::ShiftFKey(4)}},
      {"Shift-F5 vt220", "\x1b[28~", {rezor::pc::ShiftFKey(5)}},
      {"Shift-F6 vt220", "\x1b[29~", {rezor::pc::ShiftFKey(6)}},
      {"Shift-F7 vt220", "\x1b[31~", {rezor::pc::ShiftFKey(7)}},
      {"Shift-F8 vt220", "\x1b[32~", {rezor::pc::ShiftFKey(8)}},
      {"Shift-F9 vt220", "\x1b[33~", {rezor::pc::ShiftFKey(9)}},
      {"Shift-F10 vt220", "\x1b[34~", {rezor::pc::ShiftFKey(10)}},
      {"the vt220's gaps are no keys", "\x1b[27~\x1b[30~\x1b[16~", {}},
      {"rxvt Shift-Up", "\x1b[a", {rezor::pc::Up}},
      {"rxvt Shift-Down", "\x1b[b", {rezor::pc::Down}},
      {"rxvt Shift-Right", "\x1b[c", {rezor::pc::Right}},
      {"rxvt Shift-Left", "\x1b[d", {rezor::pc::Left}},
      {"rxvt Ctrl-Up", "\x1bOa", {0x8D00}},
      {"rxvt Ctrl-Down", "\x1bOb", {0x9100}},
      {"rxvt Ctrl-Right", "\x1bOc", {rezor::pc::CtrlRight}},
      {"rxvt Ctrl-Left", "\x1bOd", {rezor::pc::CtrlLeft}},
      {"SS3 broken by a control byte", "\x1bO\x03", {rezor::pc::CtrlC}},
      // Mouse reporting is off here: ESC [ M is SCO's F1, and what follows is keys.
      {"SCO F1", "\x1b[M", {rezor::pc::F1}},
      {"SCO F1, then keys", "\x1b[Mab", {rezor::pc::F1, 0x1E61, 0x3062}},
      // A telnet-style client's line end is one Enter.
      {"CR LF", "\r\n", {rezor::pc::Enter}},
      {"CR NUL", std::string("\r\0", 2), {rezor::pc::Enter}},
      {"two lines CR LF", "a\r\nb\r\n", {0x1E61, rezor::pc::Enter, 0x3062, rezor::pc::Enter}},
      {"CR CR", "\r\r", {rezor::pc::Enter, rezor::pc::Enter}},
      {"LF CR", "\n\r", {0x240A, rezor::pc::Enter}},
      // Control strings are skipped whole, never typed: the key after them arrives.
      {"DCS with Ctrl-Y, a path, CR and Y", "\x1bP\x19" "EVIL\\PATH\rY\x1b\\x", {0x2D78}},
      {"DCS answer XTVERSION", "\x1bP>|XTerm(390)\x1b\\x", {0x2D78}},
      {"OSC ended by BEL", "\x1b]0;title\r\x07x", {0x2D78}},
      {"OSC ended by ST", "\x1b]52;c;YWJj\x1b\\x", {0x2D78}},
      {"APC", "\x1b_Gi=31;OK\x03\x1b\\x", {0x2D78}},
      {"PM", "\x1b^private\rmessage\x1b\\x", {0x2D78}},
      {"SOS", "\x1bXstring\x1b\\x", {0x2D78}},
      {"DCS as UTF-8 C1 codes", "\xC2\x90" "EVIL\r\xC2\x9C" "x", {0x2D78}},
      {"OSC as UTF-8 C1, BEL", "\xC2\x9D" "0;t\x07x", {0x2D78}},
      {"a DCS longer than the text kept", "\x1bP" + std::string(3000, 'a') + "\r\x1b\\x", {0x2D78}},
      {"an ESC that is not ST cuts the string off", "\x1b]0;t\x1b[A", {rezor::pc::Up}},
      {"ESC P alone is Alt-P", "\x1bP", {0x1900}},
      {"ESC ] alone is Alt-]", "\x1b]", {0x1B00}},
      {"a CSI of 80 bytes", "\x1b[" + std::string(77, '1') + "Ax", {0x2D78}},
      {"a CSI past the cap with separators", "\x1b[0;" + std::string(100, '2') + ";5Hx", {0x2D78}},
      {"an SS3 past the cap", "\x1bO0;" + std::string(100, '2') + "Px", {0x2D78}},
      {"a CSI past the cap broken by a control byte", "\x1b[" + std::string(100, '2') + "\x03", {rezor::pc::CtrlC}},
      // Numbers are clamped, never wrapped: 4294967496 is 200 and 4294967298 is 2
      // modulo 2^32.
      {"a parameter past 2^32 opens no paste", "\x1b[4294967496~\x03", {rezor::pc::CtrlC}},
      {"a parameter past 2^32 is no Ins", "\x1b[4294967298~", {}},
      {"a modifier past 2^32 is no modifier", "\x1b[1;4294967298A", {rezor::pc::Up}},
      {"kitty keypad 0", "\x1b[57399u", {0x0B30}},
      {"kitty keypad 9", "\x1b[57408u", {0x0A39}},
      {"modifyOtherKeys Ctrl-|", "\x1b[27;6;124~", {kBreak}},
      {"kitty Ctrl-|", "\x1b[124;5u", {kBreak}},
      {"a typed house glyph is no Ctrl-Backspace", "\xE2\x8C\x82", {}},
      {"a pasted house glyph is no Ctrl-Backspace", "\x1b[200~\xE2\x8C\x82\x1b[201~", {}},
      {"a stray paste end leaves keys as keys", "\x1b[201~\x03\x1b[A", {rezor::pc::CtrlC, rezor::pc::Up}},
  };
  return cases;
}

TEST(TerminalKeys, KeyTableInOneRead) {
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
  // tells which one failed.
  for (const KeyCase& c : Table()) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

// However the bytes are split over reads (that come in quick succession), the
// keys are the same.
TEST(TerminalKeys, KeyTableInSplitReads) {
  for (const KeyCase& c : Table()) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      rezor::pc::TerminalKeyDecoder d;
      std::deque<rezor::pc::InputItem> out;
      d.Feed(c.bytes.substr(0, cut), 0, out);
      d.Expire(1000, out);  // a millisecond later: still within the quiet time
      d.Feed(c.bytes.substr(cut), 2000, out);
      d.Expire(1000000, out);
      std::vector<std::uint32_t> keys;
      for (const rezor::pc::InputItem& item : out) {
        if (item.kind == rezor::pc::InputItem::Kind::Break) keys.push_back(kBreak);
        else if (item.kind == rezor::pc::InputItem::Kind::Key) keys.push_back(item.key);
      }
      EXPECT_EQ(keys, c.keys) << c.what << " cut at " << cut;
    }
  }
}

TEST(TerminalKeys, ByteByByte) {
  const std::string bytes = "\x1b[21;5~\x1b[<0;3;4M\xC3\xA4\x1b[200~z\x1b[201~";
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  for (std::size_t i = 0; i < bytes.size(); ++i) d.Feed(bytes.substr(i, 1), static_cast<std::int64_t>(i) * 100, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].key, rezor::pc::CtrlFKey(10));
  EXPECT_EQ(out[1].kind, rezor::pc::InputItem::Kind::Mouse);
  EXPECT_EQ(out[2].key, 0x0084);
  EXPECT_EQ(out[3].key, 0x2C7A);
}

TEST(TerminalKeys, LoneEscAfterTheQuietTime) {
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  EXPECT_EQ(d.Deadline(), -1);
  d.Feed("\x1b", 1000, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(d.Deadline(), 1000 + rezor::pc::TerminalKeyDecoder::kEscQuietMicros);
  // Longer than the 25 ms a poor ssh link puts between ESC and its rest, and no
  // longer than Esc may take to act.
  EXPECT_GT(rezor::pc::TerminalKeyDecoder::kEscQuietMicros, 50000);
  EXPECT_LE(rezor::pc::TerminalKeyDecoder::kEscQuietMicros, 100000);
  d.Expire(d.Deadline() - 1, out);
  EXPECT_TRUE(out.empty());
  d.Expire(d.Deadline(), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, rezor::pc::Esc);
  EXPECT_EQ(d.Deadline(), -1);
}

TEST(TerminalKeys, EscThenKeysLongAfterAreSeparate) {
  // The Esc key, and much later '[' and 'A' typed: not the Up key.
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  d.Feed("\x1b", 0, out);
  d.Feed("[A", rezor::pc::TerminalKeyDecoder::kEscQuietMicros + 50000, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].key, rezor::pc::Esc);
  EXPECT_EQ(out[1].key, 0x1A5B);
  EXPECT_EQ(out[2].key, 0x1E41);
}

TEST(TerminalKeys, UnambiguousProtocolMakesEscPrefixNoAlt) {
  EXPECT_EQ(Decode("\x1bx", true), (std::vector<std::uint32_t>{rezor::pc::Esc, 0x2D78}));
  EXPECT_EQ(Decode("\x1b[", true), (std::vector<std::uint32_t>{rezor::pc::Esc, 0x1A5B}));
  EXPECT_EQ(Decode("\x1b[A", true), (std::vector<std::uint32_t>{rezor::pc::Up}));
  EXPECT_EQ(Decode("\x1bP", true), (std::vector<std::uint32_t>{rezor::pc::Esc, 0x1950}));
  // Kitty's Esc key is a whole sequence: it arrives at once, with no quiet time.
  rezor::pc::TerminalKeyDecoder d;
  d.SetUnambiguous(true);
  std::deque<rezor::pc::InputItem> out;
  d.Feed("\x1b[27u", 0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, rezor::pc::Esc);
  EXPECT_EQ(d.Deadline(), -1);
}

// Where the terminal's F11 and F12 are its Shift-F1 and Shift-F2 (rxvt, PuTTY,
// the linux console), 23~ and 24~ are those; the suffixed forms keep F11/F12.
TEST(TerminalKeys, Vt220NumberingMakesF11AndF12ShiftF1AndF2) {
  const std::pair<const char*, std::vector<std::uint32_t>> rows[] = {
      {"\x1b[23~", {rezor::pc::ShiftFKey(1)}}, {"\x1b[24~", {rezor::pc::ShiftFKey(2)}},
      {"\x1b[25~", {rezor::pc::ShiftFKey(3)}}, {"\x1b[23$", {0x8700}}, {"\x1b[24^", {0x8A00}},
      {"\x1b[11~", {rezor::pc::F1}},
  };
  for (const auto& [bytes, keys] : rows) {
    rezor::pc::TerminalKeyDecoder d;
    d.SetShiftedF1F2AsF11F12(true);
    std::deque<rezor::pc::InputItem> out;
    d.Feed(bytes, 0, out);
    EXPECT_EQ(Items(out), keys) << bytes + 1;
  }
}

// A terminal with SCO's function keys: CSI and one final for each key and shift
// state. Its ESC [ M is F1 even while the mouse reports; the other keys stay.
TEST(TerminalKeys, ScoFunctionKeys) {
  const std::pair<std::string, std::vector<std::uint32_t>> rows[] = {
      {"\x1b[M", {rezor::pc::F1}},           {"\x1b[M +#", {rezor::pc::F1, rezor::pc::Space, 0x0D2B, 0x0423}},
      {"\x1b[N", {rezor::pc::F2}},           {"\x1b[P", {rezor::pc::F4}},
      {"\x1b[V", {rezor::pc::F10}},          {"\x1b[W", {0x8500}},
      {"\x1b[X", {0x8600}},           {"\x1b[Y", {rezor::pc::ShiftFKey(1)}},
      {"\x1b[Z", {rezor::pc::ShiftTab}},     {"\x1b[a", {rezor::pc::ShiftFKey(3)}},
      {"\x1b[j", {0x8800}},           {"\x1b[k", {rezor::pc::CtrlFKey(1)}},
      {"\x1b[v", {0x8A00}},           {"\x1b[w", {rezor::pc::CtrlFKey(1)}},
      {"\x1b[[", {rezor::pc::CtrlFKey(6)}},  {"\x1b[\\", {rezor::pc::CtrlFKey(7)}},
      {"\x1b[{", {0x8A00}},           {"\x1b\x1b[N", {rezor::pc::AltFKey(2)}},
      {"\x1b[A\x1b[H\x1b[3~\x1b[1;5C", {rezor::pc::Up, rezor::pc::Home, rezor::pc::Del, rezor::pc::CtrlRight}},
      {"\x1b[12;40R\x1b[<0;5;6M", {kMouseItem}},
  };
  for (const auto& [bytes, keys] : rows) {
    rezor::pc::TerminalKeyDecoder d;
    d.SetScoFunctionKeys(true);
    d.SetMouseReporting(true);
    std::deque<rezor::pc::InputItem> out;
    d.Feed(bytes, 0, out);
    d.Expire(1000000, out);
    EXPECT_EQ(Items(out), keys) << bytes.substr(1);
  }
}

TEST(TerminalKeys, ModifiersReachTheShiftFlags) {
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  d.Feed("\x1b[1;2P\x1b[1;5D\x1b[1;3A\x1b[A", 0, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].shift, rezor::pc::kShiftFlag);
  EXPECT_EQ(out[1].shift, rezor::pc::kCtrlFlag);
  EXPECT_EQ(out[2].shift, rezor::pc::kAltFlag);
  EXPECT_EQ(out[3].shift, 0);

  // rxvt's suffixes and its shifted keys hold Shift and Ctrl in the flags too.
  const std::pair<const char*, std::uint8_t> rxvt[] = {
      {"\x1b[2$", rezor::pc::kShiftFlag}, {"\x1b[7^", rezor::pc::kCtrlFlag},
      {"\x1b[23@", rezor::pc::kCtrlFlag | rezor::pc::kShiftFlag}, {"\x1b[25~", rezor::pc::kShiftFlag},
      {"\x1b[a", rezor::pc::kShiftFlag}, {"\x1bOd", rezor::pc::kCtrlFlag},
  };
  for (const auto& [bytes, flags] : rxvt) {
    std::deque<rezor::pc::InputItem> keys;
    rezor::pc::TerminalKeyDecoder rx;
    rx.Feed(bytes, 0, keys);
    ASSERT_EQ(keys.size(), 1u) << bytes + 1;
    EXPECT_EQ(keys[0].shift, flags) << bytes + 1;
  }
}

TEST(TerminalKeys, TerminalRepliesAreNoted) {
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  d.Feed("\x1b[?0u\x1b[?64;1;2c", 0, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.TakeKittyReply());
  EXPECT_FALSE(d.TakeKittyReply());
  EXPECT_TRUE(d.TakeDeviceAttributes());
}

// The identification answers (XTVERSION, DA2) are taken, in one read or split,
// with the keys around them decoded as keys; none of them types anything. xterm
// is told by XTVERSION, else by DA2 type 41.
TEST(TerminalKeys, IdentificationAnswers) {
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    const char* xtversion;
    int da2_type;
    bool xterm;
    std::vector<std::uint32_t> keys;
  };
  const Case cases[] = {
      {"xterm's XTVERSION", {"\x1bP>|XTerm(388)\x1b\\"}, "XTerm(388)", -1, true, {}},
      {"ended by BEL", {"\x1bP>|XTerm(390)\a"}, "XTerm(390)", -1, true, {}},
      {"split over reads", {"\x1bP>|XTe", "rm(388)\x1b", "\\"}, "XTerm(388)", -1, true, {}},
      {"tmux's, with DA2 41 after it", {"\x1bP>|tmux 3.3a\x1b\\\x1b[>41;388;0c"}, "tmux 3.3a", 41, false, {}},
      {"DA2 of xterm only", {"\x1b[>41;388;0c"}, "", 41, true, {}},
      {"DA2 of libvterm", {"\x1b[>0;100;0c"}, "", 0, false, {}},
      {"keys around the answers", {"a\x1bP>|XTerm(1)\x1b\\b\x1b[>41;1;0cc"}, "XTerm(1)", 41, true,
       {0x1E61, 0x3062, 0x2E63}},
      {"another device control string", {"\x1bP1$r0m\x1b\\x"}, "", -1, false, {0x2D78}},
      {"ESC P alone is Alt-P", {"\x1bP"}, "", -1, false, {0x1900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rezor::pc::TerminalKeyDecoder d;
    std::deque<rezor::pc::InputItem> out;
    std::int64_t now = 0;
    for (const std::string& r : c.reads) d.Feed(r, now += 1000, out);
    d.Expire(now + 1000000, out);
    std::vector<std::uint32_t> keys;
    for (const rezor::pc::InputItem& item : out) {
      if (item.kind == rezor::pc::InputItem::Kind::Key) keys.push_back(item.key);
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(d.identity().xtversion, c.xtversion);
    EXPECT_EQ(d.identity().da2_type, c.da2_type);
    EXPECT_EQ(d.identity().IsXterm(), c.xterm);
  }
}

// The buttons are a mask of those held: 1 left, 2 right, 4 middle. The report numbers them
// differently, 0 left, 1 middle and 2 right, so the decoder has to translate. The position is in
// pixels, eight to a cell in both directions.
struct MouseCase {
  const char* what;
  std::string bytes;
  std::uint8_t buttons;
  int x, y;
};

TEST(TerminalKeys, SgrMouseReports) {
  // The screen stands at column 11, row 3 of the terminal (0-based 10, 2).
  const MouseCase cases[] = {
      {"left press at the screen's top-left", "\x1b[<0;11;3M", 0x01, 0, 0},
      {"right press", "\x1b[<2;20;10M", 0x02, 72, 56},
      {"middle press", "\x1b[<1;20;10M", 0x04, 72, 56},
      {"release", "\x1b[<0;20;10m", 0x00, 72, 56},
      {"motion without buttons", "\x1b[<35;90;27M", 0x00, 79 * 8, 24 * 8},
      {"drag with the left button", "\x1b[<32;12;3M", 0x01, 8, 0},
      {"left of the screen is its first column", "\x1b[<0;2;1M", 0x01, 0, 0},
      {"right of it the last", "\x1b[<0;200;200M", 0x01, 79 * 8, 24 * 8},
      {"ctrl-click", "\x1b[<16;11;3M", 0x01, 0, 0},
      {"X10 press", "\x1b[M +#", 0x01, 0, 0},
  };
  for (const MouseCase& c : cases) {
    rezor::pc::TerminalKeyDecoder d;
    d.SetScreenOrigin(10, 2, 25);
    d.SetMouseReporting(true);
    std::deque<rezor::pc::InputItem> out;
    d.Feed(c.bytes, 0, out);
    ASSERT_EQ(out.size(), 1u) << c.what;
    EXPECT_EQ(out[0].kind, rezor::pc::InputItem::Kind::Mouse) << c.what;
    EXPECT_EQ(out[0].buttons, c.buttons) << c.what;
    EXPECT_EQ(out[0].x, c.x) << c.what;
    EXPECT_EQ(out[0].y, c.y) << c.what;
  }
}

TEST(TerminalKeys, PressAndReleaseInOneReadStayTwoItems) {
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  d.Feed("\x1b[<0;5;6M\x1b[<2;5;6M\x1b[<0;5;6m\x1b[<2;5;6m", 0, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].buttons, 0x01);
  EXPECT_EQ(out[1].buttons, 0x03);  // both held
  EXPECT_EQ(out[2].buttons, 0x02);
  EXPECT_EQ(out[3].buttons, 0x00);
  EXPECT_EQ(out[3].x, 32);
  EXPECT_EQ(out[3].y, 40);
}

TEST(TerminalKeys, X10ReleaseLetsGoOfEveryButton) {
  rezor::pc::TerminalKeyDecoder d;
  d.SetMouseReporting(true);
  std::deque<rezor::pc::InputItem> out;
  d.Feed("\x1b[M +#\x1b[M\"+#\x1b[M#+#", 0, out);  // left press, right press, release
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].buttons, 0x01);
  EXPECT_EQ(out[1].buttons, 0x03);
  EXPECT_EQ(out[2].buttons, 0x00);
  EXPECT_EQ(out[2].x, 80);  // column 11, row 3 of the terminal
  EXPECT_EQ(out[2].y, 16);
}

TEST(TerminalKeys, WheelIsIgnored) {
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  d.Feed("\x1b[<64;5;6M\x1b[<65;5;6M", 0, out);
  EXPECT_TRUE(out.empty());
}

// Buttons the PC mouse does not have (the wheel, 128 and up for buttons 8-11,
// any larger number) are no click, however their bits fall.
TEST(TerminalKeys, ExtraButtonsAreIgnored) {
  for (const char* report : {"\x1b[<128;5;6M", "\x1b[<129;5;6M", "\x1b[<130;5;6m", "\x1b[<160;5;6M",
                             "\x1b[<256;5;6M", "\x1b[<258;5;6M", "\x1b[<512;5;6M",
                             "\x1b[<4294967296;5;6M", "\x1b[M\xa3+#", "\x1b[M\xe0+#"}) {
    rezor::pc::TerminalKeyDecoder d;
    d.SetMouseReporting(true);
    std::deque<rezor::pc::InputItem> out;
    d.Feed("\x1b[<0;5;6M", 0, out);  // the left button held
    d.Feed(report, 1000, out);
    ASSERT_EQ(out.size(), 1u) << report + 1;
    EXPECT_EQ(d.mouse_buttons(), 0x01) << report + 1;
  }
}

// While the terminal reports the mouse, ESC [ M and three bytes of 20h or more
// are a report; a control byte among them makes it SCO's F1 and keys.
TEST(TerminalKeys, X10ReportOnlyWhileReportingAndShapedLikeOne) {
  struct Case {
    const char* what;
    bool reporting;
    std::string bytes;
    std::vector<std::uint32_t> items;
  };
  const Case cases[] = {
      {"a report", true, "\x1b[M +#", {kMouseItem}},
      {"no reporting: F1 and keys", false, "\x1b[M +#", {rezor::pc::F1, rezor::pc::Space, 0x0D2B, 0x0423}},
      {"a control byte among the three: F1", true, "\x1b[M \r", {rezor::pc::F1, rezor::pc::Space, rezor::pc::Enter}},
      {"the next key's ESC among them: F1", true, "\x1b[M\x1b[A", {rezor::pc::F1, rezor::pc::Up}},
      {"nothing more after the wait: F1", true, "\x1b[M", {rezor::pc::F1}},
  };
  for (const Case& c : cases) {
    rezor::pc::TerminalKeyDecoder d;
    d.SetMouseReporting(c.reporting);
    std::deque<rezor::pc::InputItem> out;
    d.Feed(c.bytes, 0, out);
    d.Expire(1000000, out);
    EXPECT_EQ(Items(out), c.items) << c.what;
  }
}

}  // namespace

// An SS3 or CSI sequence whose parameters never end is noise: no terminal sends
// one, and summing its digits would overflow. Once it passes the longest
// sequence the decoder waits for, it is skipped up to its final byte, nothing of
// it typed, holding nothing, and what follows is keys again. (The SS3 case was
// found by fuzzing: "ESC O 0;" and a run of digits.)
TEST(TerminalKeys, EndlessParametersAreSkippedNotSummed) {
  for (const std::string intro : {"\x1bO", "\x1b["}) {
    rezor::pc::TerminalKeyDecoder d;
    std::deque<rezor::pc::InputItem> out;
    const std::string digits(200000, '2');
    for (std::size_t at = 0; at < digits.size(); at += 4096)
      d.Feed(intro.substr(0, at ? 0 : 2) + (at ? "" : "0;") + digits.substr(at, 4096),
             static_cast<std::int64_t>(at), out);
    d.Feed("Px", 300000, out);
    d.Expire(2000000, out);
    EXPECT_EQ(Items(out), (std::vector<std::uint32_t>{0x2D78})) << intro;  // x
    EXPECT_EQ(d.Deadline(), -1) << intro;
  }
}

// Control strings never become keys, however much of them comes: a burst of
// megabytes of them leaves the queue empty and the key after them arrives.
TEST(TerminalKeys, ABurstOfControlStringsQueuesNothing) {
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  std::string burst;
  while (burst.size() < 4 * 1024 * 1024)
    burst += "\x1bP\x19" "EVIL\\PATH\rY\x1b\\\x1b]0;t\x07\x1b_" + std::string(3000, 'a') + "\x1b\\";
  for (std::size_t at = 0; at < burst.size(); at += 4096) d.Feed(burst.substr(at, 4096), 0, out);
  EXPECT_TRUE(out.empty());
  d.Feed("x", 1000, out);
  EXPECT_EQ(Items(out), (std::vector<std::uint32_t>{0x2D78}));
}

// What waits unread is bounded: a paste of 64 K characters arrives whole, keys
// beyond that are dropped, and a Ctrl-Break still gets through.
TEST(TerminalKeys, UnreadInputIsBounded) {
  constexpr std::size_t kMax = rezor::pc::TerminalKeyDecoder::kMaxUnreadItems;
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  const std::string paste = "\x1b[200~" + std::string(kMax, 'a') + "\x1b[201~";
  for (std::size_t at = 0; at < paste.size(); at += 4096) d.Feed(paste.substr(at, 4096), 0, out);
  EXPECT_EQ(out.size(), kMax);
  d.Feed(std::string(5000, 'b'), 1000, out);
  d.Feed("\x1c", 2000, out);
  ASSERT_EQ(out.size(), kMax + 1);
  EXPECT_EQ(out[kMax - 1].key, 0x1E61);  // the paste whole, nothing of it pushed out
  EXPECT_EQ(out.back().kind, rezor::pc::InputItem::Kind::Break);
  // Once the program has read some, keys are taken again.
  out.erase(out.begin(), out.begin() + 10);
  d.Feed("c", 3000, out);
  EXPECT_EQ(out.back().key, 0x2E63);
}

namespace {

// The time is counted in microseconds from the start of the case, not from the piece before, so
// the pieces must be listed in order of time.
struct Piece {
  std::int64_t at_us;
  std::string bytes;
};

struct SlowCase {
  const char* what;
  std::vector<Piece> pieces;
  std::vector<std::uint32_t> items;
};

// Pieces as a slow link delivers them, the host asking the decoder to settle
// whatever is due just before each read, and at the end a second later; the
// terminal reports the mouse.
std::vector<std::uint32_t> DecodePieces(const std::vector<Piece>& pieces,
                                        std::int64_t esc_quiet_us = -1) {
  rezor::pc::TerminalKeyDecoder d;
  d.SetMouseReporting(true);
  if (esc_quiet_us >= 0) d.SetEscQuiet(esc_quiet_us);
  std::deque<rezor::pc::InputItem> out;
  for (const Piece& p : pieces) {
    d.Expire(p.at_us - 1, out);
    d.Feed(p.bytes, p.at_us, out);
  }
  d.Expire(pieces.back().at_us + 1000000, out);
  return Items(out);
}

// Once a sequence has begun past its introducer, its pieces may come far apart;
// a lone ESC (and ESC [, which Alt-[ sends) counts after 100 ms, which the jitter
// of an ssh link stays below.
TEST(TerminalKeys, BegunSequencesWaitForTheirRestOverASlowLink) {
  const SlowCase cases[] = {
      {"paste opened in two pieces",
       {{0, "\x1b[20"}, {30000, "0~d:\\x\x1b[201~"}},
       {0x2064, 0x273A, 0x2B5C, 0x2D78}},
      {"closing marker in pieces", {{0, "\x1b[200~d\x1b[2"}, {50000, "01"}, {100000, "~x"}}, {0x2064, 0x2D78}},
      {"SS3 cursor key with its key to come", {{0, "\x1bO"}, {100000, "A"}}, {rezor::pc::Up}},
      {"Ctrl-Left in three pieces", {{0, "\x1b[1"}, {50000, ";5"}, {100000, "D"}}, {rezor::pc::CtrlLeft}},
      {"F5 with the tilde late", {{0, "\x1b[15"}, {250000, "~"}}, {rezor::pc::F5}},
      {"mouse report in pieces", {{0, "\x1b[<0;5"}, {50000, ";6"}, {100000, "M"}}, {kMouseItem}},
      {"X10 mouse report in pieces", {{0, "\x1b[M"}, {50000, " +"}, {100000, "#"}}, {kMouseItem}},
      {"a character of two bytes", {{0, "\xC3"}, {100000, "\xA4"}}, {0x0084}},
      {"rxvt Alt with a cursor key", {{0, "\x1b\x1b[1"}, {100000, ";5A"}}, {0x9800}},
      {"Right with its [C 25 ms after the ESC", {{0, "\x1b"}, {25000, "[C"}}, {rezor::pc::Right}},
      {"Right with its [C 60 ms after the ESC", {{0, "\x1b"}, {60000, "[C"}}, {rezor::pc::Right}},
      {"Alt-x with its x 60 ms after the ESC", {{0, "\x1b"}, {60000, "x"}}, {0x2D00}},
      {"CR and LF 10 ms apart", {{0, "\r"}, {10000, "\n"}}, {rezor::pc::Enter}},
      {"a DCS in pieces", {{0, "\x1bP>|xterm"}, {50000, "(390)\x1b"}, {100000, "\\x"}}, {0x2D78}},
      {"an OSC whose BEL is late", {{0, "\x1b]0;abc"}, {250000, "\x07x"}}, {0x2D78}},
      {"a long CSI whose final is late", {{0, "\x1b[" + std::string(70, '1')}, {100000, "~x"}}, {0x2D78}},
      // The fast cases stay fast.
      {"Esc, then typed keys", {{0, "\x1b"}, {150000, "[A"}}, {rezor::pc::Esc, 0x1A5B, 0x1E41}},
      {"Alt-[, then a typed key", {{0, "\x1b["}, {150000, "A"}}, {0x1A00, 0x1E41}},
      {"Enter, then Ctrl-J", {{0, "\r"}, {150000, "\n"}}, {rezor::pc::Enter, 0x240A}},
      {"a string that lost its end, then a key", {{0, "\x1b]0;abc"}, {400000, "x"}}, {0x2D78}},
      {"a long CSI that lost its final, then a key", {{0, "\x1b[" + std::string(70, '1')}, {400000, "x"}},
       {0x2D78}},
      // The long wait has an end: what follows a broken sequence is typed again.
      {"a sequence broken off", {{0, "\x1b[1"}, {400000, ";5D"}}, {0x273B, 0x0635, 0x2044}},
  };
  for (const SlowCase& c : cases) EXPECT_EQ(DecodePieces(c.pieces), c.items) << c.what;
}

TEST(TerminalKeys, BegunSequenceDeadlineIsLaterThanTheLoneEscs) {
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  d.Feed("\x1b", 0, out);
  const std::int64_t lone = d.Deadline();
  d.Feed("[2", 1000, out);
  const std::int64_t begun = d.Deadline();
  EXPECT_EQ(lone, rezor::pc::TerminalKeyDecoder::kEscQuietMicros);
  EXPECT_EQ(begun, 1000 + 300000);
  EXPECT_EQ(rezor::pc::TerminalKeyDecoder::kSequenceQuietMicros, 300000);
  EXPECT_TRUE(out.empty());
}

// A paste whose closing marker never comes ends after 300 ms without a byte:
// cursor keys and Ctrl-\ are keys again. Pieces closer together stay pasted text.
TEST(TerminalKeys, UnterminatedPasteEndsWhenQuiet) {
  const SlowCase cases[] = {
      {"keys after the quiet time", {{0, "\x1b[200~ab"}, {400000, "\x1b[A\x1c"}}, {0x1E61, 0x3062, rezor::pc::Up, kBreak}},
      {"keys within it are pasted text", {{0, "\x1b[200~a"}, {250000, "\x1b[A\x1c"}}, {0x1E61, 0x1A5B, 0x1E41}},
      {"a closing marker cut off ends the paste",
       {{0, "\x1b[200~a\x1b[20"}, {400000, "\x1b[B"}}, {0x1E61, rezor::pc::Down}},
      {"a closed paste needs no quiet time", {{0, "\x1b[200~a\x1b[201~"}, {1000, "\x1b[A"}}, {0x1E61, rezor::pc::Up}},
  };
  for (const SlowCase& c : cases) EXPECT_EQ(DecodePieces(c.pieces), c.items) << c.what;

  // The host learns from the deadline when to come back, and ends the paste then.
  rezor::pc::TerminalKeyDecoder d;
  std::deque<rezor::pc::InputItem> out;
  d.Feed("\x1b[200~x", 5000, out);
  EXPECT_TRUE(d.in_paste());
  EXPECT_EQ(d.Deadline(), 5000 + 300000);
  d.Expire(d.Deadline() - 1, out);
  EXPECT_TRUE(d.in_paste());
  d.Expire(d.Deadline(), out);
  EXPECT_FALSE(d.in_paste());
  EXPECT_EQ(d.Deadline(), -1);
  EXPECT_EQ(Items(out), (std::vector<std::uint32_t>{0x2D78}));
}

TEST(TerminalKeys, EscDelayAsCursesReadsIt) {
  constexpr std::int64_t kDefault = rezor::pc::TerminalKeyDecoder::kEscQuietMicros;
  const std::pair<const char*, std::int64_t> values[] = {
      {nullptr, kDefault}, {"", kDefault},   {"0", 0},          {"5", 5000},   {"20", 20000},
      {"1000", 1000000}, {"10000", 10000000}, {"10001", kDefault}, {"-5", kDefault}, {"25ms", kDefault},
      {"abc", kDefault},   {" 50", kDefault}, {"99999999999999999999", kDefault},
  };
  for (const auto& [value, micros] : values)
    EXPECT_EQ(rezor::pc::TerminalKeyDecoder::EscQuietFrom(value), micros) << (value ? value : "(unset)");
}

TEST(TerminalKeys, EscDelaySetsTheLoneEscTime) {
  // ESCDELAY=100: ESC and x 50 ms apart are Alt-x; 150 ms apart, Esc and x.
  EXPECT_EQ(DecodePieces({{0, "\x1b"}, {50000, "x"}}, 100000), (std::vector<std::uint32_t>{0x2D00}));
  EXPECT_EQ(DecodePieces({{0, "\x1b"}, {150000, "x"}}, 100000),
            (std::vector<std::uint32_t>{rezor::pc::Esc, 0x2D78}));
  // ESCDELAY=0: a lone ESC is the Esc key at once.
  EXPECT_EQ(DecodePieces({{0, "\x1b"}, {1, "x"}}, 0), (std::vector<std::uint32_t>{rezor::pc::Esc, 0x2D78}));
  // ESCDELAY=1000: a begun sequence waits at least as long as a lone Esc.
  EXPECT_EQ(DecodePieces({{0, "\x1b[1"}, {500000, ";5D"}}, 1000000),
            (std::vector<std::uint32_t>{rezor::pc::CtrlLeft}));
}

}  // namespace

// A Latin-1 or Latin-9 terminal types a character as one byte from A0h up; it is
// the code page's byte for that character where the code page has one. Other
// locales read UTF-8, as before.
TEST(TerminalKeys, TypedBytesInTheLocalesCharset) {
  struct Case {
    const char* what;
    rezor::pc::TerminalCharset charset;
    std::string bytes;
    std::vector<std::uint32_t> keys;
  };
  const Case cases[] = {
      {"umlauts and sharp s", rezor::pc::TerminalCharset::Latin1, "\xE4\xF6\xFC\xC4\xDF", {0x0084, 0x0094, 0x0081, 0x008E, 0x00E1}},
      {"accents", rezor::pc::TerminalCharset::Latin1, "\xE9\xE8\xE7\xF1", {0x0082, 0x008A, 0x0087, 0x00A4}},
      {"signs", rezor::pc::TerminalCharset::Latin1, "\xA3\xBD\xB0\xB1\xAB", {0x009C, 0x00AB, 0x00F8, 0x00F1, 0x00AE}},
      {"ASCII among them", rezor::pc::TerminalCharset::Latin1, "a\xE4" "b", {0x1E61, 0x0084, 0x3062}},
      {"no code page character: dropped", rezor::pc::TerminalCharset::Latin1, "\xA4\xA9\xC3", {}},
      {"C1 control codes dropped", rezor::pc::TerminalCharset::Latin1, "\x85\x81\x9C" "a", {0x1E61}},
      {"8-bit CSI", rezor::pc::TerminalCharset::Latin1, "\x9B" "A\x9B" "3~", {rezor::pc::Up, rezor::pc::Del}},
      {"8-bit SS3", rezor::pc::TerminalCharset::Latin1, "\x8FP", {rezor::pc::F1}},
      {"8-bit DCS", rezor::pc::TerminalCharset::Latin1, "\x90\x19" "EVIL\\PATH\rY\x9C" "x", {0x2D78}},
      {"8-bit OSC ended by BEL", rezor::pc::TerminalCharset::Latin1, "\x9D" "0;t\x07x", {0x2D78}},
      {"8-bit APC ended by ESC \\", rezor::pc::TerminalCharset::Latin9, "\x9F" "apc\x1b\\x", {0x2D78}},
      {"pasted C1 codes dropped", rezor::pc::TerminalCharset::Latin1, "\x1b[200~a\x9B" "A\x1b[201~", {0x1E61, 0x1E41}},
      {"no-break space", rezor::pc::TerminalCharset::Latin1, "\xA0", {0x00FF}},
      {"Latin-9 euro and oe have none", rezor::pc::TerminalCharset::Latin9, "\xA4\xBD\xE4", {0x0084}},
      {"Latin-1 one half", rezor::pc::TerminalCharset::Latin1, "\xBD", {0x00AB}},
      {"keys unchanged", rezor::pc::TerminalCharset::Latin1, "\x1b[A\r\x1c", {rezor::pc::Up, rezor::pc::Enter, kBreak}},
      {"pasted Latin-1", rezor::pc::TerminalCharset::Latin1, "\x1b[200~Gr\xFC\xDF\x1b[201~", {0x2247, 0x1372, 0x0081, 0x00E1}},
      {"UTF-8 locale reads UTF-8", rezor::pc::TerminalCharset::Utf8, "\xC3\xA4", {0x0084}},
      {"C locale reads UTF-8 too", rezor::pc::TerminalCharset::Ascii, "\xC3\xA4", {0x0084}},
  };
  for (const Case& c : cases) {
    rezor::pc::TerminalKeyDecoder d;
    d.SetCharset(c.charset);
    std::deque<rezor::pc::InputItem> out;
    d.Feed(c.bytes, 0, out);
    d.Expire(1000000, out);
    std::vector<std::uint32_t> keys;
    for (const rezor::pc::InputItem& item : out) {
      if (item.kind == rezor::pc::InputItem::Kind::Break) keys.push_back(kBreak);
      else if (item.kind == rezor::pc::InputItem::Kind::Key) keys.push_back(item.key);
    }
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}
