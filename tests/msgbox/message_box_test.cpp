// Message boxes other than the exit question: directives, time-outs, key lists,
// the "any key" and no-wait modes, colour-coded lines, boxes at the screen's edges,
// and the settings with their start-up values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rezor/msgbox/message_box.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/keys.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/text.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"
#include "tests/msgbox/msgbox_fixture.h"

namespace {

using msgbox_test::MessageBoxTest;
using msgbox_test::Snapshot;
using msgbox_test::TicksAt;
using std::string_literals::operator""s;

constexpr std::uint8_t kBlackOnGrey = 0x70;

std::string Rotated(std::string s, int n) {
  for (int i = 0; i < n; ++i) s = s.substr(1) + s[0];
  return s;
}

TEST_F(MessageBoxTest, StartupValuesAndSetters) {
  EXPECT_EQ(rezor::MessageTop, 255);
  EXPECT_EQ(rezor::MessageFrame, 1);
  EXPECT_TRUE(rezor::MessageTitle.empty());
  EXPECT_EQ(rezor::MessageFrameColors.foreground, 0);
  EXPECT_EQ(rezor::MessageFrameColors.background, 7);
  EXPECT_EQ(rezor::MessageTextColors.foreground, 0);
  EXPECT_EQ(rezor::MessageTextColors.background, 7);
  EXPECT_EQ(rezor::ButtonColors.foreground, 0);
  EXPECT_EQ(rezor::ButtonColors.background, 7);
  EXPECT_EQ(rezor::SelectedButtonColors.foreground, 15);
  EXPECT_EQ(rezor::SelectedButtonColors.background, 0);
  EXPECT_FALSE(rezor::KeepMessages);
  EXPECT_EQ(rezor::ButtonPadding, 0);
  EXPECT_EQ(rezor::OpenMessages, 0);
  EXPECT_EQ(rezor::ColorCodeDepth, 0);
  EXPECT_TRUE(rezor::RaisedButtons);  // a colour VGA
  EXPECT_EQ(rezor::SavedCursorShape, 0x0607);

  rezor::SetMessageTitle(17, 130, std::string(100, 'T'));
  EXPECT_EQ(rezor::MessageTop, 17);
  EXPECT_EQ(rezor::MessageFrame, 130);
  EXPECT_EQ(rezor::MessageTitle.str(), std::string(80, 'T'));
  rezor::SetMessageColors(1, 2, 3, 4);
  EXPECT_EQ(rezor::MessageFrameColors.foreground, 1);
  EXPECT_EQ(rezor::MessageFrameColors.background, 2);
  EXPECT_EQ(rezor::MessageTextColors.foreground, 3);
  EXPECT_EQ(rezor::MessageTextColors.background, 4);
  rezor::SetButtonColors(5, 6, 7, 0);
  EXPECT_EQ(rezor::ButtonColors.foreground, 5);
  EXPECT_EQ(rezor::ButtonColors.background, 6);
  EXPECT_EQ(rezor::SelectedButtonColors.foreground, 7);
  EXPECT_EQ(rezor::SelectedButtonColors.background, 0);
}

TEST_F(MessageBoxTest, MonochromeStartupAndCursorShapes) {
  rezor::pc::PowerOn({.monochrome = true});
  rezor::pc::Bios().cursor_shape = 0x0607;  // a BIOS that keeps the colour shape
  StartLayers();
  EXPECT_FALSE(rezor::RaisedButtons);
  EXPECT_EQ(rezor::SavedCursorShape, 0x0C0D);
  rezor::HideCursorShape();
  EXPECT_EQ(host.CursorShape(), 0x2020);
  rezor::RestoreCursorShape();
  EXPECT_EQ(host.CursorShape(), 0x0C0D);
  rezor::SetCursorShape(0x0B0C);
  rezor::SaveCursorShape();  // any other shape is kept as it is
  EXPECT_EQ(rezor::SavedCursorShape, 0x0B0C);
}

TEST_F(MessageBoxTest, EmptyMessageShowsNothingAndReadsNothing) {
  Backdrop();
  const std::vector<std::uint8_t> before = Screen();
  host.Type("y");
  for (const char* message : {"", "CENTERTEXT", "timeout=5", "centertextTIMEOUT=12"}) {
    EXPECT_EQ(rezor::MessageBox(message, "BUTTONS=YES NO"), 0) << message;
    EXPECT_EQ(Screen(), before) << message;
    EXPECT_EQ(rezor::WindowStack, nullptr);
    EXPECT_TRUE(host.InputPending());
  }
}

TEST_F(MessageBoxTest, OneLineIsCentredWithoutCentertextAndMoreLinesAreNot) {
  // One line of 5 in a box as wide as the prompt (18): centred 6 columns in.
  host.After(60);
  host.Type("x");
  EXPECT_EQ(rezor::MessageBox("Hello", rezor::MbAnyKey), 'X');
  EXPECT_EQ(Shown().Text(38, 12, 5), "Hello");
  // Two lines without the directive start at the text column; with it, centred.
  host.After(60);
  host.Type("x");
  EXPECT_EQ(rezor::MessageBox("Hello;Wide world!!", "x"), 'X');
  EXPECT_EQ(Shown().Text(35, 11, 5), "Hello");  // W = 12, L = 35
  host.After(60);
  host.Type("x");
  EXPECT_EQ(rezor::MessageBox("Hello;Wide world!!centertext", "x"), 'X');
  EXPECT_EQ(Shown().Text(38, 11, 5), "Hello");
  EXPECT_EQ(Shown().Text(35, 12, 12), "Wide world!!");
}

TEST_F(MessageBoxTest, TimeoutDirectiveAndItsText) {
  // Without a digit the directive is text and nothing times out: a key long after
  // still answers.
  host.After(10000);
  host.Type("q");
  EXPECT_EQ(rezor::MessageBox("timeout=x", ""), 'Q');
  EXPECT_EQ(Shown().Text(36, 12, 9), "timeout=x");
  EXPECT_GE(host.micros(), 10000000);

  // The digits beyond the sixth stay in the text.
  host.After(60);
  host.Type("q");
  EXPECT_EQ(rezor::MessageBox("TIMEOUT=0000035", ""), 'Q');
  EXPECT_EQ(Shown().Text(40, 12, 1), "5");
}

TEST_F(MessageBoxTest, TimeoutClosesAtTheFirstPollPastTheDeadline) {
  struct Case {
    const char* message;
    std::string options;
    std::uint8_t answer;
  } cases[] = {
      {"TIMEOUT=3Save?", "BUTTONS=Yes No", 27},
      {"timeout=3Wait", "", 0},
      {"timeout=3Wait", "jn", 0},
      {"timeout=3Wait", "\x02"s, 0},
      {"timeout=3Wait", "\x03"s, 0},
  };
  for (const Case& c : cases) {
    const std::uint32_t start = rezor::pc::TimerTicks();
    EXPECT_EQ(rezor::MessageBox(c.message, c.options), c.answer) << c.message << c.options.size();
    // 3 s are 54 ticks; expired once the count exceeds the deadline.
    EXPECT_EQ(rezor::pc::TimerTicks() - start, 55u) << c.options.size();
    EXPECT_EQ(rezor::WindowStack, nullptr);
  }
}

TEST_F(MessageBoxTest, KeyJustBeforeTheDeadlineStillAnswersAndOneAfterIsLeft) {
  host.After(2900);  // tick 52
  host.Type("j");
  EXPECT_EQ(rezor::MessageBox("timeout=3Continue?", "jn"), 'J');
  host.After(3150);  // tick 57, after the time-out of a box started now
  host.Type("j");
  EXPECT_EQ(rezor::MessageBox("timeout=3Continue?", "jn"), 0);
  EXPECT_TRUE(host.InputPending());
}

TEST_F(MessageBoxTest, DeadlinePastMidnightWaitsForTheNewDay) {
  rezor::pc::SetTimerTicks(1573030);
  const std::int64_t start = host.micros();
  EXPECT_EQ(rezor::MessageBox("timeout=3Late", "BUTTONS=OK"), 27);
  // The deadline is (1573030 + 54) mod 1573039 = 45: not passed while the count is
  // still before midnight, passed at 46 of the new day (56 ticks later).
  EXPECT_EQ(rezor::pc::TimerTicks(), 46u);
  EXPECT_EQ(TicksAt(host.micros()) - TicksAt(start), 56u);
}

TEST_F(MessageBoxTest, KeyListTakesOnlyItsKeys) {
  struct Case {
    std::string options;
    std::vector<std::uint16_t> keys;
    std::uint8_t answer;
    std::uint8_t date_format;
  } cases[] = {
      {"jn", {rezor::pc::KeyForChar('x'), rezor::pc::Esc, rezor::pc::F1, rezor::pc::Enter, rezor::pc::KeyForChar('n')}, 'N', 0},
      {"jn", {rezor::pc::KeyForChar('J')}, 'J', 0},
      {"JN", {rezor::pc::KeyForChar('j')}, 'J', 0},
      {"\x84", {rezor::pc::KeyForChar(0x84)}, 0x8E, 0},  // ä answers as Ä
      // Extended keys count as their scan code + 128: Right is CDh, F1 BBh.
      {"\xCD", {rezor::pc::F1, rezor::pc::Right}, 0xCD, 0},
      {"", {rezor::pc::F1}, 0xBB, 0},
      {"", {rezor::pc::Esc}, 27, 0},
      // Format 5 spells the sharp s as SS: the S key answers, the sharp s does not.
      {"\xE1", {rezor::pc::KeyForChar(0xE1), rezor::pc::KeyForChar('s')}, 'S', 5},
      {"\xE1", {rezor::pc::KeyForChar('s'), rezor::pc::KeyForChar(0xE1)}, 0xE1, 0},
  };
  for (const Case& c : cases) {
    rezor::DateFormat = c.date_format;
    for (std::uint16_t k : c.keys) host.Press(k);
    EXPECT_EQ(rezor::MessageBox("Choose", c.options), c.answer) << c.options;
    EXPECT_FALSE(host.InputPending()) << c.options;
  }
}

TEST_F(MessageBoxTest, MouseReleaseInsideABoxWithoutButtonsIsABlank) {
  // "Hello" alone: a box 18 wide (any key) or 5 wide (key list) around row 12.
  host.Click(10, 5);   // outside: nothing
  host.Click(40, 12);  // inside: any release
  EXPECT_EQ(rezor::MessageBox("Hello", ""), ' ');
  host.RightClick(36, 11);  // the top frame belongs to the box
  EXPECT_EQ(rezor::MessageBox("Hello", rezor::MbAnyKey), ' ');
  // A key list box takes the release as a blank and swallows it unless listed.
  host.Click(38, 12);
  host.Type("n");
  EXPECT_EQ(rezor::MessageBox("Hello", "jn"), 'N');
  host.Click(38, 12);
  EXPECT_EQ(rezor::MessageBox("Hello", "j n"), ' ');
  // Options beginning with code 1 (not the no-wait mode itself): no box region.
  host.Click(38, 12);
  host.Type("z");
  EXPECT_EQ(rezor::MessageBox("Hello", "\x01z"s), 'Z');
  EXPECT_EQ(rezor::MouseRegions, nullptr);
  EXPECT_FALSE(rezor::MouseRegionsActive);
}

TEST_F(MessageBoxTest, AnyKeyPromptPlaceAndColours) {
  rezor::SetMessageColors(14, 1, 0, 7);  // frame 1Eh, text 70h
  struct Case {
    std::string options;
    std::uint8_t prompt_attr;
  } cases[] = {
      {"\x02"s, kBlackOnGrey},
      {"\x03"s, kBlackOnGrey},
      {"\x04"s, 0x1E},
      {"\x02zz"s, kBlackOnGrey},  // in the group: the prompt, any key; not framed
  };
  for (const Case& c : cases) {
    host.shots.clear();
    host.After(60);
    host.Press(rezor::pc::F2);
    EXPECT_EQ(rezor::MessageBox("Hello", c.options), 0x3C + 128);
    const Snapshot& s = Shown();
    // W = 18, L = 32: box 30-51 on rows 11-13; the prompt on the bottom frame.
    EXPECT_EQ(s.Text(32, 13, 18), std::string(rezor::kAnyKeyPrompt)) << c.options.size();
    for (int col = 32; col < 50; ++col) EXPECT_EQ(s.Attr(col, 13), c.prompt_attr) << col;
    EXPECT_EQ(s.Char(30, 13), 0xC0);
    EXPECT_EQ(s.Char(31, 13), 0xC4);
    EXPECT_EQ(s.Char(50, 13), 0xC4);
    EXPECT_EQ(s.Attr(31, 13), 0x1E);
  }
  // Just past the group: a key list of codes 4 and 1, no prompt, F2 swallowed.
  host.shots.clear();
  host.After(60);
  host.Press(rezor::pc::F2);
  EXPECT_EQ(rezor::MessageBox("timeout=1Hello", "\x04\x01"s), 0);
  EXPECT_EQ(Shown().Text(36, 13, 9), "\xC0" + std::string(7, '\xC4') + "\xD9");
  EXPECT_TRUE(host.shots.size() > 1);
}

TEST_F(MessageBoxTest, ScrollingPromptMovesOneStepEveryThirdTick) {
  host.After(1000);
  host.Type("k");
  const std::uint32_t start = TicksAt(host.micros());
  EXPECT_EQ(rezor::MessageBox("Hello", rezor::MbAnyKeyScroll), 'K');
  const std::string prompt(rezor::kAnyKeyPrompt);
  int last_step = 0;
  for (const Snapshot& s : host.shots) {
    int ticks = static_cast<int>(TicksAt(s.micros) - start);
    // Written (as it was) at tick 3, then rotated one more every 3 ticks.
    int step = std::max(0, ticks / 3 - 1);
    EXPECT_EQ(s.Text(32, 13, 18), Rotated(prompt, step)) << "tick " << ticks;
    last_step = step;
  }
  EXPECT_GE(last_step, 4);  // it kept moving for the whole second
}

TEST_F(MessageBoxTest, NoWaitModesLeaveTheBoxUntilCloseMessage) {
  Backdrop();
  rezor::SetCursorShape(0x0607);
  const std::vector<std::uint8_t> before = Screen();

  // Nothing is queued: a box that waited would fail the test.
  EXPECT_EQ(rezor::MessageBox("Working...", rezor::MbNoWait), 0);
  EXPECT_EQ(rezor::OpenMessages, 1);
  EXPECT_EQ(host.Char(34, 11), 0xDA);  // W = 10, L = 36: box 34-47 on rows 11-13
  EXPECT_EQ(host.Text(36, 12, 10), "Working...");
  EXPECT_EQ(host.CursorShape(), 0x0607);
  EXPECT_EQ(rezor::ColorStackDepth(), 0);
  EXPECT_EQ(rezor::MouseStack, nullptr);
  EXPECT_EQ(rezor::MouseRegions, nullptr);
  rezor::CloseMessage();
  EXPECT_EQ(rezor::OpenMessages, 0);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(rezor::WindowStack, nullptr);

  EXPECT_EQ(rezor::MessageBox("Working...", rezor::MbNoWaitNoCursor), 0);
  EXPECT_EQ(host.CursorShape(), 0x2020);  // stays hidden
  rezor::CloseMessage();
  EXPECT_EQ(host.CursorShape(), 0x0607);  // the shape that box remembered
  EXPECT_EQ(Screen(), before);

  rezor::CloseMessage();  // none open: nothing to pop
  EXPECT_EQ(rezor::OpenMessages, 0);
  EXPECT_EQ(Screen(), before);
}

TEST_F(MessageBoxTest, ANewBoxClosesOnlyTheLastOneLeftOpen) {
  Backdrop();
  const std::vector<std::uint8_t> before = Screen();
  rezor::SetMessageTitle(3, 1, "");
  rezor::MessageBox("First", rezor::MbNoWait);
  const std::vector<std::uint8_t> with_first = Screen();
  rezor::KeepMessages = true;
  rezor::SetMessageTitle(8, 1, "");
  rezor::MessageBox("Second", rezor::MbNoWait);
  EXPECT_EQ(rezor::OpenMessages, 2);
  EXPECT_EQ(host.Text(38, 4, 5), "First");
  EXPECT_EQ(host.Text(38, 9, 6), "Second");

  rezor::KeepMessages = false;
  rezor::SetMessageTitle(15, 1, "");
  host.After(60);
  host.Type("x");
  EXPECT_EQ(rezor::MessageBox("Third", ""), 'X');
  const Snapshot& s = Shown();
  EXPECT_EQ(s.Text(38, 4, 5), "First");
  EXPECT_NE(s.Text(38, 9, 6), "Second");
  EXPECT_EQ(rezor::OpenMessages, 1);
  EXPECT_EQ(Screen(), with_first);
  rezor::CloseMessage();
  EXPECT_EQ(Screen(), before);

  // Without KeepMessages a second no-wait box replaces the first.
  rezor::MessageBox("First", rezor::MbNoWait);
  rezor::SetMessageTitle(8, 1, "");
  rezor::MessageBox("Second", rezor::MbNoWait);
  EXPECT_EQ(rezor::OpenMessages, 1);
  rezor::CloseMessage();
  EXPECT_EQ(Screen(), before);

  // The closing comes before the message is looked at: an empty one closes too.
  rezor::MessageBox("First", rezor::MbNoWait);
  EXPECT_EQ(rezor::MessageBox("", ""), 0);
  EXPECT_EQ(rezor::OpenMessages, 0);
  EXPECT_EQ(Screen(), before);
}

TEST_F(MessageBoxTest, ColourCodesOpenAndCloseLevelsAcrossLines) {
  rezor::SetMessageColors(0, 7, 6, 1);  // text 16h
  rezor::EditColor = 0x4E;
  rezor::SetColors(2, 0, 3, 5);
  const std::uint8_t normal = rezor::NormalColor, enhanced = rezor::EnhancedColor;
  const std::string message =
      "\x00" "ab\x01" "cd\x00" "ef;"   // bright, closed again
      "\x00" "gh\x04" "ij;"            // blinking, left open...
      "kl;"                            // ...for the next line (shown without codes)
      "\x00\x05" "mn\x00;"             // closes it, then swapped colours
      "\x00\x03" "op"s;                // the edit colour, left open at the end
  host.After(60);
  host.Type("x");
  EXPECT_EQ(rezor::MessageBox(message, ""), 'X');
  // Five lines, W = 6, L = 38, rows 10-14.
  const Snapshot& s = Shown();
  struct Cell {
    int col, row;
    char ch;
    std::uint8_t attr;
  } cells[] = {
      {38, 10, 'a', 0x16}, {39, 10, 'b', 0x16}, {40, 10, 'c', 0x1E}, {41, 10, 'd', 0x1E},
      {42, 10, 'e', 0x16}, {43, 10, 'f', 0x16}, {38, 11, 'g', 0x16}, {40, 11, 'i', 0x96},
      {41, 11, 'j', 0x96}, {38, 12, 'k', 0x96}, {39, 12, 'l', 0x96}, {38, 13, 'm', 0x61},
      {39, 13, 'n', 0x61}, {38, 14, 'o', 0x4E}, {39, 14, 'p', 0x4E}, {40, 14, ' ', 0x16},
      // The interior's blank columns beside the text take the text colour, not the frame's.
      {37, 10, ' ', 0x16}, {44, 10, ' ', 0x16}, {37, 14, ' ', 0x16}, {44, 14, ' ', 0x16},
      {36, 10, '\xB3', 0x70}, {45, 14, '\xB3', 0x70},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(s.Char(c.col, c.row), static_cast<std::uint8_t>(c.ch)) << c.col << "," << c.row;
    EXPECT_EQ(s.Attr(c.col, c.row), c.attr) << c.col << "," << c.row;
  }
  // Levels left open end with the box: the caller's colours and stack are back.
  EXPECT_EQ(rezor::ColorCodeDepth, 0);
  EXPECT_EQ(rezor::ColorStackDepth(), 0);
  EXPECT_EQ(rezor::NormalColor, normal);
  EXPECT_EQ(rezor::EnhancedColor, enhanced);
  EXPECT_EQ(rezor::EditColor, 0x4E);
}

TEST_F(MessageBoxTest, ColourCodeTwoDropsTheIntensityBit) {
  rezor::SetMessageColors(0, 7, 14, 1);  // text 1Eh: bright yellow on blue
  host.After(60);
  host.Type("x");
  EXPECT_EQ(rezor::MessageBox("\x00" "a\x02" "b\x00" "c"s, ""), 'X');
  const Snapshot& s = Shown();  // W = 3, L = 39, row 12
  EXPECT_EQ(s.Text(39, 12, 3), "abc");
  EXPECT_EQ(s.Attr(39, 12), 0x1E);
  EXPECT_EQ(s.Attr(40, 12), 0x16);
  EXPECT_EQ(s.Attr(41, 12), 0x1E);
}

TEST_F(MessageBoxTest, CodesWithoutCodeZeroAreShownAndNeverCrossTheFrame) {
  // Centred coded line: moved right by half its codes (3 div 2).
  host.After(60);
  host.Type("x");
  rezor::MessageBox("\x00\x01Hi\x00;wide line hereCENTERTEXT"s, "");
  // W = 14, L = 34: "Hi" at 34 + 6 + 1.
  EXPECT_EQ(Shown().Text(41, 11, 2), "Hi");
  EXPECT_EQ(Shown().Text(34, 12, 14), "wide line here");

  // Codes 1-5 in a line without a code 0 are characters; width counts only the rest.
  host.After(60);
  host.Type("x");
  rezor::MessageBox("a\x01" "b", "");
  EXPECT_EQ(Shown().Text(40, 12, 3), "a\x01" "b");  // W = 2, L = 40

  // Seven shown codes and 3 letters in a box 3 wide: cut at the interior's edge.
  Backdrop();
  const std::vector<std::uint8_t> before = Screen();
  host.shots.clear();
  host.After(60);
  host.Type("x");
  rezor::MessageBox("\x01\x02\x03\x04\x05\x01\x02" "abc", "");
  const Snapshot& s = Shown();  // W = 3, L = 39: box 37-43, interior 38-42
  EXPECT_EQ(s.Text(39, 12, 4), "\x01\x02\x03\x04");
  EXPECT_EQ(s.Char(43, 12), 0xB3);
  for (int col = 44; col <= 80; ++col)
    EXPECT_EQ(s.Char(col, 12), before[Snapshot::Offset(col, 12)]) << col;
}

// While the box waits, its rectangle (box and shadow) is the active box, and the
// focus point stands on the first letter of the selected button, following the
// selection; the PC cursor stays hidden. Afterwards neither is left behind.
TEST_F(MessageBoxTest, TheFocusPointFollowsTheSelectedButton) {
  Backdrop();
  host.After(60);
  host.Press(rezor::pc::Right);
  host.After(60);
  host.Press(rezor::pc::Enter);
  EXPECT_EQ(rezor::MessageBox("Save the settings?", "BUTTONS=Yes No"), 'N');
  std::string focused;  // the letters the focus point stood on, in turn
  for (const Snapshot& s : host.shots) {
    const rezor::pc::ViewHints& h = s.hints;
    ASSERT_FALSE(h.active_box.empty());
    // The box's top-left corner is the saved rectangle's; its bottom-right corner
    // leaves room for the shadow (two columns, one row).
    EXPECT_EQ(s.Char(h.active_box.left + 1, h.active_box.top + 1), 0xDA);
    EXPECT_EQ(s.Char(h.active_box.right - 1, h.active_box.bottom), 0xD9);
    if (h.focus_col < 0) continue;
    EXPECT_EQ(s.cursor_shape & 0x2000, 0x2000);
    EXPECT_EQ(s.Attr(h.focus_col + 1, h.focus_row + 1), 0x0F);  // the selected button's colours
    const char ch = static_cast<char>(s.Char(h.focus_col + 1, h.focus_row + 1));
    if (focused.empty() || focused.back() != ch) focused += ch;
  }
  EXPECT_EQ(focused, "YN");
  EXPECT_TRUE(rezor::pc::CurrentViewHints().active_box.empty());
  EXPECT_EQ(rezor::pc::CurrentViewHints().focus_col, -1);
}

TEST_F(MessageBoxTest, BoxBelowTheLastRowMovesUpAndMessageTopKeepsItsValue) {
  Backdrop();
  const std::vector<std::uint8_t> before = Screen();
  rezor::SetMessageTitle(22, 130, "");
  host.After(60);
  host.Press(rezor::pc::Enter);
  // Three lines and buttons: H = 6, so rows 22-29 become 18-25.
  EXPECT_EQ(rezor::MessageBox("one;two;three", "BUTTONS=OK"), 'O');
  const Snapshot& s = Shown();  // W = 6 (the button row " OK   "), L = 38
  EXPECT_EQ(s.Char(36, 18), 0xC9);
  EXPECT_EQ(s.Char(36, 25), 0xC8);
  EXPECT_EQ(s.Text(38, 19, 3), "one");
  EXPECT_EQ(rezor::MessageTop, 22);
  EXPECT_EQ(Screen(), before);
}

TEST_F(MessageBoxTest, TallerThanTheScreenKeepsTheLinesThatFit) {
  Backdrop();
  const std::vector<std::uint8_t> before = Screen();
  std::string message;
  for (int i = 1; i <= 30; ++i) message += "L" + std::to_string(i) + (i < 30 ? ";" : "");
  host.After(60);
  host.Type("y");
  EXPECT_EQ(rezor::MessageBox(message, "BUTTONS=Yes"), 'Y');
  // 20 lines and the button rows fill rows 1-25 (centring would give row 0).
  const Snapshot& s = Shown();
  EXPECT_EQ(s.Char(35, 1), 0xDA);
  EXPECT_EQ(s.Text(37, 2, 2), "L1");
  EXPECT_EQ(s.Text(37, 21, 3), "L20");
  EXPECT_EQ(s.Char(35, 25), 0xC0);
  EXPECT_EQ(rezor::MessageTop, 255);
  EXPECT_EQ(Screen(), before);
}

TEST_F(MessageBoxTest, WidestButtonRowFitsTheScreen) {
  Backdrop();
  const std::vector<std::uint8_t> before = Screen();
  rezor::SetMessageTitle(255, 130, "");
  std::string list = "BUTTONS=";
  for (char c = 'A'; c < 'A' + 20; ++c) list += std::string(" ") + c;
  host.After(60);
  host.Type("pa");  // P is the 16th word: left out with its hot key
  EXPECT_EQ(rezor::MessageBox("Pick", list), 'A');
  // 15 raised buttons: W = 75, L = 3, the box 1-79 with a one-column shadow.
  const Snapshot& s = Shown();
  EXPECT_EQ(s.Char(1, 9), 0xC9);  // rows 9-14
  EXPECT_EQ(s.Char(79, 9), 0xBB);
  EXPECT_EQ(s.Attr(80, 10), 0x08);
  EXPECT_EQ(s.Text(3, 12, 5), " A \xDC ");
  EXPECT_EQ(s.Text(73, 12, 3), " O ");
  EXPECT_EQ(Screen(), before);
}

TEST_F(MessageBoxTest, TextWindowCursorAndColoursAreGivenBack) {
  rezor::SetColors(14, 1, 0, 3);
  rezor::pc::SetWindow(10, 5, 70, 20);
  rezor::pc::GotoXY(3, 4);
  rezor::SetCursorShape(0x0407);
  const std::uint8_t normal = rezor::NormalColor, enhanced = rezor::EnhancedColor;
  const std::uint8_t text_attr = rezor::TextAttribute;
  for (std::string options : {"BUTTONS=Ok"s, ""s, "\x03"s}) {
    host.Press(rezor::pc::Enter);
    rezor::MessageBox("Done", options);
    const rezor::pc::TextWindow& w = rezor::pc::CurrentWindow();
    EXPECT_EQ(w.left, 10);
    EXPECT_EQ(w.top, 5);
    EXPECT_EQ(w.right, 70);
    EXPECT_EQ(w.bottom, 20);
    EXPECT_EQ(rezor::pc::WhereX(), 3);
    EXPECT_EQ(rezor::pc::WhereY(), 4);
    EXPECT_EQ(host.CursorShape(), 0x0407);
    EXPECT_EQ(rezor::NormalColor, normal);
    EXPECT_EQ(rezor::EnhancedColor, enhanced);
    EXPECT_EQ(rezor::TextAttribute, text_attr);
  }
}

}  // namespace
