// The field editor on one text field: key scripts and what they leave in the
// variable, ExitKey and SGExitCode; templates, functions, insert mode, the
// cursor keys and word keys; the screen while and after editing.
#include "rezor/forms/field_editor.h"

#include <functional>
#include <string>

#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/procedures.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/speaker.h"
#include "rezor/platform/pc/video_card.h"
#include "tests/forms/read_fixture.h"

namespace {

using forms_testing::Ctrl;
using forms_testing::Keys;
using forms_testing::Padded;
using forms_testing::ReadTest;
using rezor::GetType;

// Plays key scripts into the field editor and checks what a READ leaves behind: the variable,
// ExitKey, SGExitCode and, in the later tests, the screen, the cursor shape and the bell. RunCases
// turns each TextCase into one field and runs it on freshly reset settings. Many rows find the
// cursor by typing a letter: the place of the X in the stored text is where the keys before it
// led. A script ends with a key that leaves the field, which in a one-field form also ends the
// READ. Tests that look at the field during editing hang a handler on F2.
struct TextCase {
  std::string name;
  std::string value;    // the variable before the READ
  int width;
  std::string picture;  // "" for none
  bool insert;          // InsertMode
  Keys keys;
  std::string stored;   // the variable after the READ
  // A character that fills the last column leaves the field itself, so this can be a letter such
  // as z.
  int exit_key;
  // 0 for a plain leave; the tables also expect -1 for PgDn, -2 for PgUp or going back from field
  // 1, 1 for Ctrl-Q and 2 for Esc.
  int exit_code;
  // Runs after the settings are reset, for options that one row needs.
  std::function<void()> setup = nullptr;
};

class TextFieldTest : public ReadTest {
 protected:
  // The field has to be the only one in the form, since many rows expect what field 1 does at its
  // edges. A failing ASSERT in here returns from RunCases and skips the rows after it, while a
  // failing EXPECT goes on.
  void RunCases(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
      SCOPED_TRACE(c.name);
      // Comes before InsertMode and setup, so that the row's own settings have the last word and
      // none from the row before remain.
      rezor::FormSettingsReset();
      rezor::InsertMode = c.insert;
      if (c.setup) c.setup();
      rezor::pc::PString<60> var{c.value};
      rezor::SayGet(10, 5, "", var, GetType::String, c.width, 0);
      if (!c.picture.empty()) rezor::PICTURE(c.picture);
      ASSERT_EQ(Read(c.keys), -1);
      EXPECT_EQ(var.str(), c.stored);
      EXPECT_EQ(rezor::ExitKey, c.exit_key);
      EXPECT_EQ(rezor::SGExitCode, c.exit_code);
    }
  }
};

