// Terminals smaller than the 80 x 25 screen: the set-up program at 80x24 (its row 1
// left out, every screen whole and working, keys and clicks through the view,
// resizes both ways) and quintaro-box in terminals down to just its box; the
// notice only where even the box does not fit; the hidden cursor on the selected
// button for screen readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_screens.h"

namespace {

using e2e::PtySession;

constexpr int kFieldCol = 29, kFieldRow = 12;
// The exit question's buttons on row 21: " YES " from 34, " NO " from 41.
constexpr int kQuestionButtonRow = 21, kQuestionYes = 34, kQuestionNo = 41;
constexpr int kSelectedOnGreen = 0x2E;

e2e::SessionOptions Program(const char* binary, int cols, int rows, std::vector<std::string> args = {}) {
  e2e::SessionOptions o;
  o.program = binary;
  o.cols = cols;
  o.rows = rows;
  o.args = std::move(args);
  return o;
}

// The hidden cursor stands on the first letter of the button that starts at
// `col` (a blank, then the word).
bool CursorOnButton(const PtySession& s, int col, int row) {
  return !s.cursor_visible() && s.pc_cursor_col() == col + 1 && s.pc_cursor_row() == row;
}

// The configuration screen as an 80x24 terminal shows it: rows 2-25, so the
// title line on the terminal's last row, the box and its field whole.
void ExpectConfigurationAt80x24(const PtySession& s) {
  EXPECT_EQ(s.origin_row(), -1) << "row 1 (backdrop only) is the one left out";
  EXPECT_EQ(s.origin_col(), 0);
  EXPECT_EQ(s.Row(23).substr(0, 8), "QUINTARO") << "the title line on the last row\n" << s.Screen();
  EXPECT_EQ(s.PcText(8, 12, 20), "Path to USERLOG.BBS:");
  std::string label;
  for (int col = 7; col < 27; ++col) label += s.At(col, 10).text;
  EXPECT_EQ(label, "Path to USERLOG.BBS:") << "PC row 12 on terminal row 11";
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(s.pc_cursor_row(), kFieldRow);
}

TEST(ShortTerminalE2E, TheProgramAt80x24ShowsRows2To25AndWorks) {
  PtySession s(Program(QUINTARO_BINARY, 80, 24));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.cursor_visible() && s.pc_cursor_row() == kFieldRow; }))
      << s.Screen();
  ExpectConfigurationAt80x24(s);
  EXPECT_FALSE(s.Contains("needs an 80x"));

  // Typing edits the field; the cursor follows.
  s.Type("X");
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(kFieldCol, kFieldRow, 1) == "X"; })) << s.Screen();
  EXPECT_EQ(s.pc_cursor_col(), kFieldCol + 1);

  // The exit question whole, the cursor hidden on the selected button; a click
  // on NO maps through the view's origin.
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  EXPECT_EQ(s.PcText(35, 17, 12), " IMPORTANT! ");
  EXPECT_EQ(s.PcText(kQuestionYes, kQuestionButtonRow, 5), " YES ");
  EXPECT_EQ(s.PcText(kQuestionNo, kQuestionButtonRow, 4), " NO ");
  EXPECT_TRUE(s.WaitUntil([&] { return CursorOnButton(s, kQuestionYes, kQuestionButtonRow); }))
      << s.pc_cursor_col() << "," << s.pc_cursor_row();
  s.Type(e2e::key::Right);
  EXPECT_TRUE(s.WaitUntil([&] { return CursorOnButton(s, kQuestionNo, kQuestionButtonRow); }))
      << s.pc_cursor_col() << "," << s.pc_cursor_row();
  s.Type(e2e::key::Left);
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcAttr(kQuestionYes, kQuestionButtonRow) == kSelectedOnGreen; }));
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; })) << "no mouse reporting in the box";
  s.Click(kQuestionNo + 1, kQuestionButtonRow);
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains(e2e::kExitQuestion); })) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.cursor_visible() && s.pc_cursor_row() == kFieldRow; }))
      << "the click answered NO: the field takes keys again\n" << s.Screen();

  // 80x25 shows the whole screen; back at 80x24, row 1 is left out again.
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitUntil([&] { return s.origin_row() == 0 && s.Row(24).substr(0, 8) == "QUINTARO"; }))
      << s.Screen();
  EXPECT_EQ(s.PcText(kFieldCol, kFieldRow, 1), "X");
  s.Resize(80, 24);
  ASSERT_TRUE(s.WaitUntil([&] { return s.origin_row() == -1 && s.Row(23).substr(0, 8) == "QUINTARO"; }))
      << s.Screen();
  ExpectConfigurationAt80x24(s);

  // The first click after the resize maps through the new origin: Enter, then a
  // click on YES ends the question, and the closing screen's prompt on row 25 shows.
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; }));
  s.Click(kQuestionYes + 1, kQuestionButtonRow);
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  EXPECT_NE(s.Row(23).find("PRESS ANY KEY"), std::string::npos) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// "Continue?" over YES NO: the box is columns 33-48, rows 10-15, so it needs
// 16x6; the text on row 11 from column 36, " YES " at 35 and " NO " at 42 on
// row 13.
constexpr int kBoxButtonRow = 13, kBoxYes = 35, kBoxNo = 42;
constexpr int kBoxCols = 16, kBoxRows = 6;
constexpr int kBoxSelected = 0x0F;

