// The message and options grammar, the button row and the deadline arithmetic, as
// tables of texts and what they become.
#include "rezor/msgbox/grammar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rezor::BuildButtonRow;
using rezor::ParseMessage;
using rezor::ParseOptions;
using std::string_literals::operator""s;

TEST(MessageGrammar, Directives) {
  struct Case {
    std::string message;
    bool centered;
    bool timeout_on;
    int seconds;
    std::string text;
  } cases[] = {
      {";Are you sure you want to exit?CENTERTEXT", true, false, 0, ";Are you sure you want to exit?"},
      {"CenterTextHello", true, false, 0, "Hello"},
      {"centertext a centertext", true, false, 0, " a centertext"},  // only the first goes
      {"timeout=", false, false, 0, "timeout="},                     // no digit: plain text
      {"Wait timeout=x", false, false, 0, "Wait timeout=x"},
      {"TIMEOUT=5Go", false, true, 5, "Go"},
      {"a tImEoUt=12;b", false, true, 12, "a ;b"},
      {"t timeout=1234567", false, true, 32767, "t 7"},  // 6 digits taken, the 7th stays
      {"timeout=032767x", false, true, 32767, "x"},
      {"timeout=32768", false, true, 32767, ""},
      {"timeout=999999", false, true, 32767, ""},
      {"timeout=0", false, true, 0, ""},
      {"timeout=65539", false, true, 32767, ""},  // not folded into 16 bits first
      // Only the first "timeout=" counts, even when a later one has digits.
      {"timeout=a timeout=5", false, false, 0, "timeout=a timeout=5"},
      // Centring is removed first, so its removal can make a time-out directive.
      {"timeoCENTERTEXTut=3X", true, true, 3, "X"},
      {"CENTERTEXT", true, false, 0, ""},
      {"CENTERTEXTtimeout=9", true, true, 9, ""},
      {"", false, false, 0, ""},
  };
  for (const Case& c : cases) {
    rezor::MessageText m = ParseMessage(c.message);
    EXPECT_EQ(m.centered, c.centered) << c.message;
    EXPECT_EQ(m.timeout_on, c.timeout_on) << c.message;
    EXPECT_EQ(m.timeout_seconds, c.seconds) << c.message;
    EXPECT_EQ(m.text, c.text) << c.message;
  }
}