TEST_F(TextFieldTest, TypingOverwriteAndInsert) {
  const std::string old_path = Padded("D:\\OLD\\PATHNAME", 45);
  RunCases({
      {"configuration field: upper case over the old text", old_path, 45, "@!", false,
       {"c:\\tbbs\\", rezor::pc::Enter}, Padded("C:\\TBBS\\ATHNAME", 45), 13, 0},
      {"typing into the last column leaves with that key", "   ", 3, "", false, {"xyz"}, "xyz", 'z', 0},
      {"insert at position 3 pushes the rest right", "ABCDE", 5, "", true,
       {rezor::pc::Right, rezor::pc::Right, "x", rezor::pc::Enter}, "ABxCD", 13, 0},
      {"insert into the last column leaves", "ABCDE", 5, "", true, {rezor::pc::End, "x"}, "ABCDx", 'x', 0},
      {"Del at position 1 pulls the rest left", "ABCDE", 5, "", false, {rezor::pc::Del, rezor::pc::Enter}, "BCDE ", 13, 0},
      {"Ctrl-G is Del", "ABCDE", 5, "", false, {Ctrl('g'), rezor::pc::Enter}, "BCDE ", 13, 0},
      {"Backspace deletes left of the cursor", "ABCDE", 5, "", false,
       {rezor::pc::End, rezor::pc::Backspace, rezor::pc::Enter}, "ABCE ", 13, 0},
      {"Backspace on the first column does nothing", "ABCDE", 5, "", false, {rezor::pc::Backspace, rezor::pc::Enter},
       "ABCDE", 13, 0},
      {"template 999-999: insert keeps the literal", "123-456", 7, "999-999", true, {"7", rezor::pc::Enter},
       "712-456", 13, 0},
      {"template 999-999: Del keeps the literal", "123-456", 7, "999-999", false, {rezor::pc::Del, rezor::pc::Enter},
       "23 -456", 13, 0},
      {"template 999-999: typing skips the literal", "123-456", 7, "999-999", false,
       {"9876", rezor::pc::Enter}, "987-656", 13, 0},
      {"template 999-999: a letter is refused", "123-456", 7, "999-999", false, {"a5", rezor::pc::Enter},
       "523-456", 13, 0},
      {"template AAA: upper case letters only", "   ", 3, "AAA", false, {"1a2b", rezor::pc::Enter}, "AB ", 13, 0},
      {"Ctrl-Y blanks to the end", "ABCDE", 5, "", false, {rezor::pc::Right, rezor::pc::Right, Ctrl('y'), rezor::pc::Enter},
       "AB   ", 13, 0},
      {"Ctrl-Y puts the literals back", "123-456", 7, "999-999", false, {Ctrl('y'), rezor::pc::Enter}, "   -   ",
       13, 0},
      {"Ctrl-U undoes the typing and goes to the first column", "ABCDE", 5, "", false,
       {"xyz", Ctrl('u'), "Q", rezor::pc::Enter}, "QBCDE", 13, 0},
  });
}

// Ctrl-F goes from ab to the c and, with no word after it, to the d. Ctrl-A goes to the word
// before, not to the start of its own: from the d in "ab cd" it lands on the a. Ctrl-T deletes one
// run, letters or blanks, from the cursor on; where only blanks remain up to the end there is
// nothing to pull left, and it has to stop.
TEST_F(TextFieldTest, WordKeys) {
  RunCases({
      {"Ctrl-F from the first column goes to the next word", "ab cd", 8, "", false,
       {Ctrl('f'), "X", rezor::pc::Enter}, "ab Xd   ", 13, 0},
      {"Ctrl-F without a further word goes to the last character", "ab cd", 8, "", false,
       {Ctrl('f'), Ctrl('f'), "X", rezor::pc::Enter}, "ab cX   ", 13, 0},
      {"Ctrl-A from the d goes to the a", "ab cd", 8, "", false,
       {Ctrl('f'), Ctrl('f'), Ctrl('a'), "X", rezor::pc::Enter}, "Xb cd   ", 13, 0},
      {"Ctrl-A from a later word lands on the word before", "xx ab cd", 8, "", false,
       {rezor::pc::End, Ctrl('a'), "X", rezor::pc::Enter}, "xx Xb cd", 13, 0},
      {"Ctrl-A twice reaches the first word", "xx ab cd", 8, "", false,
       {rezor::pc::End, Ctrl('a'), Ctrl('a'), "X", rezor::pc::Enter}, "Xx ab cd", 13, 0},
      {"Ctrl-F in a blank field stays on the first column", "", 4, "", false, {Ctrl('f'), "X", rezor::pc::Enter},
       "X   ", 13, 0},
      {"Ctrl-T on a letter deletes the rest of the word", "ab cd", 5, "", false,
       {rezor::pc::Right, Ctrl('t'), rezor::pc::Enter}, "a cd ", 13, 0},
      {"Ctrl-T on a blank deletes the blanks", "ab cd", 5, "", false,
       {rezor::pc::Right, rezor::pc::Right, Ctrl('t'), rezor::pc::Enter}, "abcd ", 13, 0},
      {"Ctrl-T on blanks up to the end stops", "ab   ", 5, "", false,
       {rezor::pc::Right, rezor::pc::Right, Ctrl('t'), rezor::pc::Enter}, "ab   ", 13, 0},
  });
}

