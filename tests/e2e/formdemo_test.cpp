// The toolkit's example form end to end: formdemo in a pseudo-terminal, typed into
// and clicked at as a user would, read back through libvterm. Fields, the READ's
// mouse regions, the refusing VALID, the F2 hot key's message box and nested
// READ, and the stored values shown after the READ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/screen_cells.h"

namespace {

using e2e::PtySession;

// Where the demo puts its fields: every GET starts in column 24, one per row.
constexpr int kGetCol = 24;
constexpr int kNameRow = 4, kPasswordRow = 5, kPhoneRow = 6, kMemberRow = 7, kAgeRow = 8,
              kSizeRow = 17;
constexpr int kFieldAttr = 0x70;  // black on light grey

e2e::SessionOptions FormDemo() {
  e2e::SessionOptions o;
  o.program = FORMDEMO_BINARY;
  return o;
}

// Waits for the form and its first field; the READ's regions make the program ask
// for mouse reports.
void StartForm(PtySession& s) {
  ASSERT_TRUE(s.WaitForText("Space: Size")) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.pc_cursor_col() == kGetCol && s.pc_cursor_row() == kNameRow; }))
      << s.pc_cursor_col() << "," << s.pc_cursor_row();
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; })) << "no mouse reporting during the READ";
}

bool CursorAt(PtySession& s, int col, int row) {
  return s.WaitUntil([&] { return s.pc_cursor_col() == col && s.pc_cursor_row() == row; });
}

std::string Where(const PtySession& s) {
  return "cursor at " + std::to_string(s.pc_cursor_col()) + "," + std::to_string(s.pc_cursor_row()) +
         "\n" + s.Screen();
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

using Snapshot = e2e::ScreenCells;

std::string Differences(const Snapshot& want, const Snapshot& got) {
  std::string out;
  for (std::size_t i = 0; i < want.text.size(); ++i) {
    if (want.text[i] != got.text[i] || want.attr[i] != got.attr[i])
      out += std::to_string(i % 80 + 1) + "," + std::to_string(i / 80 + 1) + " ";
  }
  return out;
}

// Ends the values screen with a key and checks the way out.
void EndValues(PtySession& s) {
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

TEST(FormDemoE2E, TypingTabsAndClicksThenTheStoredValues) {
  PtySession s(FormDemo());
  StartForm(s);
  EXPECT_EQ(s.PcText(kGetCol, kNameRow, 20), Padded("Ada Lovelace", 20));
  EXPECT_EQ(s.PcAttr(kGetCol, kNameRow), kFieldAttr);

  // Overwrite mode from the first column; "@!" turns the letters to upper case
  // and the old text after the typed part stays.
  s.Type("grace hopper");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kNameRow, 20) == Padded("GRACE HOPPER", 20); }))
      << s.Row(kNameRow - 1);
  EXPECT_TRUE(CursorAt(s, kGetCol + 12, kNameRow)) << Where(s);

  s.Type(e2e::key::Tab);
  ASSERT_TRUE(CursorAt(s, kGetCol, kPasswordRow)) << Where(s);
  s.Type("secret");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kPasswordRow, 10) == "******    "; }))
      << s.Row(kPasswordRow - 1);

  // Shift-Tab goes back one field and Tab forward again.
  s.Type(e2e::key::ShiftTab);
  EXPECT_TRUE(CursorAt(s, kGetCol, kNameRow)) << Where(s);
  s.Type(e2e::key::Tab);
  EXPECT_TRUE(CursorAt(s, kGetCol, kPasswordRow)) << Where(s);
  s.Type(e2e::key::Down);
  ASSERT_TRUE(CursorAt(s, kGetCol, kPhoneRow)) << Where(s);

  // Digits flow over the template's literals, and the last column leaves the
  // field forward by itself.
  s.Type("6175550123");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kPhoneRow, 12) == "617-555-0123"; }))
      << s.Row(kPhoneRow - 1);
  EXPECT_TRUE(CursorAt(s, kGetCol, kMemberRow)) << Where(s);
  s.Type("n");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kMemberRow, 1) == "N"; })) << s.Row(kMemberRow - 1);
  EXPECT_TRUE(CursorAt(s, kGetCol, kAgeRow)) << Where(s);

  // A click on another field: the cursor goes to the clicked column of that
  // field, and typing goes on there.
  s.Click(kGetCol + 6, kNameRow);  // the H of HOPPER
  ASSERT_TRUE(CursorAt(s, kGetCol + 6, kNameRow)) << Where(s);
  s.Type("c");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kNameRow, 20) == Padded("GRACE COPPER", 20); }))
      << s.Row(kNameRow - 1);
  EXPECT_TRUE(CursorAt(s, kGetCol + 7, kNameRow)) << Where(s);

  // A click far down the form; the space bar steps to the next choice of Size.
  s.Click(kGetCol + 3, kSizeRow);
  ASSERT_TRUE(CursorAt(s, kGetCol + 3, kSizeRow)) << Where(s);
  EXPECT_EQ(s.PcText(kGetCol, kSizeRow, 6), "Medium");
  s.Type(" ");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kSizeRow, 6) == "Large "; })) << s.Row(kSizeRow - 1);

  // PgDn accepts the form: ExitKey F1h, exit code -1.
  s.Type(e2e::key::PgDn);
  ASSERT_TRUE(s.WaitForText("Stored values")) << s.Screen();
  const char* shown[] = {
      "Name        GRACE COPPER", "Password    secret", "Phone       617-555-0123",
      "Member      0",            "Age         36",     "Balance     -120",
      "Visits      7",            "Offset      -3",     "Population  1234567",
      "Price       19.95",        "Date        12/10/15", "Time        09:30:00",
      "Grade       B",            "Size        Large",
      "ExitKey 241, SGExitCode -1.  Press any key.",
  };
  for (const char* line : shown) EXPECT_TRUE(s.Contains(line)) << line << "\n" << s.Screen();
  EndValues(s);
}

