// VALID procedures and the procedure runner: refusing keeps the operator in the
// field, SGExitRead ends the READ, emptied and shortened buffers, procedures
// that define fields (read or not), nested READs down to the sixth level and
// errors 220 and 217 of PushGetLevel.
#include "rezor/forms/procedures.h"

#include <string>

#include "rezor/errors/country.h"
#include "rezor/forms/edit_buffer.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/screen/mouse.h"
#include "tests/forms/forms_fixture.h"
#include "tests/forms/read_fixture.h"

namespace {

using forms_testing::Ctrl;
using forms_testing::HotKey;
using forms_testing::Keys;
using forms_testing::Padded;
using forms_testing::ReadTest;
using rezor::GetType;


// The configuration screen's VALID: the path without blanks, a backslash at its
// end, padded to the field's 45 characters.
void CompletePath() {
  // The field's text is padded to 45 characters, so the trailing blanks must go before the test of
  // the last character: with them left on, "D:\BBS\" would seem to end in a blank and get a second
  // backslash.
  std::string path = rezor::TrimRight(rezor::SGBuffer->view());
  while (!path.empty() && path[0] == ' ') path.erase(0, 1);
  // The empty test has to stand first, since back() on an empty string is undefined. A field left
  // blank therefore becomes a single backslash.
  if (path.empty() || path.back() != '\\') path += '\\';
  // Padded resizes, so the result is exactly 45 long whatever came in: "D:\BBS" gets its backslash
  // and then 38 blanks.
  rezor::SGBuffer->assign(Padded(path, 45));
  // States the acceptance outright. Procedures below that leave SGValid alone are accepted as
  // well.
  rezor::SGValid = true;
}

class ValidTest : public ReadTest {
 protected:
  // The procedures given to SetValid are lambdas without captures, so whatever they count or
  // record has to live in static storage.
  static inline int calls = 0;
  void SetUp() override {
    ReadTest::SetUp();
    // A static outlives the test that changed it, and several procedures refuse just while calls
    // is 1, so a leftover count would turn their refusal into an acceptance.
    calls = 0;
  }
};

TEST_F(ValidTest, TheConfigurationFieldIsCompletedByItsValid) {
  rezor::pc::PString<45> path{Padded("C:\\TBBS\\", 45)};
  rezor::SayGet(29, 12, "", path, GetType::String, 45, 0);
  rezor::PICTURE("@!");
  rezor::SetValid(CompletePath);
  // Ctrl-Y empties the field first. Typing overwrites, so without it the six characters would
  // leave the old path's last two standing and give "D:\BBSS\".
  ASSERT_EQ(Read({Ctrl('y'), "d:\\bbs", rezor::pc::Enter}), -1);
  EXPECT_EQ(path.str(), Padded("D:\\BBS\\", 45));
  EXPECT_EQ(rezor::ExitKey, 13);
  EXPECT_EQ(rezor::SGExitCode, 0);
  EXPECT_EQ(host.Text(29, 12, 8), "D:\\BBS\\ ");
}

TEST_F(ValidTest, EscQAndTheTimeOutDoNotRunValid) {
  struct Case {
    const char* name;
    Keys keys;
    int exit_code;
  } cases[] = {
      {"Esc", {Ctrl('y'), "d:\\bbs", rezor::pc::Esc}, 2},
      {"Ctrl-Q", {Ctrl('y'), "d:\\bbs", Ctrl('q')}, 1},
      {"time-out", {Ctrl('y'), "d:\\bbs"}, 3},
  };
  // Three ways out that skip the procedure but still store the typed text. The keys are queued
  // before the READ starts, so the one-second limit matters just in the case whose script has no
  // ending key.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Esc ends a READ once EscapeOn has been called.
    rezor::EscapeOn();
    rezor::SGTimeOut = 1;
    rezor::pc::PString<45> path{Padded("C:\\TBBS\\", 45)};
    rezor::SayGet(29, 12, "", path, GetType::String, 45, 0);
    rezor::PICTURE("@!");
    rezor::SetValid([] {
      ++calls;
      CompletePath();
    });
    ASSERT_EQ(Read(c.keys), -1);
    // The count is not reset between passes, because no pass may raise it.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rezor::SGExitCode, c.exit_code);
    EXPECT_EQ(path.str(), Padded("D:\\BBS", 45));  // what was typed, not completed
  }
}

