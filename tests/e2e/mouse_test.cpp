// The mouse layer end to end: SGR reports from the terminal become driver events,
// region hits and the right InputEvents in formdemo's READ and in the program's
// exit question; the DOS text pointer (the cell's attribute XOR 77h) shows where
// the mouse is while it is shown, and no saved window ever keeps it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_screens.h"
#include "tests/e2e/screen_cells.h"

namespace {

using e2e::PtySession;

constexpr int kPointerXor = 0x77;
constexpr int kGetCol = 24, kNameRow = 4, kPhoneRow = 6;
constexpr int kLeft = 0, kRight = 2;

e2e::SessionOptions Program(const char* path) {
  e2e::SessionOptions o;
  o.program = path;
  return o;
}

bool CursorAt(PtySession& s, int col, int row) {
  return s.WaitUntil([&] { return s.pc_cursor_col() == col && s.pc_cursor_row() == row; });
}

std::string Where(const PtySession& s) {
  return "cursor at " + std::to_string(s.pc_cursor_col()) + "," + std::to_string(s.pc_cursor_row()) +
         "\n" + s.Screen();
}

void StartForm(PtySession& s) {
  ASSERT_TRUE(s.WaitForText("Space: Size")) << s.Screen();
  ASSERT_TRUE(CursorAt(s, kGetCol, kNameRow)) << Where(s);
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; })) << "no mouse reporting during the READ";
}

struct Pointer {
  int col = 0, row = 0;  // 0: none drawn
};

using Snapshot = e2e::ScreenCells;

// Cells that differ from want with the pointer drawn into it, as "col,row".
std::string Differences(const Snapshot& want, const Snapshot& got, Pointer pointer = {}) {
  std::string out;
  for (std::size_t i = 0; i < want.text.size(); ++i) {
    int col = static_cast<int>(i % 80) + 1, row = static_cast<int>(i / 80) + 1;
    int attr = want.attr[i] ^ (col == pointer.col && row == pointer.row ? kPointerXor : 0);
    if (want.text[i] != got.text[i] || attr != got.attr[i])
      out += std::to_string(col) + "," + std::to_string(row) + " ";
  }
  return out;
}

// The screen becomes want with only the pointer's cell inverted.
::testing::AssertionResult ShowsWithPointer(PtySession& s, const Snapshot& want, Pointer pointer) {
  std::string diff;
  if (s.WaitUntil([&] { return (diff = Differences(want, Snapshot::Of(s), pointer)).empty(); }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cells off: " << diff << "\n" << s.Screen();
}

// A left click is two reports, a press and a release, and the READ sees two
// events: the press on another field's region moves the cursor inside the
// current field (to the pointer's column, which lies within it), the release
// on that region moves to the other field at the clicked column.
TEST(MouseE2E, ClickIsAPressAndAReleaseThroughTheFieldsRegion) {
  PtySession s(Program(FORMDEMO_BINARY));
  StartForm(s);
  s.MousePress(kGetCol + 5, kPhoneRow);
  ASSERT_TRUE(CursorAt(s, kGetCol + 5, kNameRow)) << Where(s);
  s.MouseRelease(kGetCol + 5, kPhoneRow);
  ASSERT_TRUE(CursorAt(s, kGetCol + 5, kPhoneRow)) << Where(s);
  s.Type("7");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kPhoneRow, 12) == "555-070-0199"; }))
      << s.Row(kPhoneRow - 1);
  s.Type(e2e::key::Esc);
  ASSERT_TRUE(s.WaitForText("Stored values")) << s.Screen();
  EXPECT_TRUE(s.Contains("Phone       555-070-0199"));
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
}

// A drag with the left button held: every move over the field's region is an
// event with the button down, and the cursor follows the pointer's column.
TEST(MouseE2E, DragInsideAFieldMovesTheCursorAlong) {
  PtySession s(Program(FORMDEMO_BINARY));
  StartForm(s);
  s.MousePress(kGetCol + 2, kNameRow);
  ASSERT_TRUE(CursorAt(s, kGetCol + 2, kNameRow)) << Where(s);
  for (int col : {kGetCol + 6, kGetCol + 11, kGetCol + 19, kGetCol + 8}) {
    s.MouseMove(col, kNameRow, kLeft);
    EXPECT_TRUE(CursorAt(s, col, kNameRow)) << "dragged to " << col << "\n" << Where(s);
  }
  s.MouseRelease(kGetCol + 8, kNameRow);
  s.Type("x");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kNameRow, 12) == "Ada LoveXace"; })) << s.Row(kNameRow - 1);
  // Moving with no button held is no event: the cursor stays.
  s.MouseMove(kGetCol + 15, kNameRow);
  s.MouseMove(kGetCol + 1, kPhoneRow);
  s.Settle(50);
  EXPECT_EQ(s.pc_cursor_col(), kGetCol + 9);
  EXPECT_EQ(s.pc_cursor_row(), kNameRow);
  s.Type(e2e::key::Esc);
  ASSERT_TRUE(s.WaitForText("Stored values")) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
}

