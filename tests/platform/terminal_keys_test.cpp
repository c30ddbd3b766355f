// The terminal key decoder: every key of the terminal-to-BIOS table in its common
// forms, modifiers, protocols, paste, split reads, the lone Esc and mouse reports.
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

constexpr std::uint32_t kBreak = 0x10000;  // stands for a Ctrl-Break item in the tables

// Keys (and Breaks) decoded from bytes that arrive in one read, after the quiet
// time has passed.
std::vector<std::uint32_t> Decode(const std::string& bytes, bool unambiguous = false) {
  pc::TerminalKeyDecoder d;
  d.SetUnambiguous(unambiguous);
  std::deque<pc::InputItem> out;
  d.Feed(bytes, 0, out);
  d.Expire(1000000, out);
  std::vector<std::uint32_t> keys;
  for (const pc::InputItem& item : out) {
    if (item.kind == pc::InputItem::Kind::Break) keys.push_back(kBreak);
    else if (item.kind == pc::InputItem::Kind::Key) keys.push_back(item.key);
  }
  return keys;
}

struct KeyCase {
  const char* what;
  std::string bytes;
  std::vector<std::uint32_t> keys;
};

const std::vector<KeyCase>& Table() {
  static const std::vector<KeyCase> cases = {
      {"Enter", "\r", {pc::Enter}},
      {"Esc", "\x1b", {pc::Esc}},
      {"Tab", "\t", {pc::Tab}},
      {"Shift-Tab", "\x1b[Z", {pc::ShiftTab}},
      {"Backspace DEL", "\x7f", {pc::Backspace}},
      {"Backspace BS", "\b", {pc::Backspace}},
      {"Up", "\x1b[A", {pc::Up}},
      {"Up SS3", "\x1bOA", {pc::Up}},
      {"Down", "\x1b[B", {pc::Down}},
      {"Down SS3", "\x1bOB", {pc::Down}},
      {"Left", "\x1b[D", {pc::Left}},
      {"Right", "\x1bOC", {pc::Right}},
      {"Home", "\x1b[H", {pc::Home}},
      {"Home SS3", "\x1bOH", {pc::Home}},
      {"Home vt220", "\x1b[1~", {pc::Home}},
      {"Home rxvt", "\x1b[7~", {pc::Home}},
      {"End", "\x1b[F", {pc::End}},
      {"End SS3", "\x1bOF", {pc::End}},
      {"End vt220", "\x1b[4~", {pc::End}},
      {"End rxvt", "\x1b[8~", {pc::End}},
      {"PgUp", "\x1b[5~", {pc::PgUp}},
      {"PgDn", "\x1b[6~", {pc::PgDn}},
      {"Ins", "\x1b[2~", {pc::Ins}},
      {"Del", "\x1b[3~", {pc::Del}},
      {"Ctrl-Left", "\x1b[1;5D", {pc::CtrlLeft}},
      {"Ctrl-Right", "\x1b[1;5C", {pc::CtrlRight}},
      {"Ctrl-Home", "\x1b[1;5H", {pc::CtrlHome}},
      {"Ctrl-End", "\x1b[1;5F", {pc::CtrlEnd}},
      {"Ctrl-PgUp", "\x1b[5;5~", {pc::CtrlPgUp}},
      {"Ctrl-PgDn", "\x1b[6;5~", {pc::CtrlPgDn}},
      {"Shift-Up keeps the code", "\x1b[1;2A", {pc::Up}},
      {"Alt-Up", "\x1b[1;3A", {0x9800}},
      {"Ctrl-Del", "\x1b[3;5~", {0x9300}},
      {"F1", "\x1bOP", {pc::F1}},
      {"F2", "\x1bOQ", {pc::F2}},
      {"F3", "\x1bOR", {pc::F3}},
      {"F4", "\x1bOS", {pc::F4}},
      {"F5", "\x1b[15~", {pc::F5}},
      {"F6", "\x1b[17~", {pc::F6}},
      {"F7", "\x1b[18~", {pc::F7}},
      {"F8", "\x1b[19~", {pc::F8}},
      {"F9", "\x1b[20~", {pc::F9}},
      {"F10", "\x1b[21~", {pc::F10}},
      {"F11", "\x1b[23~", {0x8500}},
      {"F12", "\x1b[24~", {0x8600}},
      {"F1 vt220", "\x1b[11~", {pc::F1}},
      {"F4 vt220", "\x1b[14~", {pc::F4}},
      {"F1 linux", "\x1b[[A", {pc::F1}},
      {"F5 linux", "\x1b[[E", {pc::F5}},
      {"F1 kitty", "\x1b[P", {pc::F1}},
      {"Shift-F1", "\x1b[1;2P", {pc::ShiftFKey(1)}},
      {"Shift-F3", "\x1b[1;2R", {pc::ShiftFKey(3)}},
      {"Shift-F5", "\x1b[15;2~", {pc::ShiftFKey(5)}},
      {"Shift-F10", "\x1b[21;2~", {pc::ShiftFKey(10)}},
      {"Ctrl-F1", "\x1b[1;5P", {pc::CtrlFKey(1)}},
      {"Ctrl-F3 kitty", "\x1b[13;5~", {pc::CtrlFKey(3)}},
      {"Ctrl-F10", "\x1b[21;5~", {pc::CtrlFKey(10)}},
      {"Alt-F1", "\x1b[1;3P", {pc::AltFKey(1)}},
      {"Alt-F4 old SS3", "\x1bO3S", {pc::AltFKey(4)}},
      {"Alt-F10", "\x1b[21;3~", {pc::AltFKey(10)}},
      {"Ctrl-Alt-F2: Alt wins", "\x1b[1;7Q", {pc::AltFKey(2)}},
      {"Meta-F6 as Alt", "\x1b[17;9~", {pc::AltFKey(6)}},
      {"Shift-F12", "\x1b[24;2~", {0x8800}},
      {"Ctrl-A", "\x01", {0x1E01}},
      {"Ctrl-C is a key", "\x03", {pc::CtrlC}},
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
      {"Esc Esc", "\x1b\x1b", {pc::Esc, pc::Esc}},
      {"letters", "aZ", {0x1E61, 0x2C5A}},
      {"digits and blank", "1 ", {0x0231, pc::Space}},
      {"punctuation", "\\~", {0x2B5C, 0x297E}},
      {"umlaut", "\xC3\xA4", {0x0084}},
      {"e acute", "\xC3\xA9", {0x0082}},
      {"box corner", "\xE2\x95\x94", {0x00C9}},
      {"euro: no such character", "\xE2\x82\xAC", {}},
      {"a control glyph is not typed as a control key", "\xE2\x99\xA5", {}},
      {"invalid UTF-8 dropped", "\xC3(", {0x0A28}},
      {"modifyOtherKeys Ctrl-C", "\x1b[27;5;99~", {pc::CtrlC}},
      {"modifyOtherKeys Ctrl-\\", "\x1b[27;5;92~", {kBreak}},
      {"modifyOtherKeys Alt-a", "\x1b[27;3;97~", {0x1E00}},
      {"modifyOtherKeys Ctrl-Tab", "\x1b[27;5;9~", {0x9400}},
      {"modifyOtherKeys Ctrl-Enter", "\x1b[27;5;13~", {0x1C0A}},
      {"modifyOtherKeys Ctrl-Shift-A", "\x1b[27;6;65~", {0x1E01}},
      {"formatOtherKeys Ctrl-a", "\x1b[97;5u", {0x1E01}},
      {"kitty Esc", "\x1b[27u", {pc::Esc}},
      {"kitty Alt-Esc", "\x1b[27;3u", {0x0100}},
      {"kitty Ctrl-c", "\x1b[99;5u", {pc::CtrlC}},
      {"kitty Alt-z", "\x1b[122;3u", {0x2C00}},
      {"kitty Shift-a", "\x1b[97;2u", {0x1E41}},
      {"kitty Shift-1 with shifted key", "\x1b[49:33;2u", {0x0221}},
      {"kitty Ctrl+Pause is Ctrl-Break", "\x1b[57362;5u", {kBreak}},
      {"kitty Pause alone", "\x1b[57362u", {}},
      {"kitty key release ignored", "\x1b[97;5:3u", {}},
      {"kitty keypad Enter", "\x1b[57414u", {pc::Enter}},
      {"kitty keypad 7", "\x1b[57406u", {0x0837}},
      {"kitty Backspace", "\x1b[127u", {pc::Backspace}},
      {"keypad application Enter", "\x1bOM", {pc::Enter}},
      {"keypad application 5", "\x1bOu", {0x0635}},
      {"kitty reply is no key", "\x1b[?1u", {}},
      {"device attributes are no key", "\x1b[?62;22c", {}},
      {"focus reports are no keys", "\x1b[I\x1b[O", {}},
      {"cursor report is no key", "\x1b[12;40R", {}},
      {"unknown CSI ignored", "\x1b[99x", {}},
      {"paste", "\x1b[200~ab\r\ncd\x1b[201~", {0x1E61, 0x3062, pc::Enter, 0x2E63, 0x2064}},
      {"paste LF line ends", "\x1b[200~a\nb\x1b[201~", {0x1E61, pc::Enter, 0x3062}},
      {"paste keeps tabs, drops control characters",
       "\x1b[200~a\tb\x03\x1c\x1b[Ac\x1b[201~", {0x1E61, pc::Tab, 0x3062, 0x1A5B, 0x1E41, 0x2E63}},
      {"paste UTF-8", "\x1b[200~\xC3\xBC\x1b[201~", {0x0081}},
      {"after paste keys again", "\x1b[200~x\x1b[201~\x1b[A", {0x2D78, pc::Up}},
      {"sequence broken by a control byte", "\x1b[1\x03", {pc::CtrlC}},
      {"many keys in one read", "\x1b[A\x1b[B\rq", {pc::Up, pc::Down, pc::Enter, 0x1071}},
  };
  return cases;
}