TEST(ShortTerminalE2E, TheBoxIsAnsweredInAnyTerminalThatHoldsIt) {
  struct Size {
    int cols, rows;
  };
  const Size sizes[] = {{80, 25}, {80, 24}, {50, 12}, {kBoxCols, kBoxRows}};
  for (const Size& size : sizes) {
    for (bool by_mouse : {false, true}) {
      SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows) +
                   (by_mouse ? " by mouse" : " by keys"));
      PtySession s(Program(QUINTARO_BOX_BINARY, size.cols, size.rows, {"Continue?", "YES", "NO"}));
      ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(36, 11, 9) == "Continue?"; })) << s.Screen();
      // The whole box is in view: both corners, both buttons.
      EXPECT_EQ(s.PcText(33, 10, 1), "\u250C") << s.Screen();
      EXPECT_EQ(s.PcText(48, 15, 1), "\u2518") << s.Screen();
      EXPECT_EQ(s.PcText(kBoxYes, kBoxButtonRow, 5), " YES ");
      EXPECT_EQ(s.PcText(kBoxNo, kBoxButtonRow, 4), " NO ");
      EXPECT_EQ(s.PcAttr(kBoxYes, kBoxButtonRow), kBoxSelected);
      EXPECT_TRUE(s.WaitUntil([&] { return CursorOnButton(s, kBoxYes, kBoxButtonRow); }))
          << s.pc_cursor_col() << "," << s.pc_cursor_row();
      if (by_mouse) {
        ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; }));
        s.Click(kBoxNo + 1, kBoxButtonRow);
      } else {
        s.Type(e2e::key::Right);
        EXPECT_TRUE(s.WaitUntil([&] { return CursorOnButton(s, kBoxNo, kBoxButtonRow); }))
            << s.pc_cursor_col() << "," << s.pc_cursor_row();
        s.Type(e2e::key::Enter);
      }
      EXPECT_EQ(s.WaitExit(), 2);
      EXPECT_EQ(s.RestoreProblems(), "");
    }
  }
}

// Where even the box does not fit, the notice says what it needs; keys typed
// meanwhile are dropped; once the terminal holds the box, it is shown and
// answered.
TEST(ShortTerminalE2E, TheNoticeStandsOnlyWhereTheBoxDoesNotFit) {
  struct Size {
    int cols, rows;
    const char* notice;  // as the terminal's first row shows it
  };
  const Size sizes[] = {
      {40, kBoxRows - 1, "quintaro-box needs a 16x6 terminal; this"},
      {kBoxCols - 1, 10, "quintaro-box ne"},  // as much as 15 columns hold
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.notice);
    PtySession s(Program(QUINTARO_BOX_BINARY, size.cols, size.rows, {"Continue?", "YES", "NO"}));
    ASSERT_TRUE(s.WaitForText(size.notice)) << s.Screen();
    EXPECT_FALSE(s.view_shown());
    s.Type("n");  // dropped: the box is not shown
    s.Settle();
    s.Resize(kBoxCols, kBoxRows);
    ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(36, 11, 9) == "Continue?"; })) << s.Screen();
    EXPECT_TRUE(s.running()) << "a key typed while the notice stood answered the box";
    s.Type("n");
    EXPECT_EQ(s.WaitExit(), 2);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

// At 80x25 too the hidden cursor rests on the selected button of the exit
// question, and follows the selection.
TEST(ShortTerminalE2E, TheHiddenCursorRestsOnTheSelectedButton) {
  PtySession s(Program(QUINTARO_BINARY, 80, 25));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  const struct {
    std::string_view key;
    int button;
  } steps[] = {{"", kQuestionYes}, {e2e::key::Right, kQuestionNo}, {e2e::key::Tab, kQuestionYes},
               {e2e::key::Left, kQuestionNo}};
  for (const auto& step : steps) {
    s.Type(step.key);
    EXPECT_TRUE(s.WaitUntil([&] { return CursorOnButton(s, step.button, kQuestionButtonRow); }))
        << step.button << ": cursor at " << s.pc_cursor_col() << "," << s.pc_cursor_row();
  }
  s.Type("n");
  // Back in the field, the visible cursor is the PC's own again.
  ASSERT_TRUE(s.WaitUntil([&] { return s.cursor_visible() && s.pc_cursor_row() == kFieldRow; }))
      << s.Screen();
  EXPECT_EQ(s.pc_cursor_col(), kFieldCol);
  ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