// Of five Rights, four reach the last column and the fifth goes past it and reports 4. Control
// letters and named keys with the same effect may report different ExitKeys, 0xF1 for PgDn but 14
// for Ctrl-N. In the row of keys that change nothing, the X on the first column shows that the
// cursor did not move either.
TEST_F(TextFieldTest, CursorKeys) {
  RunCases({
      {"End goes behind the last non-blank", "AB   ", 5, "", false, {rezor::pc::End, "X", rezor::pc::Enter}, "ABX  ", 13, 0},
      {"Ctrl-O is End", "AB   ", 5, "", false, {Ctrl('o'), "X", rezor::pc::Enter}, "ABX  ", 13, 0},
      {"Home goes to the first column", "AB   ", 5, "", false, {rezor::pc::End, rezor::pc::Home, "X", rezor::pc::Enter}, "XB   ",
       13, 0},
      {"Left moves back", "ABCDE", 5, "", false, {rezor::pc::Right, rezor::pc::Right, rezor::pc::Left, "X", rezor::pc::Enter}, "AXCDE",
       13, 0},
      {"Right past the last column leaves", "ABCDE", 5, "", false,
       {rezor::pc::Right, rezor::pc::Right, rezor::pc::Right, rezor::pc::Right, rezor::pc::Right}, "ABCDE", 4, 0},
      {"Left on the first column of field 1 ends the READ", "ABCDE", 5, "", false, {rezor::pc::Left}, "ABCDE", 19,
       -2},
      {"Ctrl-S is Left", "ABCDE", 5, "", false, {Ctrl('s')}, "ABCDE", 19, -2},
      {"Up in field 1 ends the READ", "ABCDE", 5, "", false, {rezor::pc::Up}, "ABCDE", 5, -2},
      {"Shift-Tab in field 1 ends the READ", "ABCDE", 5, "", false, {rezor::pc::ShiftTab}, "ABCDE", 5, -2},
      {"Down leaves forward", "ABCDE", 5, "", false, {rezor::pc::Down}, "ABCDE", 24, 0},
      {"Tab leaves forward, ExitKey 9", "ABCDE", 5, "", false, {rezor::pc::Tab}, "ABCDE", 9, 0},
      {"Ctrl-J leaves forward", "ABCDE", 5, "", false, {Ctrl('j')}, "ABCDE", 10, 0},
      {"Ctrl-R in a one-field form ends the READ", "ABCDE", 5, "", false, {Ctrl('r')}, "ABCDE", 18, 0},
      {"Ctrl-C in a one-field form ends the READ", "ABCDE", 5, "", false, {rezor::pc::CtrlC}, "ABCDE", 3, 0},
      {"PgDn accepts and ends", "ABCDE", 5, "", false, {"x", rezor::pc::PgDn}, "xBCDE", 0xF1, -1},
      {"Ctrl-N accepts and ends", "ABCDE", 5, "", false, {Ctrl('n')}, "ABCDE", 14, -1},
      {"PgUp accepts and ends", "ABCDE", 5, "", false, {rezor::pc::PgUp}, "ABCDE", 0xF2, -2},
      {"Ctrl-P accepts and ends", "ABCDE", 5, "", false, {Ctrl('p')}, "ABCDE", 16, -2},
      {"Ctrl-W accepts and ends", "ABCDE", 5, "", false, {Ctrl('w')}, "ABCDE", 23, 0},
      {"Ctrl-End accepts and ends", "ABCDE", 5, "", false, {rezor::pc::CtrlEnd}, "ABCDE", 23, 0},
      {"Ctrl-Q ends at once and keeps the typing", "ABCDE", 5, "", false, {"xy", Ctrl('q')}, "xyCDE", 17, 1},
      {"keys that change nothing", "ABCDE", 5, "", false,
       {rezor::pc::F5, Ctrl('b'), Ctrl('z'), rezor::pc::CtrlLeft, rezor::pc::CtrlRight, rezor::pc::CtrlPgUp, "X", rezor::pc::Enter}, "XBCDE",
       13, 0},
      {"Ctrl-Home outside a memo changes nothing", "ABCDE", 5, "", false, {rezor::pc::CtrlHome, "X", rezor::pc::Enter},
       "XBCDE", 13, 0},
  });
}