TEST(MessageGrammar, LinesAreCutTo76) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one", {"one"}},
      {";Are you sure?", {"", "Are you sure?"}},
      {"a;;b", {"a", "", "b"}},
      {"a;", {"a", ""}},
      {";", {"", ""}},
      {std::string(80, 'x') + ";y", {std::string(76, 'x'), "y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(rezor::SplitLines(c.text), c.lines) << c.text;
}

TEST(MessageGrammar, ColourCodesAndVisibleWidth) {
  struct Case {
    std::string line;
    bool codes;
    int visible;
  } cases[] = {
      {"plain", false, 5},
      {"\x00\x01Bold\x00 off"s, true, 8},
      {"\x01\x02\x03 shown\x04\x05"s, false, 6},  // no code 0: shown, yet not counted
      {"\x06\x07"s, false, 2},
      {""s, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rezor::HasColorCodes(c.line), c.codes) << c.line;
    EXPECT_EQ(rezor::VisibleWidth(c.line), c.visible) << c.line;
    EXPECT_EQ(rezor::ColorCodeCount(c.line), static_cast<int>(c.line.size()) - c.visible);
  }
}

TEST(OptionsGrammar, KindsAndButtonList) {
  using K = rezor::OptionsKind;
  struct Case {
    std::string options;
    K kind;
    std::string list;
  } cases[] = {
      {"BUTTONS=YES NO", K::Buttons, " YES NO"},
      {"Please buttons=Ok Cancel", K::Buttons, " Ok Cancel"},
      {"BuTtOnS=", K::Buttons, " "},
      {"buttons=" + std::string(100, 'A'), K::Buttons, " " + std::string(79, 'A')},
      {"\x00"s, K::NoWait, ""},
      {"\x01"s, K::NoWaitNoCursor, ""},
      {"\x00\x00"s, K::Keys, ""},  // a code 0 and more is a key list
      {"\x02"s, K::Keys, ""},
      {"jn", K::Keys, ""},
      {"", K::Keys, ""},
  };
  for (const Case& c : cases) {
    rezor::Options o = ParseOptions(c.options);
    EXPECT_EQ(o.kind, c.kind) << c.options;
    EXPECT_EQ(o.button_list, c.list) << c.options;
  }
}

TEST(OptionsGrammar, AnyKeyGroupComparesBytewise) {
  struct Case {
    std::string options;
    bool group;
  } cases[] = {
      {"\x02"s, true},     {"\x03"s, true},      {"\x04"s, true},
      {"\x02zzz"s, true},  {"\x03\xff"s, true},  // whole-text comparison, not the first byte
      {"\x04\x00"s, false}, {"\x04" "a"s, false}, {"\x05"s, false},
      {"\x01\xff"s, false}, {"\x01"s, false},     {""s, false},
      {"\x00"s, false},     {"a"s, false},        {"\xff"s, false},  // unsigned bytes
  };
  for (const Case& c : cases) EXPECT_EQ(rezor::IsAnyKeyGroup(c.options), c.group) << c.options.size();
}

TEST(OptionsGrammar, AcceptedKeysUpperCaseAndSharpS) {
  EXPECT_EQ(rezor::AcceptedKeys("jn\x84", 0), "JN\x8E");
  EXPECT_EQ(rezor::AcceptedKeys("a\xE1z", 0), "A\xE1Z");
  EXPECT_EQ(rezor::AcceptedKeys("a\xE1z\xE1", 5), "ASSZSS");
  EXPECT_EQ(rezor::AcceptedKeys(std::string(200, '\xE1'), 5), std::string(255, 'S'));
}

TEST(ButtonRow, YesNoRaisedAndFlat) {
  rezor::ButtonRow raised = BuildButtonRow(" YES NO", 0, true);
  EXPECT_EQ(raised.row.str(), " YES    NO   ");
  EXPECT_EQ(raised.count, 2);
  EXPECT_EQ(raised.hot_keys.str(), "YN");
  EXPECT_EQ(raised.entries[0].start, 1);
  EXPECT_EQ(raised.entries[0].width, 7);
  EXPECT_EQ(raised.entries[0].hot_key, 'Y');
  EXPECT_EQ(raised.entries[1].start, 8);
  EXPECT_EQ(raised.entries[1].width, 6);
  EXPECT_EQ(raised.entries[1].hot_key, 'N');

  rezor::ButtonRow flat = BuildButtonRow(" YES NO", 0, false);
  EXPECT_EQ(flat.row.str(), " YES   NO  ");
  EXPECT_EQ(flat.entries[0].width, 6);
  EXPECT_EQ(flat.entries[1].start, 7);
  EXPECT_EQ(flat.entries[1].width, 5);
}

TEST(ButtonRow, BlanksPaddingAndHotKeys) {
  rezor::ButtonRow b = BuildButtonRow("   ok    cancel  \x84nd  ", 1, false);
  EXPECT_EQ(b.row.str(), "  ok     cancel     \x84nd   ");
  EXPECT_EQ(b.count, 3);
  EXPECT_EQ(b.hot_keys.str(), "OC\x8E");
  EXPECT_EQ(b.entries[1].start, 8);
  EXPECT_EQ(b.entries[1].width, 11);

  rezor::ButtonRow shared = BuildButtonRow(" Save Skip", 0, true);
  EXPECT_EQ(shared.hot_keys.str(), "SS");

  rezor::ButtonRow none = BuildButtonRow("    ", 0, true);
  EXPECT_EQ(none.count, 0);
  EXPECT_TRUE(none.row.empty());
  EXPECT_TRUE(none.hot_keys.empty());
}

TEST(ButtonRow, LimitsKeepWholeButtonsWithinTheWidestBox) {
  // Raised one-letter labels are 5 characters: a 16th would make the row 80, past
  // the widest box, so the row stops at the 15th (75 characters).
  std::string list;
  for (char c = 'A'; c < 'A' + 20; ++c) list += std::string(" ") + c;
  rezor::ButtonRow b = BuildButtonRow(list, 0, true);
  EXPECT_EQ(b.count, 15);
  EXPECT_EQ(b.row.size(), 75u);
  EXPECT_EQ(b.hot_keys.str(), "ABCDEFGHIJKLMNO");

  // Flat ones are 4 characters: 16 of them are 64, and a 17th is never taken.
  rezor::ButtonRow flat = BuildButtonRow(list, 0, false);
  EXPECT_EQ(flat.count, 16);
  EXPECT_EQ(flat.row.size(), 64u);
  EXPECT_EQ(flat.hot_keys.str(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(flat.entries[15].start, 61);

  // A single label wider than the widest box gives no button at all.
  rezor::ButtonRow wide = BuildButtonRow(" " + std::string(73, 'W'), 0, true);
  EXPECT_EQ(wide.count, 0);
  EXPECT_TRUE(wide.row.empty());
  // One character less fits exactly: 1 + 72 + 3 = 76.
  EXPECT_EQ(BuildButtonRow(" " + std::string(72, 'W'), 0, true).row.size(), 76u);
}

TEST(Deadline, TicksAndMidnight) {
  struct Case {
    std::uint32_t now;
    std::uint16_t seconds;
    std::uint32_t deadline;
  } cases[] = {
      {1000, 3, 1054},                  // 3 s: 54 ticks
      {0, 1, 18},                       // 182 div 10
      {0, 32767, 596359},               // exact in 32 bits, not folded to 16
      {0, 361, 6570},                   // past the 16-bit product of 360 s
      {1573000, 3, 15},                 // 1573054 mod 1573039
      {1573039, 0, 0},                  // the modulus is one less than a day
  };
  for (const Case& c : cases) EXPECT_EQ(rezor::Deadline(c.now, c.seconds), c.deadline) << c.now;
}

TEST(Deadline, ExpiryWindow) {
  struct Case {
    std::uint32_t now;
    std::uint32_t deadline;
    bool expired;
  } cases[] = {
      {1054, 1054, false},     {1055, 1054, true},          {1053, 1054, false},
      {1054 + 524463, 1054, true},   {1054 + 524464, 1054, false},
      // A deadline of 15 that wrapped past midnight is not passed at 1573030.
      {1573030, 15, false},    {10, 15, false},            {16, 15, true},
  };
  for (const Case& c : cases) EXPECT_EQ(rezor::DeadlineExpired(c.now, c.deadline), c.expired) << c.now;
}

}  // namespace