TEST(TerminalKeys, KeyTableInOneRead) {
  for (const KeyCase& c : Table()) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

// However the bytes are split over reads (that come in quick succession), the
// keys are the same.
TEST(TerminalKeys, KeyTableInSplitReads) {
  for (const KeyCase& c : Table()) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      pc::TerminalKeyDecoder d;
      std::deque<pc::InputItem> out;
      d.Feed(c.bytes.substr(0, cut), 0, out);
      d.Expire(1000, out);  // a millisecond later: still within the quiet time
      d.Feed(c.bytes.substr(cut), 2000, out);
      d.Expire(1000000, out);
      std::vector<std::uint32_t> keys;
      for (const pc::InputItem& item : out) {
        if (item.kind == pc::InputItem::Kind::Break) keys.push_back(kBreak);
        else if (item.kind == pc::InputItem::Kind::Key) keys.push_back(item.key);
      }
      EXPECT_EQ(keys, c.keys) << c.what << " cut at " << cut;
    }
  }
}

TEST(TerminalKeys, ByteByByte) {
  const std::string bytes = "\x1b[21;5~\x1b[<0;3;4M\xC3\xA4\x1b[200~z\x1b[201~";
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
  for (std::size_t i = 0; i < bytes.size(); ++i) d.Feed(bytes.substr(i, 1), static_cast<std::int64_t>(i) * 100, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].key, pc::CtrlFKey(10));
  EXPECT_EQ(out[1].kind, pc::InputItem::Kind::Mouse);
  EXPECT_EQ(out[2].key, 0x0084);
  EXPECT_EQ(out[3].key, 0x2C7A);
}

