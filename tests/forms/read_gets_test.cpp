// ReadGets over forms of several fields: the order of visits and the keys that
// move between fields or end the READ, skipped fields, SGNextField, the mouse
// regions (clicks, the right button, double clicks), the exit-key set, the
// time-out, hot keys and pre-edit procedures, repainting and release.
#include <array>
#include <string>

#include "rezor/forms/edit_buffer.h"
#include "rezor/forms/field_editor.h"
#include "rezor/forms/show_get.h"
#include "rezor/platform/pc/bios.h"
#include "rezor/screen/mouse.h"
#include "tests/forms/read_fixture.h"

namespace {

using forms_testing::Ctrl;
using forms_testing::HotKey;
using forms_testing::Keys;
using forms_testing::Padded;
using forms_testing::ReadTest;
using rezor::GetType;


// Three fields of width 3 on rows 5, 6, 7 from column 10.
class FormTest : public ReadTest {
 protected:
  // Gives the variables their starting text and defines the fields anew. Loops can call it in each
  // pass because the READ before has released its fields; otherwise a second call would add fields
  // 4 to 6.
  void DefineThree() {
    a = "aaa";
    b = "bbb";
    c = "ccc";
    rezor::SayGet(10, 5, "", a, GetType::String, 3, 0);
    rezor::SayGet(10, 6, "", b, GetType::String, 3, 0);
    rezor::SayGet(10, 7, "", c, GetType::String, 3, 0);
  }
  // The fields write their results back into these variables, so they have to live until the READ
  // is over.
  rezor::pc::PString<3> a, b, c;
};

TEST_F(FormTest, AReadWithoutFieldsReturnsAtOnce) {
  // Leftover values, to show that both results are cleared even when there is nothing to edit.
  rezor::ExitKey = 5;
  rezor::SGExitCode = 2;
  ASSERT_EQ(Read(), -1);
  EXPECT_EQ(rezor::ExitKey, 0);
  EXPECT_EQ(rezor::SGExitCode, 0);
}

TEST_F(FormTest, MovingBetweenFieldsAndEndingTheRead) {
  struct Case {
    const char* name;
    Keys keys;
    const char* a;
    const char* b;
    const char* c;
    int exit_key;
    // In these cases 0 stands for passing the last field or Ctrl-End, -1 for PgDn, -2 for leaving
    // backward (PgUp, or Up and Left in field 1), and 1 for Ctrl-Q.
    int exit_code;
  } cases[] = {
      {"Tab, Tab, Enter past the last field", {"1", rezor::pc::Tab, "2", rezor::pc::Tab, "3", rezor::pc::Enter}, "1aa", "2bb",
       "3cc", 13, 0},
      {"typing into the last column goes on to the next field", {"123", "4", rezor::pc::CtrlEnd}, "123", "4bb",
       "ccc", 23, 0},
      {"Down and Up", {rezor::pc::Down, rezor::pc::Down, rezor::pc::Up, "x", rezor::pc::CtrlEnd}, "aaa", "xbb", "ccc", 23, 0},
      {"Shift-Tab in field 2 goes back", {rezor::pc::Tab, rezor::pc::ShiftTab, "x", rezor::pc::CtrlEnd}, "xaa", "bbb", "ccc", 23, 0},
      {"Left on the first column of field 2 goes to field 1", {rezor::pc::Tab, rezor::pc::Left, "x", rezor::pc::CtrlEnd}, "xaa",
       "bbb", "ccc", 23, 0},
      {"Right past the end goes on", {rezor::pc::Right, rezor::pc::Right, rezor::pc::Right, "x", rezor::pc::CtrlEnd}, "aaa", "xbb", "ccc",
       23, 0},
      {"Ctrl-C goes to the last field", {rezor::pc::CtrlC, "z", rezor::pc::CtrlEnd}, "aaa", "bbb", "zcc", 23, 0},
      {"Ctrl-R goes to the first field", {rezor::pc::Tab, rezor::pc::Tab, Ctrl('r'), "y", rezor::pc::CtrlEnd}, "yaa", "bbb", "ccc",
       23, 0},
      {"PgDn ends from the first field", {"q", rezor::pc::PgDn}, "qaa", "bbb", "ccc", 0xF1, -1},
      {"PgUp ends from the second field", {rezor::pc::Tab, rezor::pc::PgUp}, "aaa", "bbb", "ccc", 0xF2, -2},
      {"Up in field 1 ends", {rezor::pc::Up}, "aaa", "bbb", "ccc", 5, -2},
      {"Left in field 1 ends", {rezor::pc::Left}, "aaa", "bbb", "ccc", 19, -2},
      {"Ctrl-Q in field 2 ends at once", {rezor::pc::Tab, "w", Ctrl('q')}, "aaa", "wbb", "ccc", 17, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DefineThree();
    // As an example, "123" fills field 1, and the 3 in the last column moves on by itself, so "4"
    // lands in field 2 and gives "4bb". Ctrl-End then ends with ExitKey 23 and code 0.
    ASSERT_EQ(Read(k.keys), -1);
    EXPECT_EQ(a.str(), k.a);
    EXPECT_EQ(b.str(), k.b);
    EXPECT_EQ(c.str(), k.c);
    EXPECT_EQ(rezor::ExitKey, k.exit_key);
    EXPECT_EQ(rezor::SGExitCode, k.exit_code);
  }
}

TEST_F(FormTest, SGNextFieldChoosesTheFirstFieldAndIsCleared) {
  struct Case {
    int next;
    // Before the READ a number outside the five fields is no error: 9 and 0 both start at field 1.
    // During a READ it is error 212, as tested further down.
    int edited;
  } cases[] = {{3, 3}, {9, 1}, {0, 1}, {5, 5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.next);
    std::array<rezor::pc::PString<2>, 5> vars;
    for (int i = 0; i < 5; ++i) {
      vars[static_cast<std::size_t>(i)] = "..";
      rezor::SayGet(10, 5 + i, "", vars[static_cast<std::size_t>(i)], GetType::String, 2, 0);
    }
    rezor::SGNextField = static_cast<std::uint8_t>(k.next);
    ASSERT_EQ(Read({"Z", rezor::pc::CtrlEnd}), -1);
    for (int i = 1; i <= 5; ++i)
      EXPECT_EQ(vars[static_cast<std::size_t>(i - 1)].str(), i == k.edited ? "Z." : "..") << i;
    // Cleared even where the choice was ignored, so that it cannot steer a later READ.
    EXPECT_EQ(rezor::SGNextField, 0);
  }
}

TEST_F(FormTest, SkippedFieldsArePassedOverBothWays) {
  DefineThree();
  // The mark is set on the record after the definition. Tab then goes from field 1 to 3, and Up
  // from 3 back to 1.
  rezor::GetField(2)->skip = true;
  ASSERT_EQ(Read({rezor::pc::Tab, "x", rezor::pc::Up, "y", rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(a.str(), "yaa");
  EXPECT_EQ(b.str(), "bbb");
  EXPECT_EQ(c.str(), "xcc");
}

TEST_F(FormTest, FieldsAreRepaintedInTheirSayColourAndReleased) {
  // SayGet stores the delimiters in the field's record, so they have to be set before the fields
  // are defined.
  rezor::SGLeftDelim = "[";
  rezor::SGRightDelim = "]";
  DefineThree();  // GET columns 11-13, delimiters at 10 and 14
  static rezor::pc::ScriptedHost* h = &host;
  static std::string during;
  static int during_attr = 0;
  rezor::SGHotKeys[HotKey(rezor::pc::F2)] = [] {
    // Row 6 is field 2, which is not being edited, so this shows that the READ highlights the
    // waiting fields too.
    during = h->Text(10, 6, 5);
    during_attr = h->Attr(11, 6);
  };
  ASSERT_EQ(Read({rezor::pc::F2, rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(during, "[bbb]");
  EXPECT_EQ(during_attr, rezor::EnhancedColor);
  // The delimiters are blanked, not just recoloured, when the READ gives the fields back.
  EXPECT_EQ(host.Text(10, 6, 5), " bbb ");
  EXPECT_EQ(host.Attr(11, 6), rezor::NormalColor);
  EXPECT_EQ(rezor::CurrentTable()->count, 0);
  EXPECT_EQ(rezor::SGActive.number, 0);
  EXPECT_EQ(rezor::TextAttribute, rezor::NormalColor);
}

TEST_F(FormTest, WithSGEraseGetsOffTheFieldsStayInTheirGetColour) {
  rezor::SGEraseGets = false;
  rezor::SGLeftDelim = "[";
  rezor::SGRightDelim = "]";
  DefineThree();
  ASSERT_EQ(Read({rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(host.Text(10, 7, 5), "[ccc]");
  EXPECT_EQ(host.Attr(11, 7), rezor::EnhancedColor);
  // The setting affects the drawing alone; the fields are released either way.
  EXPECT_EQ(rezor::CurrentTable()->count, 0);
}

TEST_F(FormTest, StateSeenByAProcedureDuringTheRead) {
  // A field keeps the colour that was current when it was defined. NormalColor changes again
  // before the READ, so a procedure that finds 0x1F has been given the field's own colour.
  rezor::NormalColor = 0x1F;  // the SAY colour of the fields
  DefineThree();
  rezor::NormalColor = 0x07;
  rezor::InsertMode = true;
  static rezor::ActiveGet active;
  static int get_no = 0, attr = 0, shape = 0;
  rezor::SGHotKeys[HotKey(rezor::pc::F3)] = [] {
    active = rezor::SGActive;
    get_no = rezor::SGGetNo;
    attr = rezor::TextAttribute;
    shape = rezor::pc::Bios().cursor_shape;
  };
  // The caller's shape must come back after the READ, although the READ uses 0x0407 with insert
  // mode on.
  rezor::SetCursorShape(0x0E0F);
  ASSERT_EQ(Read({rezor::pc::Tab, rezor::pc::F3, rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(active.number, 2);
  EXPECT_EQ(active.type, GetType::String);
  EXPECT_EQ(get_no, 2);
  EXPECT_EQ(attr, 0x1F);
  EXPECT_EQ(shape, 0x0407);
  EXPECT_EQ(host.CursorShape(), 0x0E0F);
}

TEST_F(FormTest, AClickOnAnotherFieldStartsItAtTheClickedColumn) {
  struct Case {
    const char* name;
    const char* b;
    int column;
    const char* typed;
    const char* after;
  } cases[] = {
      {"inside the text", "abc", 11, "X", "aXc"},
      {"and the field is edited on, not just for one key", "abc", 10, "XY", "XYc"},
      {"on a blank field: the first column", "", 12, "X", "X  "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DefineThree();
    b = k.b;
    // The variable was changed after SayGet had drawn it, so the field is painted again to make
    // the screen agree.
    rezor::ShowGet(2, false);
    // The fields begin at column 10, so a click at 11 means the second character and "abc" becomes
    // "aXc". On an empty value the clicked column is ignored and typing starts at the first.
    host.Click(k.column, 6);
    ASSERT_EQ(Read({k.typed, rezor::pc::CtrlEnd}), -1);
    EXPECT_EQ(b.str(), k.after);
    EXPECT_EQ(a.str(), "aaa");
    EXPECT_EQ(c.str(), "ccc");
  }
}

// The clicked column is kept inside the field's columns, else it is the first:
// here a hot-key procedure moved the text window after the regions were made, so
// a click on field 2's last cell lies right of its last column.
TEST_F(FormTest, AClickRightOfAFieldsColumnsStartsItAtItsFirstColumn) {
  // Window column 10 is now screen column 5 + 10 - 1 = 14.
  rezor::pc::SetWindow(5, 1, 80, 25);
  DefineThree();  // columns 14-16 of the screen
  // With the window back at column 1 the fields' columns are 10 to 12, while the mouse regions
  // made at the start of the READ still lie at 14 to 16.
  rezor::SGHotKeys[HotKey(rezor::pc::F3)] = [] { rezor::pc::SetWindow(1, 1, 80, 25); };
  host.Press(rezor::pc::F3);
  // Hits the region of field 2, but 16 lies beyond column 12, so typing starts at the first
  // column: "Xbb".
  host.Click(16, 6);
  ASSERT_EQ(Read({"X", rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(b.str(), "Xbb");
  EXPECT_EQ(a.str(), "aaa");
}

TEST_F(FormTest, AClickInTheFieldMovesTheCursorThere) {
  DefineThree();
  // Column 12 is the third column of field 1, the one already being edited, so just the cursor
  // moves.
  host.Click(12, 5);
  ASSERT_EQ(Read({"X", rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(a.str(), "aaX");
}

TEST_F(FormTest, AClickOutsideTheFieldsChangesNothing) {
  DefineThree();
  host.Click(40, 20);
  ASSERT_EQ(Read({"X", rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(a.str(), "Xaa");
}

TEST_F(FormTest, TheRightButtonActsAsEsc) {
  DefineThree();
  host.RightClick(40, 20);  // SGEscape off: nothing
  ASSERT_EQ(Read({"X", rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(rezor::ExitKey, 23);

  // From here on the right button ends the READ. It does so even over field 2, which it does not
  // choose, and the "Y" typed before it is still stored.
  rezor::EscapeOn();
  DefineThree();
  host.Type("Y");
  host.RightClick(10, 6);  // also over a field
  ASSERT_EQ(Read(), -1);
  EXPECT_EQ(a.str(), "Yaa");
  EXPECT_EQ(rezor::ExitKey, 27);
  EXPECT_EQ(rezor::SGExitCode, 2);
  EXPECT_FALSE(rezor::MouseRegionsActive);
}

TEST_F(FormTest, ADoubleClickRunsSGDoubleClickWithTheBufferReloaded) {
  DefineThree();
  static std::string seen;
  static int calls = 0;
  rezor::SGDoubleClick = [] {
    ++calls;
    seen = rezor::SGBuffer->str();
  };
  // Makes the buffer "xya", which the double click has to throw away.
  host.Type("xy");
  host.Click(11, 5);
  host.Click(11, 5);  // the second release within DoubleClickTicks
  ASSERT_EQ(Read({rezor::pc::CtrlEnd}), -1);
  // The first click alone does not run the procedure; the second one makes it a double click.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, "aaa");  // reloaded from the variable: the typing is gone
  EXPECT_EQ(a.str(), "aaa");
}

TEST_F(FormTest, ExitKeysEndTheReadWithoutValid) {
  struct Case {
    const char* name;
    // Ordinary keys are entered under their character, extended keys under their second code plus
    // 128, which keeps them apart: F1 is 59 + 128 = 187, and ExitKey reports the same number.
    int set_member;
    Keys keys;
    int exit_key;
  } cases[] = {
      {"F1 as 59 + 128", 59 + 128, {"k", rezor::pc::F1}, 187},
      {"an ordinary key", 'q', {"k", "q"}, 'q'},
      {"Down as 50h + 128", 0x50 + 128, {"k", rezor::pc::Down}, 0xD0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    static int valid_calls = 0;
    // The initializer above runs just once, so the count has to be set back by hand in each pass.
    valid_calls = 0;
    // Takes out the key of the pass before; the set keeps its members from one READ to the next.
    rezor::SGExitKeys.reset();
    rezor::SGExitKeys.set(static_cast<std::size_t>(k.set_member));
    DefineThree();
    rezor::SetValid([] { ++valid_calls; });
    // SetValid reached field 3, the last one defined. The field edited here is the first, so the
    // procedure is copied to it; otherwise a count of 0 would prove nothing.
    rezor::GetField(1)->valid = rezor::GetField(3)->valid;
    ASSERT_EQ(Read(k.keys), -1);
    EXPECT_EQ(rezor::ExitKey, k.exit_key);
    EXPECT_EQ(rezor::SGExitCode, -1);
    EXPECT_EQ(valid_calls, 0);
    EXPECT_EQ(a.str(), "kaa");
  }
}

TEST_F(FormTest, TheTimeOutEndsTheReadAndKeepsTheTyping) {
  // In seconds, turned into clock ticks by the READ.
  rezor::SGTimeOut = 10;
  const std::uint32_t start = rezor::pc::TimerTicks();
  DefineThree();
  static int valid_calls = 0;
  rezor::SetValid([] { ++valid_calls; });
  rezor::GetField(1)->valid = rezor::GetField(3)->valid;
  // Each key starts the ten seconds again.
  host.Type("a");
  // Just inside the ten seconds, so "b" arrives in time and starts the wait again.
  host.After(9800);
  host.Type("b");
  const std::int64_t last_key = 9800 * 1000LL;
  ASSERT_EQ(Read(), -1);
  EXPECT_EQ(rezor::SGExitCode, 3);
  EXPECT_EQ(a.str(), "aba");
  EXPECT_EQ(valid_calls, 0);
  // The clock makes about 18.2 ticks a second, so the 181 ticks of the wait last about 9.94
  // seconds. A lower limit of exactly ten seconds would fail.
  EXPECT_GE(host.micros() - last_key, 9800 * 1000LL);
  EXPECT_LE(host.micros() - last_key, 10100 * 1000LL);
  // The last key came at tick 178 (9.8 s); 10 s are 180 ticks, passed at the 181st.
  EXPECT_EQ(rezor::pc::TimerTicks() - start, 178u + 181u);
}

TEST_F(FormTest, TheTimeOutCountsAcrossMidnight) {
  rezor::SGTimeOut = 10;
  // The tick count starts again from 0 at midnight, so a plain difference between now and the
  // start would be wrong from then on.
  rezor::pc::SetTimerTicks(rezor::pc::kTicksPerDay - 40);  // about two seconds before midnight
  DefineThree();
  host.Type("x");
  host.After(12000);
  host.Type("b");  // too late: the READ has ended by then
  // The form of Read without keys, since "b" must still be waiting at the end and the other form
  // fails when keys are left.
  ASSERT_EQ(Read(), -1);
  EXPECT_EQ(rezor::SGExitCode, 3);
  EXPECT_EQ(a.str(), "xaa");
  EXPECT_TRUE(host.InputPending());
  // Neither at midnight nor never: ten seconds after the last key.
  EXPECT_GE(host.micros(), 9800 * 1000LL);
  EXPECT_LE(host.micros(), 10100 * 1000LL);
  // The wait began at 1573000, 40 ticks before midnight: passed 181 ticks later.
  EXPECT_EQ(rezor::pc::TimerTicks(), 141u);
}

TEST_F(FormTest, TheTimeOutLeavesTheLastKeysExitKey) {
  struct Case {
    const char* name;
    Keys keys;
    std::uint8_t exit_key;
  } cases[] = {
      {"Home", {rezor::pc::Home}, 11},     {"Ctrl-K", {Ctrl('k')}, 11}, {"End", {rezor::pc::End}, 0xF0},
      {"Ctrl-O", {Ctrl('o')}, 15},  {"Right", {rezor::pc::Right}, 4},   {"Del", {rezor::pc::Del}, 7},
      {"Ctrl-Home", {rezor::pc::CtrlHome}, 12},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    rezor::SGTimeOut = 1;
    DefineThree();
    // The script holds no ending key, so the READ runs into its one-second limit. That sets the
    // exit code to 3 but leaves ExitKey at the value of the last key; Home and Ctrl-K both leave
    // 11.
    ASSERT_EQ(Read(k.keys), -1);
    EXPECT_EQ(rezor::SGExitCode, 3);
    EXPECT_EQ(rezor::ExitKey, k.exit_key);
  }
}

void NextFieldNine() {
  rezor::SGNextField = 9;
  // Makes the field be left at once, which is when the chosen number is looked at.
  rezor::SGExitField = true;
}

TEST_F(FormTest, SGNextFieldBeyondTheFieldsIsError212AndEndsTheRead) {
  rezor::HaltOnError = false;
  DefineThree();
  rezor::SGHotKeys[HotKey(rezor::pc::F4)] = NextFieldNine;
  ASSERT_EQ(Read({"z", rezor::pc::F4}), -1);
  EXPECT_EQ(rezor::ErrorNumber, 212);
  EXPECT_EQ(rezor::ErrorWhere, "SGNextField = 9\r\nValid Range = 1..3 [ReadGets]");
  // The field was stored before its successor was found to be out of range.
  EXPECT_EQ(a.str(), "zaa");
  EXPECT_EQ(rezor::SGNextField, 0);
}

TEST_F(FormTest, Error212HaltsWithItsTwoLines) {
  DefineThree();
  rezor::SGHotKeys[HotKey(rezor::pc::F4)] = NextFieldNine;
  EXPECT_EQ(Read({rezor::pc::F4}), 212);
  std::string shown;
  for (const std::string& line : host.kept_lines()) shown += line + "|";
  // The message holds a carriage return and line feed, so it comes out as two lines, here joined
  // by the bar.
  EXPECT_NE(shown.find("SGNextField = 9|Valid Range = 1..3 [ReadGets]|"), std::string::npos) << shown;
}

TEST_F(FormTest, HotKeysRunTheirProcedureAndMayMoveOrEnd) {
  struct Case {
    const char* name;
    rezor::GetProc proc;
    Keys keys;
    const char* a;
    const char* b;
    int exit_code;
  } cases[] = {
      {"SGExitField leaves forward without checks", [] { rezor::SGExitField = true; },
       {"1", rezor::pc::F6, "2", rezor::pc::CtrlEnd}, "1aa", "2bb", 0},
      {"SGExitRead ends the READ", [] { rezor::SGExitRead = true; }, {"1", rezor::pc::F6}, "1aa", "bbb", -1},
      {"SGNextField chooses the field", [] {
         // From field 1 the procedure goes straight to field 3, where "3" is typed; Up then leads
         // to field 2 and "2" gives "2bb".
         rezor::SGNextField = 3;
         rezor::SGExitField = true;
       },
       {rezor::pc::F6, "3", rezor::pc::Up, "2", rezor::pc::CtrlEnd}, "aaa", "2bb", 0},
      {"a procedure that changes the buffer", [] { rezor::SGBuffer->assign("QQQ"); }, {rezor::pc::F6, rezor::pc::CtrlEnd},
       "QQQ", "bbb", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The slot is overwritten in each pass, so F6 runs the procedure of the current case.
    rezor::SGHotKeys[HotKey(rezor::pc::F6)] = k.proc;
    DefineThree();
    ASSERT_EQ(Read(k.keys), -1);
    EXPECT_EQ(a.str(), k.a);
    EXPECT_EQ(b.str(), k.b);
    EXPECT_EQ(rezor::SGExitCode, k.exit_code);
  }
}

TEST_F(FormTest, SGRefreshRedrawsTheFieldsAndKeepsTheTypingOnScreen) {
  static rezor::pc::PString<3>* other = nullptr;
  DefineThree();
  // Lets the procedure, which captures nothing, reach the test's variable.
  other = &b;
  rezor::SGHotKeys[HotKey(rezor::pc::F2)] = [] {
    other->assign("NEW");
    // Field 2 is not being edited, so the change was made in its variable, and the screen shows it
    // after a redraw.
    rezor::SGRefresh = true;
  };
  static rezor::pc::ScriptedHost* h = &host;
  static std::string row5, row6;
  // A second hot key does the looking, because the redraw follows once the first procedure has
  // returned.
  rezor::SGHotKeys[HotKey(rezor::pc::F3)] = [] {
    row5 = h->Text(10, 5, 3);
    row6 = h->Text(10, 6, 3);
  };
  ASSERT_EQ(Read({"x", rezor::pc::F2, rezor::pc::F3, rezor::pc::CtrlEnd}), -1);
  // The variable of field 1 still holds "aaa" here. The redraw has to show the edit buffer for the
  // field in use, or the typed "x" would vanish from the screen.
  EXPECT_EQ(row5, "xaa");
  EXPECT_EQ(row6, "NEW");
}

TEST_F(FormTest, PreEditProceduresMayPassOverAFieldOrEndTheRead) {
  // SGDefaultWhen runs for every field that has none of its own.
  static int entered = 0;
  rezor::SGDefaultWhen = [] {
    ++entered;
    if (rezor::SGGetNo == 2) rezor::SGExitField = true;
  };
  DefineThree();
  ASSERT_EQ(Read({rezor::pc::Tab, "x", rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(c.str(), "xcc");  // field 2 was passed over
  // One call per field entered. Tab enters field 2, which is left again before it takes a key, and
  // "x" goes to field 3.
  EXPECT_EQ(entered, 3);

  // Ends the READ on entering field 1, before a key is asked for, so none is queued.
  rezor::SGDefaultWhen = [] { rezor::SGExitRead = true; };
  DefineThree();
  ASSERT_EQ(Read(), -1);
  EXPECT_EQ(rezor::SGExitCode, -1);
}

}  // namespace