// The right button's release anywhere on the READ's screen is Esc; its press
// alone hits no region.
TEST(MouseE2E, RightButtonReleaseEndsTheReadLikeEsc) {
  PtySession s(Program(FORMDEMO_BINARY));
  StartForm(s);
  s.MousePress(70, 22, kRight);
  s.Settle(50);
  EXPECT_FALSE(s.Contains("Stored values")) << "a right press is no event";
  EXPECT_TRUE(CursorAt(s, kGetCol, kNameRow)) << Where(s);
  s.MouseRelease(70, 22, kRight);
  ASSERT_TRUE(s.WaitForText("Stored values")) << s.Screen();
  EXPECT_TRUE(s.Contains("ExitKey 27, SGExitCode 2.")) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
}

// The pointer is the one inverted cell where the mouse is, follows it, and is
// gone while no region list is active (the values screen waits for a key only).
TEST(MouseE2E, PointerIsTheInvertedCellWhereTheMouseIs) {
  PtySession s(Program(FORMDEMO_BINARY));
  StartForm(s);
  s.Settle(50);
  const Snapshot form = Snapshot::Of(s);  // no report yet: no pointer drawn
  EXPECT_EQ(form.attr[2 * 80 + 49], 0x1F);
  for (Pointer at : {Pointer{50, 3}, Pointer{51, 3}, Pointer{30, kNameRow}, Pointer{1, 25}, Pointer{80, 1}}) {
    s.MouseMove(at.col, at.row);
    EXPECT_TRUE(ShowsWithPointer(s, form, at)) << "pointer at " << at.col << "," << at.row;
  }
  s.MouseMove(50, 3);
  ASSERT_TRUE(ShowsWithPointer(s, form, {50, 3}));
  EXPECT_EQ(s.PcAttr(50, 3), 0x1F ^ kPointerXor);

  s.Type(e2e::key::Esc);
  ASSERT_TRUE(s.WaitForText("Stored values")) << s.Screen();
  // Row 3 is the values box's top frame: the cell under the mouse looks like
  // its neighbours.
  EXPECT_TRUE(s.WaitUntil([&] { return s.mouse_mode() == 0; })) << "reporting off without regions";
  EXPECT_EQ(s.PcCell(50, 3).text, "\u2550");
  EXPECT_EQ(s.PcAttr(50, 3), s.PcAttr(49, 3));
  EXPECT_EQ(s.PcAttr(50, 3), s.PcAttr(51, 3));
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// Windows saved and given back while the pointer is shown: F2's message box and
// the notes box open over the pointer, the pointer moves inside them, and when
// they close the form is back cell for cell, with only the pointer's own cell
// inverted where the mouse is now.
TEST(MouseE2E, PointerIsNeverKeptInsideASavedWindow) {
  PtySession s(Program(FORMDEMO_BINARY));
  StartForm(s);
  s.Settle(50);
  const Snapshot form = Snapshot::Of(s);
  s.MouseMove(40, 11);  // where the message box and the notes box will be
  ASSERT_TRUE(ShowsWithPointer(s, form, {40, 11}));

  s.Type(e2e::key::F(2));
  ASSERT_TRUE(s.WaitForText("The notes open in a box of their own.")) << s.Screen();
  s.Settle(50);
  const Snapshot box = Snapshot::Of(s);
  s.MouseMove(45, 12);
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcAttr(40, 11) == (box.attr[10 * 80 + 39] ^ kPointerXor); }))
      << "the pointer leaves its old cell as it was";
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText("\u2561 Notes \u255E")) << s.Screen();
  s.MouseMove(15, 12);
  s.Type("abc");
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains("Notes"); })) << s.Screen();
  EXPECT_TRUE(ShowsWithPointer(s, form, {15, 12}));

  // The same once more with the pointer still where the boxes open, and the
  // notes left by the right button (Esc).
  s.MouseMove(40, 11);
  ASSERT_TRUE(ShowsWithPointer(s, form, {40, 11}));
  s.Type(e2e::key::F(2));
  ASSERT_TRUE(s.WaitForText("The notes open in a box of their own.")) << s.Screen();
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText("\u2561 Notes \u255E")) << s.Screen();
  s.MousePress(40, 11, kRight);
  s.MouseRelease(40, 11, kRight);
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains("Notes"); })) << s.Screen();
  EXPECT_TRUE(ShowsWithPointer(s, form, {40, 11}));
  s.Type(e2e::key::Esc);
  ASSERT_TRUE(s.WaitForText("Stored values")) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
}