TEST(TerminalKeys, LoneEscAfterTheQuietTime) {
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
  EXPECT_EQ(d.Deadline(), -1);
  d.Feed("\x1b", 1000, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(d.Deadline(), 1000 + pc::TerminalKeyDecoder::kEscQuietMicros);
  EXPECT_GE(pc::TerminalKeyDecoder::kEscQuietMicros, 10000);
  EXPECT_LE(pc::TerminalKeyDecoder::kEscQuietMicros, 25000);
  d.Expire(d.Deadline() - 1, out);
  EXPECT_TRUE(out.empty());
  d.Expire(d.Deadline(), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, pc::Esc);
  EXPECT_EQ(d.Deadline(), -1);
}

TEST(TerminalKeys, EscThenKeysLongAfterAreSeparate) {
  // The Esc key, and much later '[' and 'A' typed: not the Up key.
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
  d.Feed("\x1b", 0, out);
  d.Feed("[A", 50000, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].key, pc::Esc);
  EXPECT_EQ(out[1].key, 0x1A5B);
  EXPECT_EQ(out[2].key, 0x1E41);
}

TEST(TerminalKeys, UnambiguousProtocolMakesEscPrefixNoAlt) {
  EXPECT_EQ(Decode("\x1bx", true), (std::vector<std::uint32_t>{pc::Esc, 0x2D78}));
  EXPECT_EQ(Decode("\x1b[", true), (std::vector<std::uint32_t>{pc::Esc, 0x1A5B}));
  EXPECT_EQ(Decode("\x1b[A", true), (std::vector<std::uint32_t>{pc::Up}));
}