TEST_F(ValidTest, ARefusingValidKeepsTheOperatorOnTheFirstColumn) {
  rezor::pc::PString<5> text{"ABCDE"};
  rezor::SayGet(10, 5, "", text, GetType::String, 5, 0);
  static rezor::pc::ScriptedHost* h = &host;
  static std::string seen_after;
  rezor::SetValid([] {
    // Refuses the first time and leaves SGValid alone the second time, which counts as acceptance.
    // End and "x" type into the last column, which leaves the field and brings the refusal; F2
    // then records the screen, "Q" replaces the W, and Enter makes the second call.
    if (++calls == 1) {
      rezor::SGBuffer->assign("WRONG");
      rezor::SGValid = false;
    }
  });
  rezor::SGHotKeys[HotKey(rezor::pc::F2)] = [] { seen_after = h->Text(10, 5, 5); };
  ASSERT_EQ(Read({rezor::pc::End, "x", rezor::pc::F2, "Q", rezor::pc::Enter}), -1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(seen_after, "WRONG");  // the buffer shows what the procedure left
  EXPECT_EQ(text.str(), "QRONG");  // typing resumed on the first column
}

TEST_F(ValidTest, PgDnWhileValidRefusesKeepsTheFieldThenEnterEndsTheRead) {
  rezor::pc::PString<3> a{"aaa"}, b{"bbb"}, c{"ccc"};
  rezor::SayGet(10, 5, "", a, GetType::String, 3, 0);
  // False on the first call and true from the second on, so one refusal is followed by acceptance.
  rezor::SetValid([] { rezor::SGValid = ++calls > 1; });
  rezor::SayGet(10, 6, "", b, GetType::String, 3, 0);
  rezor::SayGet(10, 7, "", c, GetType::String, 3, 0);
  // Without the accept-and-end flag Enter would go on to field 2 and "z" there.
  ASSERT_EQ(Read({rezor::pc::PgDn, "x", rezor::pc::Left, rezor::pc::Enter}), -1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(a.str(), "xaa");
  // The exit code is the one PgDn asked for, kept through the refusal, while ExitKey is that of
  // the key that finally got the field accepted, Enter.
  EXPECT_EQ(rezor::SGExitCode, -1);
  EXPECT_EQ(rezor::ExitKey, 13);
}

// Unlike PgDn in the test above, Up does not keep its wish to end the READ once it is refused: the
// accepted Enter moves forward to field 2.
TEST_F(ValidTest, ARefusedLeaveOfField1BackwardDoesNotEndTheReadLater) {
  rezor::pc::PString<3> a{"aaa"}, b{"bbb"};
  rezor::SayGet(10, 5, "", a, GetType::String, 3, 0);
  rezor::SetValid([] { rezor::SGValid = ++calls > 1; });
  rezor::SayGet(10, 6, "", b, GetType::String, 3, 0);
  // The READ then ends past the last field: exit code 0, not the -2 of the Up.
  ASSERT_EQ(Read({rezor::pc::Up, rezor::pc::Enter, "y", rezor::pc::Enter}), -1);
  EXPECT_EQ(b.str(), "ybb");
  EXPECT_EQ(rezor::SGExitCode, 0);
}

TEST_F(ValidTest, AClickOnAnotherFieldWhileValidRefusesStaysInTheField) {
  rezor::pc::PString<3> a{"aaa"}, b{"bbb"}, c{"ccc"};
  rezor::SayGet(10, 5, "", a, GetType::String, 3, 0);
  rezor::SetValid([] { rezor::SGValid = ++calls > 1; });
  rezor::SayGet(10, 6, "", b, GetType::String, 3, 0);
  rezor::SayGet(10, 7, "", c, GetType::String, 3, 0);
  // Column 11 is the second column of field 3. The click is queued ahead of the keys, so it brings
  // the refusal; had its choice survived, the later Tab would put "y" into c.
  host.Click(11, 7);
  // Refused: still field 1, first column, and the click's choice is dropped:
  // Tab goes on to field 2 at its first column.
  ASSERT_EQ(Read({"x", rezor::pc::Tab, "y", rezor::pc::CtrlEnd}), -1);
  EXPECT_EQ(a.str(), "xaa");
  EXPECT_EQ(b.str(), "ybb");
  EXPECT_EQ(c.str(), "ccc");
}

TEST_F(ValidTest, ValidSettingSGExitReadEndsTheReadAfterTheFieldIsStored) {
  rezor::pc::PString<3> a{"aaa"}, b{"bbb"};
  rezor::SayGet(10, 5, "", a, GetType::String, 3, 0);
  // SGValid is not touched, so the field is accepted and "xaa" is stored before the flag ends the
  // READ. Field 2 is not visited.
  rezor::SetValid([] { rezor::SGExitRead = true; });
  rezor::SayGet(10, 6, "", b, GetType::String, 3, 0);
  ASSERT_EQ(Read({"x", rezor::pc::Enter}), -1);
  EXPECT_EQ(a.str(), "xaa");
  EXPECT_EQ(rezor::SGExitCode, -1);
}

TEST_F(ValidTest, AnEmptiedOrShortenedBufferIsPaddedWithBlanks) {
  struct Case {
    const char* name;
    rezor::GetProc proc;
    const char* stored;
  } cases[] = {
      {"emptied", [] { rezor::SGBuffer->assign(""); }, "     "},
      {"shortened", [] { rezor::SGBuffer->assign("AB"); }, "AB   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rezor::pc::PString<5> text{"OLDER"};
    rezor::SayGet(10, 5, "", text, GetType::String, 5, 0);
    // The procedure leaves a buffer shorter than the field's five columns. Storing must fill it up
    // again: "AB" becomes "AB" and three blanks, with nothing of "OLDER" left behind.
    rezor::SetValid(c.proc);
    ASSERT_EQ(Read({rezor::pc::Enter}), -1);
    EXPECT_EQ(text.str(), c.stored);
  }
}

TEST_F(ValidTest, SGDefaultValidServesFieldsWithoutTheirOwn) {
  static std::string order;
  rezor::SGDefaultValid = [] { order += "d"; };
  rezor::pc::PString<2> a{"aa"}, b{"bb"};
  rezor::SayGet(10, 5, "", a, GetType::String, 2, 0);
  rezor::SayGet(10, 6, "", b, GetType::String, 2, 0);
  rezor::SetValid([] { order += "v"; });
  ASSERT_EQ(Read({rezor::pc::Enter, rezor::pc::Enter}), -1);
  // A field's own procedure replaces the default and is not run in addition to it, hence one
  // letter per field.
  EXPECT_EQ(order, "dv");
}

TEST_F(ValidTest, SetValidWithoutAFieldDoesNothing) {
  // SetValid belongs to the field defined last. With none defined the procedure is dropped, not
  // saved for the next SayGet.
  rezor::SetValid([] { ++calls; });
  rezor::pc::PString<2> a{"aa"};
  rezor::SayGet(10, 5, "", a, GetType::String, 2, 0);
  EXPECT_EQ(rezor::LastGet()->valid, nullptr);
  ASSERT_EQ(Read({rezor::pc::Enter}), -1);
  EXPECT_EQ(calls, 0);
}

TEST_F(ValidTest, TheProcedureRunsOnALevelOfItsOwnWithoutTheReadsRegions) {
  rezor::pc::PString<3> a{"aaa"}, b{"bbb"};
  rezor::SayGet(10, 5, "", a, GetType::String, 3, 0);
  static int level = 0, get_no = 0;
  static bool regions = true, own_buffer = false;
  static rezor::ActiveGet active;
  rezor::SetValid([] {
    // Ctrl-End leaves field 1 a second time and runs the procedure again. Returning here keeps the
    // values recorded on the first run and the exit code the READ is about to report.
    if (++calls > 1) return;
    level = rezor::GetLevel;
    get_no = rezor::SGGetNo;
    regions = rezor::MouseRegions != nullptr || rezor::MouseRegionsActive;
    own_buffer = rezor::SGBuffer == &rezor::EditBuffer;
    active = rezor::SGActive;
    rezor::SGExitCode = 3;  // given back by the runner
    // A wrong number written on purpose: F2, pressed in field 2, must read 2 and not this 9.
    rezor::SGActive.number = 9;
  });
  rezor::SayGet(10, 6, "", b, GetType::String, 3, 0);
  static std::uint8_t active_after = 0;
  rezor::SGHotKeys[HotKey(rezor::pc::F2)] = [] { active_after = rezor::SGActive.number; };
  // After the VALID of field 1 the READ's regions are back: the click works.
  host.Press(rezor::pc::Tab);
  host.Press(rezor::pc::F2);
  // This lands on the first column of field 1, so "z" typed afterwards gives "zaa" if the regions
  // are in force again.
  host.Click(10, 5);
  ASSERT_EQ(Read({"z", rezor::pc::CtrlEnd}), -1);
  // The READ is on level 1 and the runner pushed one more for the procedure; it is taken off
  // again, so the level is 1 at the end.
  EXPECT_EQ(level, 2);
  EXPECT_EQ(get_no, 1);
  EXPECT_FALSE(regions);
  EXPECT_TRUE(own_buffer);
  EXPECT_EQ(active.number, 1);
  EXPECT_EQ(active.type, GetType::String);
  EXPECT_EQ(active_after, 2);
  EXPECT_EQ(a.str(), "zaa");
  EXPECT_EQ(rezor::SGExitCode, 0);
  EXPECT_EQ(rezor::GetLevel, 1);
}

TEST_F(ValidTest, AValidWithAReadOfItsOwnGivesTheOuterBufferBack) {
  rezor::pc::PString<6> outer{"outer "};
  static rezor::pc::PString<4> inner{"in  "};
  static bool buffer_back = false;
  static std::string outer_text;
  rezor::SayGet(10, 5, "", outer, GetType::String, 6, 0);
  rezor::SetValid([] {
    rezor::SayGet(10, 10, "", inner, GetType::String, 4, 0);
    rezor::ReadGets();
    // In a procedure SGBuffer starts out at EditBuffer, as the test above shows, but after an
    // inner READ it points at the buffer kept for level 1. A procedure that reads must therefore
    // take SGBuffer afresh afterwards.
    buffer_back = rezor::SGBuffer == rezor::LevelBuffers[0];
    outer_text = rezor::SGBuffer->str();
    // The index counts from 0, so 5 is the last of the six characters.
    rezor::SGBuffer->text[5] = '!';  // and the procedure may still change it
  });
  // One script feeds both READs: "OUT" and the first Enter go to the outer field, "zz" and the
  // second Enter to the field its procedure reads.
  ASSERT_EQ(Read({"OUT", rezor::pc::Enter, "zz", rezor::pc::Enter}), -1);
  EXPECT_EQ(inner.str(), "zz  ");
  EXPECT_TRUE(buffer_back);
  EXPECT_EQ(outer_text, "OUTer ");
  EXPECT_EQ(outer.str(), "OUTer!");
  EXPECT_EQ(rezor::ExitKey, 13);
}

TEST_F(ValidTest, FieldsAValidDefinesAndDoesNotReadLeaveNoTrace) {
  static rezor::pc::PString<4> unused{"none"};
  // Measured before the outer field is defined, so the comparison covers that field's blocks as
  // well as those of the three unread ones.
  const std::size_t heap = rezor::pc::HeapInUse();
  rezor::pc::PString<3> a{"aaa"};
  rezor::SayGet(10, 5, "", a, GetType::String, 3, 0);
  rezor::SetValid([] {
    for (int row = 10; row < 13; ++row) rezor::SayGet(10, row, "X ", unused, GetType::String, 4, 0);
  });
  ASSERT_EQ(Read({rezor::pc::Enter}), -1);
  EXPECT_EQ(rezor::pc::HeapInUse(), heap);
  // The tables are indexed from 0 while levels count from 1, so this is the table of level 2,
  // where the procedure ran.
  EXPECT_EQ(rezor::GetTables[1].fields, nullptr);
  EXPECT_EQ(rezor::GetLevel, 1);
}

// Each level's field has the same VALID, which defines a field on the next
// level and reads it: READs nested as deep as the levels go.
void NestOneMore() {
  // One variable per level, static because the procedure cannot capture anything. It runs on
  // levels 2 to 6, so those are the indexes in use.
  static rezor::pc::PString<2> vars[8];
  rezor::pc::PString<2>& v = vars[rezor::GetLevel];
  v = "..";
  rezor::SayGet(10, 5 + rezor::GetLevel, "", v, GetType::String, 2, 0);
  // The procedure hands itself to the new field, so accepting that field goes one level deeper.
  rezor::SetValid(NestOneMore);
  rezor::ReadGets();
}

TEST_F(ValidTest, TheSeventhNestedLevelIsError220) {
  rezor::pc::PString<2> top{".."};
  rezor::SayGet(10, 5, "", top, GetType::String, 2, 0);
  rezor::SetValid(NestOneMore);
  // Enter on levels 1 to 6; the VALID of the field on level 6 needs a seventh.
  EXPECT_EQ(Read({rezor::pc::Enter, rezor::pc::Enter, rezor::pc::Enter, rezor::pc::Enter, rezor::pc::Enter, rezor::pc::Enter}), 220);
  std::string shown;
  for (const std::string& line : host.kept_lines()) shown += line + "|";
  // The text names ReadGets although the missing level was wanted for a procedure.
  EXPECT_NE(shown.find("Attempting to nest GETS beyond 6 levels [ReadGets]"), std::string::npos) << shown;
}

TEST_F(ValidTest, WithoutHaltingAProcedureWithoutALevelIsNotRun) {
  // With halting off PushGetLevel reports failure by returning false, and the READ can go on.
  rezor::HaltOnError = false;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(rezor::PushGetLevel());
  ASSERT_EQ(rezor::GetLevel, 6);
  rezor::pc::PString<2> a{"aa"}, b{"bb"};
  rezor::SayGet(10, 5, "", a, GetType::String, 2, 0);
  rezor::SetValid([] { ++calls; });
  rezor::SayGet(10, 6, "", b, GetType::String, 2, 0);
  ASSERT_EQ(Read({"x", rezor::pc::Enter, "y", rezor::pc::Enter}), -1);
  EXPECT_EQ(rezor::ErrorNumber, 220);
  // A procedure that cannot be given a level is passed over, and its field counts as accepted:
  // Enter moves on to field 2.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(a.str(), "xa");  // the level's own fields were read to the end
  EXPECT_EQ(b.str(), "yb");
  EXPECT_EQ(rezor::GetLevel, 6);
}

class LevelTest : public forms_testing::FormsTest {};

TEST_F(LevelTest, PushAndPopGetLevel) {
  for (int level = 2; level <= 6; ++level) {
    ASSERT_TRUE(rezor::PushGetLevel());
    EXPECT_EQ(rezor::GetLevel, level);
    // A new level starts with an empty table of its own; the fields of the levels below are not
    // seen.
    EXPECT_EQ(Count(), 0);
  }
  rezor::HaltOnError = false;
  EXPECT_FALSE(rezor::PushGetLevel());
  EXPECT_EQ(rezor::ErrorNumber, 220);
  EXPECT_EQ(rezor::ErrorWhere, "Attempting to nest GETS beyond 6 levels [ReadGets]");
  EXPECT_EQ(rezor::GetLevel, 6);
  for (int level = 5; level >= 1; --level) {
    rezor::PopGetLevel();
    EXPECT_EQ(rezor::GetLevel, level);
  }
  // Popping releases the table of the level left, while the first level keeps its own.
  EXPECT_NE(Level(1).fields, nullptr);
  EXPECT_EQ(Level(2).fields, nullptr);
}

TEST_F(LevelTest, PushWithoutMemoryIsError217NamingTheNewLevel) {
  rezor::HaltOnError = false;
  ASSERT_TRUE(rezor::PushGetLevel());
  LeaveFree(504);
  EXPECT_FALSE(rezor::PushGetLevel());
  EXPECT_EQ(rezor::ErrorNumber, 217);
  // The message names the level that was wanted, 3, while GetLevel stays at 2.
  EXPECT_EQ(rezor::ErrorWhere, "Preparing for level 3 of nested GETS [ReadGets]");
  EXPECT_EQ(rezor::GetLevel, 2);
  ReleaseFiller();
  // Succeeds as soon as memory is back, so the failed push left nothing half done.
  EXPECT_TRUE(rezor::PushGetLevel());
  EXPECT_EQ(rezor::GetLevel, 3);
}

TEST_F(LevelTest, PushWithoutMemoryHaltsWith217) {
  LeaveFree(504);
  EXPECT_EQ(RunToEnd([] { rezor::PushGetLevel(); }), 217);
}

TEST_F(LevelTest, PopGetLevelWithoutATableDoesNothing) {
  // With its table gone level 1 has nothing to pop, and the level must not fall to 0.
  rezor::ReleaseGetTable(1);
  rezor::PopGetLevel();
  EXPECT_EQ(rezor::GetLevel, 1);
}

}  // namespace