// Esc is not an undo: the xy typed before it stays in the variable. While switched off it neither
// ends the READ nor moves the cursor, so the X lands on the first column.
TEST_F(TextFieldTest, EscKeepsWhatWasTyped) {
  RunCases({
      {"Esc with SGEscape off does nothing", "ABCDE", 5, "", false, {rezor::pc::Esc, "X", rezor::pc::Enter}, "XBCDE", 13, 0},
      {"Esc with EscapeOn ends the READ and keeps the typing", "ABCDE", 5, "", false, {"xy", rezor::pc::Esc},
       "xyCDE", 27, 2, [] { rezor::EscapeOn(); }},
  });
}

// With @R the first Enter is refused and the field stays open; under 9-9 the literal does not
// count as content. With @M the space bar steps on from the choice that matches the value, No to
// Maybe, and from an unknown value to Yes. x and Ctrl-D do nothing there, so two spaces lead from
// Yes to Maybe.
TEST_F(TextFieldTest, FunctionsOfThePicture) {
  RunCases({
      {"K clears on the first data key", "ABCDE", 5, "@K", false, {"x", rezor::pc::Enter}, "x    ", 13, 0},
      {"K does not clear after a cursor key", "ABCDE", 5, "@K", false, {rezor::pc::Right, "x", rezor::pc::Enter}, "AxCDE",
       13, 0},
      {"k in lower case does not clear", "ABCDE", 5, "@k", false, {"x", rezor::pc::Enter}, "xBCDE", 13, 0},
      {"E starts behind the last non-blank", "AB   ", 5, "@E", false, {"X", rezor::pc::Enter}, "ABX  ", 13, 0},
      {"e in lower case starts on the first column", "AB   ", 5, "@e", false, {"X", rezor::pc::Enter}, "XB   ", 13,
       0},
      {"R refuses an empty field, then takes a character", "", 5, "@R", false, {rezor::pc::Enter, "a", rezor::pc::Enter},
       "a    ", 13, 0},
      {"R with a template counts only non-literal positions", "", 3, "@R 9-9", false,
       {rezor::pc::Enter, "4", rezor::pc::Enter}, "4- ", 13, 0},
      {"M steps through the choices with the space bar", "No   ", 5, "@M Yes;No;Maybe", false,
       {" ", rezor::pc::Enter}, "Maybe", 13, 0},
      {"M wraps to the first choice", "Maybe", 5, "@M Yes;No;Maybe", false, {" ", rezor::pc::Enter}, "Yes  ", 13, 0},
      {"M refuses typing", "Yes  ", 5, "@M Yes;No;Maybe", false, {"x", Ctrl('d'), " ", " ", rezor::pc::Enter},
       "Maybe", 13, 0},
      {"M with an unknown value starts at the first choice", "Other", 5, "@M Yes;No;Maybe", false,
       {" ", rezor::pc::Enter}, "Yes  ", 13, 0},
      // Three characters: the template is empty and the field has no columns. A key
      // then lands on the first position, with E as without it (found by fuzzing:
      // E put the cursor left of the field and the key went before the buffer).
      {"E on a field without columns", "AB   ", 5, "@E ", false, {"X"}, "XB   ", 'X', 0},
      {"a field without columns", "AB   ", 5, "@x ", false, {"X"}, "XB   ", 'X', 0},
  });
}

// With SGStayInField the cursor stops at the edges: Left stays on the first column, where the X
// lands, and Right on the E, so Backspace takes the D. With SGConfirm a full field waits for a key
// that leaves it, and further typing overwrites the last column: xyzw gives xyw.
TEST_F(TextFieldTest, StayInFieldAndConfirm) {
  auto stay = [] { rezor::SGStayInField = true; };
  auto confirm = [] { rezor::SGConfirm = true; };
  RunCases({
      {"SGStayInField: arrows and Tab do not leave", "ABCDE", 5, "", false,
       {rezor::pc::Up, rezor::pc::Down, rezor::pc::Tab, rezor::pc::ShiftTab, rezor::pc::Left, "X", rezor::pc::Enter}, "XBCDE", 13, 0, stay},
      {"SGStayInField: Right stops on the last column", "ABCDE", 5, "", false,
       {rezor::pc::End, rezor::pc::Right, rezor::pc::Right, rezor::pc::Backspace, rezor::pc::Enter}, "ABCE ", 13, 0, stay},
      {"SGConfirm: the last column does not leave", "   ", 3, "", false, {"xyzw", rezor::pc::Enter}, "xyw", 13, 0,
       confirm},
  });
}