TEST(TerminalKeys, ModifiersReachTheShiftFlags) {
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
  d.Feed("\x1b[1;2P\x1b[1;5D\x1b[1;3A\x1b[A", 0, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].shift, pc::kShiftFlag);
  EXPECT_EQ(out[1].shift, pc::kCtrlFlag);
  EXPECT_EQ(out[2].shift, pc::kAltFlag);
  EXPECT_EQ(out[3].shift, 0);
}

TEST(TerminalKeys, TerminalRepliesAreNoted) {
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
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
    pc::TerminalKeyDecoder d;
    std::deque<pc::InputItem> out;
    std::int64_t now = 0;
    for (const std::string& r : c.reads) d.Feed(r, now += 1000, out);
    d.Expire(now + 1000000, out);
    std::vector<std::uint32_t> keys;
    for (const pc::InputItem& item : out) {
      if (item.kind == pc::InputItem::Kind::Key) keys.push_back(item.key);
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(d.identity().xtversion, c.xtversion);
    EXPECT_EQ(d.identity().da2_type, c.da2_type);
    EXPECT_EQ(d.identity().IsXterm(), c.xterm);
  }
}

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
    pc::TerminalKeyDecoder d;
    d.SetScreenOrigin(10, 2, 25);
    std::deque<pc::InputItem> out;
    d.Feed(c.bytes, 0, out);
    ASSERT_EQ(out.size(), 1u) << c.what;
    EXPECT_EQ(out[0].kind, pc::InputItem::Kind::Mouse) << c.what;
    EXPECT_EQ(out[0].buttons, c.buttons) << c.what;
    EXPECT_EQ(out[0].x, c.x) << c.what;
    EXPECT_EQ(out[0].y, c.y) << c.what;
  }
}

TEST(TerminalKeys, PressAndReleaseInOneReadStayTwoItems) {
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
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
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
  d.Feed("\x1b[M +#\x1b[M\"+#\x1b[M#+#", 0, out);  // left press, right press, release
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].buttons, 0x01);
  EXPECT_EQ(out[1].buttons, 0x03);
  EXPECT_EQ(out[2].buttons, 0x00);
  EXPECT_EQ(out[2].x, 80);  // column 11, row 3 of the terminal
  EXPECT_EQ(out[2].y, 16);
}