// The range message saves its row and gives it back while the READ's pointer is
// shown; the pointer moves over the message meanwhile. Afterwards the row is as
// it was, with only the pointer's cell inverted.
TEST(MouseE2E, RangeMessageRowComesBackWithoutThePointersMark) {
  constexpr int kAgeRow = 8;
  PtySession s(Program(FORMDEMO_BINARY));
  StartForm(s);
  s.Settle(50);
  const Snapshot form = Snapshot::Of(s);
  s.MouseMove(10, 1);
  ASSERT_TRUE(ShowsWithPointer(s, form, {10, 1}));
  s.Click(kGetCol, kAgeRow);
  ASSERT_TRUE(CursorAt(s, kGetCol, kAgeRow)) << Where(s);
  s.Type("300");  // the last column leaves the field, and the range check holds it
  ASSERT_TRUE(s.WaitForText("Range = 0 to 255   Press any key...")) << s.Screen();
  s.MouseMove(30, 1);
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcAttr(30, 1) != s.PcAttr(29, 1); })) << "the pointer over the message";
  EXPECT_EQ(s.PcAttr(10, 1), s.PcAttr(11, 1));
  s.Type("x");
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains("Range ="); })) << s.Screen();
  ASSERT_TRUE(CursorAt(s, kGetCol, kAgeRow)) << "the field keeps the cursor\n" << Where(s);
  // Only the field's text differs from the start: the refused 300 is still there.
  Snapshot want = form;
  for (int i = 0; i < 3; ++i) want.text[static_cast<std::size_t>((kAgeRow - 1) * 80 + kGetCol - 1 + i)] = std::string(1, "300"[i]);
  EXPECT_TRUE(ShowsWithPointer(s, want, {30, 1}));
  s.Type(e2e::key::Esc);
  ASSERT_TRUE(s.WaitForText("Stored values")) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
}

// In the exit question: pressing the left button on YES and dragging onto NO
// moves the highlight (the events with the button down hit NO's region), back
// onto YES moves it back, and releasing over NO answers NO. The configuration
// screen is then given back with only the pointer's cell inverted.
TEST(MouseE2E, DragAcrossTheMessageBoxButtonsMovesTheHighlight) {
  constexpr int kYellowOnGreen = 0x2E, kWhiteOnRed = 0x4F;
  PtySession s(Program(QUINTARO_BINARY));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle(50);
  const Snapshot configuration = Snapshot::Of(s);
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; }));
  // " YES " is 34-38 and " NO " 41-44 on row 21; the pointer stays off 34 and 44.
  auto highlighted = [&](bool yes) {
    return s.WaitUntil([&] {
      return s.PcAttr(34, 21) == (yes ? kYellowOnGreen : kWhiteOnRed) &&
             s.PcAttr(44, 21) == (yes ? kWhiteOnRed : kYellowOnGreen);
    });
  };
  ASSERT_TRUE(highlighted(true)) << s.Screen();
  s.MousePress(36, 21);
  s.Settle(30);
  EXPECT_TRUE(highlighted(true)) << "pressing on the selected button changes nothing";
  EXPECT_TRUE(s.Contains(e2e::kExitQuestion));
  s.MouseMove(42, 21, kLeft);
  EXPECT_TRUE(highlighted(false)) << "dragged onto NO";
  EXPECT_EQ(s.PcAttr(42, 21), kYellowOnGreen ^ kPointerXor);
  s.MouseMove(37, 21, kLeft);
  EXPECT_TRUE(highlighted(true)) << "dragged back onto YES";
  s.MouseMove(42, 21, kLeft);
  EXPECT_TRUE(highlighted(false)) << "dragged onto NO again";
  s.MouseRelease(42, 21);
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains(e2e::kExitQuestion); })) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.cursor_visible() && s.pc_cursor_row() == 12; })) << s.Screen();
  EXPECT_TRUE(ShowsWithPointer(s, configuration, {42, 21}));
  ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

}  // namespace