// A character typed where the cursor stands costs its one byte on the wire: the
// cell changes, the terminal's cursor moves on by itself, and nothing else is
// sent (the pointer guard around the field's writes changes no terminal mode).
TEST(FormDemoE2E, TypedCharacterSendsOnlyItsByte) {
  PtySession s(FormDemo());
  StartForm(s);
  s.Type("x");  // the first change may bring the field's colours
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kNameRow, 2) == "Xd"; })) << s.Row(kNameRow - 1);
  s.Settle(50);
  for (const char* typed : {"y", "z", "1"}) {
    const std::size_t before = s.output_size();
    s.Type(typed);
    const std::string shown(1, static_cast<char>(typed[0] >= 'a' ? typed[0] - 'a' + 'A' : typed[0]));
    EXPECT_TRUE(s.WaitUntil([&] { return s.output_size() > before; }));
    s.Settle(50);
    EXPECT_EQ(s.output().substr(before), shown) << typed;
  }
  EXPECT_EQ(s.PcText(kGetCol, kNameRow, 5), "XYZ1L");
  EXPECT_TRUE(CursorAt(s, kGetCol + 4, kNameRow)) << Where(s);
}

TEST(FormDemoE2E, ValidRefusesANameThatBeginsWithADigit) {
  PtySession s(FormDemo());
  StartForm(s);
  s.Type("1");
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kNameRow, 3) == "1da"; })) << s.Row(kNameRow - 1);
  s.Type(e2e::key::Tab);
  ASSERT_TRUE(s.WaitForText("A name does not begin with a digit.")) << s.Screen();
  EXPECT_TRUE(s.Contains("OK"));
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains("does not begin"); })) << s.Screen();
  // Still the name field, on its first column, with the refused text in it.
  EXPECT_TRUE(CursorAt(s, kGetCol, kNameRow)) << Where(s);
  EXPECT_EQ(s.PcText(kGetCol, kNameRow, 12), "1da Lovelace");
  // "@!" turns typed letters to upper case; the rest keeps its case.
  s.Type("A");
  s.Type(e2e::key::Tab);
  EXPECT_TRUE(CursorAt(s, kGetCol, kPasswordRow)) << Where(s);
  EXPECT_EQ(s.PcText(kGetCol, kNameRow, 12), "Ada Lovelace");
  // Esc ends the READ (EscapeOn): exit code 2, ExitKey 27.
  s.Type(e2e::key::Esc);
  ASSERT_TRUE(s.WaitForText("Stored values")) << s.Screen();
  EXPECT_TRUE(s.Contains("Name        Ada Lovelace")) << s.Screen();
  EXPECT_TRUE(s.Contains("ExitKey 27, SGExitCode 2.")) << s.Screen();
  EndValues(s);
}

TEST(FormDemoE2E, HotKeyShowsAMessageBoxAndReadsTheNotesOnANestedLevel) {
  PtySession s(FormDemo());
  StartForm(s);
  s.Type(e2e::key::Tab);
  s.Type(e2e::key::Tab);
  ASSERT_TRUE(CursorAt(s, kGetCol, kPhoneRow)) << Where(s);
  s.Type(e2e::key::Right);
  s.Type(e2e::key::Right);
  ASSERT_TRUE(CursorAt(s, kGetCol + 2, kPhoneRow)) << Where(s);
  s.Settle(50);
  const Snapshot form = Snapshot::Of(s);

  s.Type(e2e::key::F(2));
  ASSERT_TRUE(s.WaitForText("The notes open in a box of their own.")) << s.Screen();
  EXPECT_TRUE(s.Contains("Enter or Esc brings you back.")) << s.Screen();
  s.Type(e2e::key::Enter);

  ASSERT_TRUE(s.WaitForText("\u2561 Notes \u255E")) << s.Screen();
  EXPECT_FALSE(s.Contains("The notes open")) << "the message box closed first\n" << s.Screen();
  // The nested READ's one field, right of its label.
  const int notes_col = 13 + 7, notes_row = 11;
  EXPECT_EQ(s.PcText(13, notes_row, 7), "Notes: ");
  ASSERT_TRUE(CursorAt(s, notes_col, notes_row)) << Where(s);
  EXPECT_EQ(s.PcAttr(notes_col, notes_row), kFieldAttr);
  s.Type("call Ada");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(notes_col, notes_row, 8) == "call Ada"; }))
      << s.Row(notes_row - 1);
  s.Type(e2e::key::Enter);

  // The form comes back as it was, and its READ goes on in the same field at
  // the same column.
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains("Notes"); })) << s.Screen();
  ASSERT_TRUE(CursorAt(s, kGetCol + 2, kPhoneRow)) << Where(s);
  s.Settle(50);
  EXPECT_EQ(Differences(form, Snapshot::Of(s)), "");
  s.Type("9");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kGetCol, kPhoneRow, 12) == "559-010-0199"; }))
      << s.Row(kPhoneRow - 1);

  s.Type(e2e::key::PgDn);
  ASSERT_TRUE(s.WaitForText("Stored values")) << s.Screen();
  EXPECT_TRUE(s.Contains("Notes       call Ada")) << s.Screen();
  EXPECT_TRUE(s.Contains("Phone       559-010-0199")) << s.Screen();
  EndValues(s);
}

}  // namespace