TEST(TerminalKeys, WheelIsIgnored) {
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
  d.Feed("\x1b[<64;5;6M\x1b[<65;5;6M", 0, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace

// An SS3 or CSI sequence whose parameters never end is noise: no terminal sends
// one, and summing its digits would overflow. It is dropped once it passes the
// longest sequence the decoder waits for, and what follows is typed text again.
// (The SS3 case was found by fuzzing: "ESC O 0;" and a run of digits.)
TEST(TerminalKeys, EndlessParametersAreDroppedNotSummed) {
  for (const std::string intro : {"\x1bO", "\x1b["}) {
    pc::TerminalKeyDecoder d;
    std::deque<pc::InputItem> out;
    const std::string digits(200, '2');
    d.Feed(intro + "0;" + digits.substr(0, 100), 0, out);
    d.Feed(digits.substr(100) + "Px", 1000, out);
    d.Expire(1000000, out);
    int typed_digits = 0;
    for (const pc::InputItem& item : out) {
      EXPECT_EQ(item.kind, pc::InputItem::Kind::Key);
      if (item.key == 0x0332) ++typed_digits;
    }
    // At most the longest sequence went; the other digits are typed "2"s.
    EXPECT_GE(typed_digits, 200 - 70) << intro;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().key, 0x2D78) << intro;  // x
    EXPECT_EQ(d.Deadline(), -1) << intro;
  }
}

namespace {

constexpr std::uint32_t kMouseItem = 0x20000;  // stands for a mouse report in the tables

std::vector<std::uint32_t> Items(const std::deque<pc::InputItem>& out) {
  std::vector<std::uint32_t> items;
  for (const pc::InputItem& item : out) {
    if (item.kind == pc::InputItem::Kind::Break) items.push_back(kBreak);
    else if (item.kind == pc::InputItem::Kind::Mouse) items.push_back(kMouseItem);
    else items.push_back(item.key);
  }
  return items;
}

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
// whatever is due just before each read, and at the end a second later.
std::vector<std::uint32_t> DecodePieces(const std::vector<Piece>& pieces,
                                        std::int64_t esc_quiet_us = -1) {
  pc::TerminalKeyDecoder d;
  if (esc_quiet_us >= 0) d.SetEscQuiet(esc_quiet_us);
  std::deque<pc::InputItem> out;
  for (const Piece& p : pieces) {
    d.Expire(p.at_us - 1, out);
    d.Feed(p.bytes, p.at_us, out);
  }
  d.Expire(pieces.back().at_us + 1000000, out);
  return Items(out);
}

// Once a sequence has begun past its introducer, its pieces may come far apart;
// a lone ESC (and ESC [, which Alt-[ sends) still counts after 20 ms.
TEST(TerminalKeys, BegunSequencesWaitForTheirRestOverASlowLink) {
  const SlowCase cases[] = {
      {"paste opened in two pieces",
       {{0, "\x1b[20"}, {30000, "0~d:\\x\x1b[201~"}},
       {0x2064, 0x273A, 0x2B5C, 0x2D78}},
      {"closing marker in pieces", {{0, "\x1b[200~d\x1b[2"}, {50000, "01"}, {100000, "~x"}}, {0x2064, 0x2D78}},
      {"SS3 cursor key with its key to come", {{0, "\x1bO"}, {100000, "A"}}, {pc::Up}},
      {"Ctrl-Left in three pieces", {{0, "\x1b[1"}, {50000, ";5"}, {100000, "D"}}, {pc::CtrlLeft}},
      {"F5 with the tilde late", {{0, "\x1b[15"}, {250000, "~"}}, {pc::F5}},
      {"mouse report in pieces", {{0, "\x1b[<0;5"}, {50000, ";6"}, {100000, "M"}}, {kMouseItem}},
      {"X10 mouse report in pieces", {{0, "\x1b[M"}, {50000, " +"}, {100000, "#"}}, {kMouseItem}},
      {"a character of two bytes", {{0, "\xC3"}, {100000, "\xA4"}}, {0x0084}},
      {"rxvt Alt with a cursor key", {{0, "\x1b\x1b[1"}, {100000, ";5A"}}, {0x9800}},
      // The fast cases stay fast.
      {"Esc, then typed keys", {{0, "\x1b"}, {50000, "[A"}}, {pc::Esc, 0x1A5B, 0x1E41}},
      {"Alt-[, then a typed key", {{0, "\x1b["}, {50000, "A"}}, {0x1A00, 0x1E41}},
      // The long wait has an end: what follows a broken sequence is typed again.
      {"a sequence broken off", {{0, "\x1b[1"}, {400000, ";5D"}}, {0x273B, 0x0635, 0x2044}},
  };
  for (const SlowCase& c : cases) EXPECT_EQ(DecodePieces(c.pieces), c.items) << c.what;
}

TEST(TerminalKeys, BegunSequenceDeadlineIsLaterThanTheLoneEscs) {
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
  d.Feed("\x1b", 0, out);
  const std::int64_t lone = d.Deadline();
  d.Feed("[2", 1000, out);
  const std::int64_t begun = d.Deadline();
  EXPECT_EQ(lone, 20000);
  EXPECT_EQ(begun, 1000 + 300000);
  EXPECT_EQ(pc::TerminalKeyDecoder::kSequenceQuietMicros, 300000);
  EXPECT_TRUE(out.empty());
}

// A paste whose closing marker never comes ends after 300 ms without a byte:
// cursor keys and Ctrl-\ are keys again. Pieces closer together stay pasted text.
TEST(TerminalKeys, UnterminatedPasteEndsWhenQuiet) {
  const SlowCase cases[] = {
      {"keys after the quiet time", {{0, "\x1b[200~ab"}, {400000, "\x1b[A\x1c"}}, {0x1E61, 0x3062, pc::Up, kBreak}},
      {"keys within it are pasted text", {{0, "\x1b[200~a"}, {250000, "\x1b[A\x1c"}}, {0x1E61, 0x1A5B, 0x1E41}},
      {"a closing marker cut off ends the paste",
       {{0, "\x1b[200~a\x1b[20"}, {400000, "\x1b[B"}}, {0x1E61, pc::Down}},
      {"a closed paste needs no quiet time", {{0, "\x1b[200~a\x1b[201~"}, {1000, "\x1b[A"}}, {0x1E61, pc::Up}},
  };
  for (const SlowCase& c : cases) EXPECT_EQ(DecodePieces(c.pieces), c.items) << c.what;

  // The host learns from the deadline when to come back, and ends the paste then.
  pc::TerminalKeyDecoder d;
  std::deque<pc::InputItem> out;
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
  const std::pair<const char*, std::int64_t> values[] = {
      {nullptr, 20000}, {"", 20000},   {"0", 0},          {"5", 5000},   {"100", 100000},
      {"1000", 1000000}, {"10000", 10000000}, {"10001", 20000}, {"-5", 20000}, {"25ms", 20000},
      {"abc", 20000},   {" 50", 20000}, {"99999999999999999999", 20000},
  };
  for (const auto& [value, micros] : values)
    EXPECT_EQ(pc::TerminalKeyDecoder::EscQuietFrom(value), micros) << (value ? value : "(unset)");
}

TEST(TerminalKeys, EscDelaySetsTheLoneEscTime) {
  // ESCDELAY=100: ESC and x 50 ms apart are Alt-x; 150 ms apart, Esc and x.
  EXPECT_EQ(DecodePieces({{0, "\x1b"}, {50000, "x"}}, 100000), (std::vector<std::uint32_t>{0x2D00}));
  EXPECT_EQ(DecodePieces({{0, "\x1b"}, {150000, "x"}}, 100000),
            (std::vector<std::uint32_t>{pc::Esc, 0x2D78}));
  // ESCDELAY=0: a lone ESC is the Esc key at once.
  EXPECT_EQ(DecodePieces({{0, "\x1b"}, {1, "x"}}, 0), (std::vector<std::uint32_t>{pc::Esc, 0x2D78}));
  // ESCDELAY=1000: a begun sequence waits at least as long as a lone Esc.
  EXPECT_EQ(DecodePieces({{0, "\x1b[1"}, {500000, ";5D"}}, 1000000),
            (std::vector<std::uint32_t>{pc::CtrlLeft}));
}

}  // namespace

// A Latin-1 or Latin-9 terminal types a character as one byte from A0h up; it is
// the code page's byte for that character where the code page has one. Other
// locales read UTF-8, as before.
TEST(TerminalKeys, TypedBytesInTheLocalesCharset) {
  struct Case {
    const char* what;
    pc::TerminalCharset charset;
    std::string bytes;
    std::vector<std::uint32_t> keys;
  };
  const Case cases[] = {
      {"umlauts and sharp s", pc::TerminalCharset::Latin1, "\xE4\xF6\xFC\xC4\xDF", {0x0084, 0x0094, 0x0081, 0x008E, 0x00E1}},
      {"accents", pc::TerminalCharset::Latin1, "\xE9\xE8\xE7\xF1", {0x0082, 0x008A, 0x0087, 0x00A4}},
      {"signs", pc::TerminalCharset::Latin1, "\xA3\xBD\xB0\xB1\xAB", {0x009C, 0x00AB, 0x00F8, 0x00F1, 0x00AE}},
      {"ASCII among them", pc::TerminalCharset::Latin1, "a\xE4" "b", {0x1E61, 0x0084, 0x3062}},
      {"no code page character: dropped", pc::TerminalCharset::Latin1, "\xA4\xA9\xC3", {}},
      {"C1 control codes dropped", pc::TerminalCharset::Latin1, "\x85\x9B" "a", {0x1E61}},
      {"no-break space", pc::TerminalCharset::Latin1, "\xA0", {0x00FF}},
      {"Latin-9 euro and oe have none", pc::TerminalCharset::Latin9, "\xA4\xBD\xE4", {0x0084}},
      {"Latin-1 one half", pc::TerminalCharset::Latin1, "\xBD", {0x00AB}},
      {"keys unchanged", pc::TerminalCharset::Latin1, "\x1b[A\r\x1c", {pc::Up, pc::Enter, kBreak}},
      {"pasted Latin-1", pc::TerminalCharset::Latin1, "\x1b[200~Gr\xFC\xDF\x1b[201~", {0x2247, 0x1372, 0x0081, 0x00E1}},
      {"UTF-8 locale reads UTF-8", pc::TerminalCharset::Utf8, "\xC3\xA4", {0x0084}},
      {"C locale reads UTF-8 too", pc::TerminalCharset::Ascii, "\xC3\xA4", {0x0084}},
  };
  for (const Case& c : cases) {
    pc::TerminalKeyDecoder d;
    d.SetCharset(c.charset);
    std::deque<pc::InputItem> out;
    d.Feed(c.bytes, 0, out);
    d.Expire(1000000, out);
    std::vector<std::uint32_t> keys;
    for (const pc::InputItem& item : out) {
      if (item.kind == pc::InputItem::Kind::Break) keys.push_back(kBreak);
      else if (item.kind == pc::InputItem::Kind::Key) keys.push_back(item.key);
    }
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}