TEST_F(TextFieldTest, TypedCharactersAreDrawnInTheEditColourThenTheGetColour) {
  rezor::EditColor = 0x1E;
  rezor::pc::PString<10> var{"abc"};
  // The label fills columns 10 to 14, so the field itself starts at 15.
  rezor::SayGet(10, 5, "Name ", var, GetType::String, 6, 0);
  EXPECT_EQ(host.Attr(15, 5), 0x07);  // drawn by SayGet in the SAY colour
  // F2 looks at the screen while the field is being edited.
  static rezor::pc::ScriptedHost* h = &host;
  // Statics, because the handler captures nothing and has to leave its findings where the test can
  // read them.
  static std::string seen;
  static int attr = 0;
  // A BIOS key has its scan code in the high byte; the table is indexed by that code, counted from
  // kFirstHotKey.
  rezor::SGHotKeys[rezor::pc::F2 / 256 - rezor::kFirstHotKey] = [] {
    seen = h->Text(15, 5, 6);
    attr = h->Attr(15, 5);
  };
  ASSERT_EQ(Read({"xy", rezor::pc::F2, rezor::pc::Enter}), -1);
  EXPECT_EQ(seen, "xyc   ");
  EXPECT_EQ(attr, 0x1E);
  EXPECT_EQ(host.Text(10, 5, 11), "Name xyc   ");
  EXPECT_EQ(host.Attr(15, 5), 0x07);  // SGEraseGets: back in the SAY colour
}

// The stars are only on the screen, one per typed character; the variable gets the text padded to
// 6 columns.
TEST_F(TextFieldTest, PasswordShowsStarsAndStoresTheText) {
  rezor::pc::PString<8> var{""};
  rezor::SayGet(10, 5, "", var, GetType::Password, 6, 0);
  static rezor::pc::ScriptedHost* h = &host;
  static std::string seen;
  rezor::SGHotKeys[rezor::pc::F2 / 256 - rezor::kFirstHotKey] = [] { seen = h->Text(10, 5, 6); };
  ASSERT_EQ(Read({"se", rezor::pc::F2, "cr", rezor::pc::Enter}), -1);
  EXPECT_EQ(seen, "**    ");
  EXPECT_EQ(var.str(), "secr  ");
  EXPECT_EQ(host.Text(10, 5, 6), "****  ");
}

// Typing, Del, Ctrl-Y and Ctrl-T are ignored, yet Enter still leaves the field.
TEST_F(TextFieldTest, ReadOnlyTakesNothing) {
  rezor::pc::PString<8> var{"fixed"};
  rezor::SayGet(10, 5, "", var, GetType::ReadOnly, 0, 0);
  ASSERT_EQ(Read({"xy", rezor::pc::Del, Ctrl('y'), Ctrl('t'), rezor::pc::Enter}), -1);
  EXPECT_EQ(var.str(), "fixed");
  EXPECT_FALSE(rezor::SGUpdated);
  EXPECT_EQ(rezor::ExitKey, 13);
}

// Moving the cursor does not count as a change, and neither does the x that the template 99999
// refuses.
TEST_F(TextFieldTest, SGUpdatedTellsWhetherTheBufferChanged) {
  struct Case {
    const char* name;
    const char* picture;
    Keys keys;
    bool updated;
  } cases[] = {
      {"moving only", "", {rezor::pc::Right, rezor::pc::End, rezor::pc::Enter}, false},
      {"typing", "", {"q", rezor::pc::Enter}, true},
      {"Del", "", {rezor::pc::Del, rezor::pc::Enter}, true},
      {"Ctrl-Y", "", {Ctrl('y'), rezor::pc::Enter}, true},
      {"a refused character", "99999", {"x", rezor::pc::Enter}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rezor::pc::PString<8> var{"12345"};
    rezor::SayGet(10, 5, "", var, GetType::String, 0, 0);
    if (*c.picture) rezor::PICTURE(c.picture);
    ASSERT_EQ(Read(c.keys), -1);
    EXPECT_EQ(rezor::SGUpdated, c.updated);
  }
}

TEST_F(TextFieldTest, InsShowsTheModeInTheCursorShapeAndTheShapeComesBack) {
  rezor::pc::PString<8> var{"ABCDE"};
  rezor::SayGet(10, 5, "", var, GetType::String, 0, 0);
  static std::vector<std::uint16_t> shapes;
  rezor::SGHotKeys[rezor::pc::F2 / 256 - rezor::kFirstHotKey] = [] { shapes.push_back(rezor::pc::Bios().cursor_shape); };
  rezor::SetCursorShape(0x0D0E);  // whatever the program had before the READ
  ASSERT_EQ(Read({rezor::pc::F2, rezor::pc::Ins, rezor::pc::F2, Ctrl('v'), rezor::pc::F2, rezor::pc::Ins, rezor::pc::Enter}), -1);
  // The bytes are the cursor's first and last scan line, so insert mode, 4 to 7, is the taller
  // shape. Ins turns it on, Ctrl-V off again.
  EXPECT_EQ(shapes, (std::vector<std::uint16_t>{0x0607, 0x0407, 0x0607}));
  EXPECT_TRUE(rezor::InsertMode);  // kept for the next READ
  // The shape from before the READ comes back although the last Ins had turned insert mode on
  // again.
  EXPECT_EQ(host.CursorShape(), 0x0D0E);
}

}  // namespace

namespace {

// A refusal sounds the bell: the a under 99999, or the Enter in the required field that Ctrl-Y
// emptied. Each gives SGBellCount tones, while accepted keys give none even at a count of 3.
TEST_F(TextFieldTest, TheBellSoundsThroughTheSpeakerOnlyWithABellCount) {
  struct Case {
    const char* name;
    int bell_count;
    const char* picture;
    Keys keys;
    int tones;
  } cases[] = {
      {"silent by default", 0, "99999", {"a", "1", rezor::pc::Enter}, 0},
      {"a refused character", 2, "99999", {"a", "1", rezor::pc::Enter}, 2},
      {"a refused leave of a required field", 1, "@R", {Ctrl('y'), rezor::pc::Enter, "z", rezor::pc::Enter}, 1},
      {"no bell for accepted keys", 3, "@!", {"abc", rezor::pc::Enter}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rezor::SGBellCount = static_cast<std::uint8_t>(c.bell_count);
    rezor::SGBellLength = 50;
    rezor::pc::PString<5> var{"12345"};
    rezor::SayGet(10, 5, "", var, GetType::String, 5, 0);
    rezor::PICTURE(c.picture);
    const int tones = rezor::pc::ToneCount();
    const std::int64_t start = host.micros();
    ASSERT_EQ(Read(c.keys), -1);
    EXPECT_EQ(rezor::pc::ToneCount() - tones, c.tones);
    // Each tone lasts SGBellLength, with a pause of the same length between two.
    if (c.tones > 0) {
      // Two tones of 50 ms with their pause need 150 ms; this is a lower bound, as the READ may
      // spend time on other things.
      EXPECT_GE(host.micros() - start, (2 * c.tones - 1) * 50 * 1000LL);
    }
  }
}

TEST_F(TextFieldTest, TheCustomTemplateCharacterCountsFromTheStartOfTheRead) {
  rezor::pc::PString<3> var{"   "};
  rezor::SayGet(10, 5, "", var, GetType::String, 3, 0);
  // Each | takes a character from SGCustomSet, the 9 a digit.
  rezor::PICTURE("|9|");
  // The set is filled after PICTURE: the READ fixes the template characters.
  rezor::SGCustomSet.set('x');
  rezor::SGCustomSet.set('y');
  // a is not in the set and b is no digit, so both are refused; x, 5 and y fill the field, and y
  // leaves it from the last column.
  ASSERT_EQ(Read({"a", "x", "b", "5", "y"}), -1);
  EXPECT_EQ(var.str(), "x5y");
  EXPECT_EQ(rezor::ExitKey, 'y');
}

}  // namespace
