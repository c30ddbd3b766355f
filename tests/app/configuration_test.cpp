// The configuration screen and the program's flow on the scripted host.
#include "app/configuration.h"

#include "app/control_tables.h"
#include "app/program.h"
#include "rezor/forms/settings.h"
#include "rezor/platform/pc/keys.h"
#include "tests/support/files.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::StartedTest;

// Exercises the configuration screen from its small helpers up to a whole program run.
// TrimmedLength and ValidatePath are called directly, the latter working through the globals
// SGBuffer and SGValid. The FlowTest cases queue keys on the scripted host before the code that
// reads them runs, then judge the outcome by the ending key, the exit code or the path stored in
// the settings table.
TEST(TrimmedLength, CountsUpToTheLastNonBlank) {
  EXPECT_EQ(quintaro::TrimmedLength(""), 0);
  EXPECT_EQ(quintaro::TrimmedLength("   "), 0);
  // Leading and inner blanks count: b is the fourth character, and only the two blanks behind it
  // are dropped.
  EXPECT_EQ(quintaro::TrimmedLength(" a b  "), 4);
  EXPECT_EQ(quintaro::TrimmedLength("abc"), 3);
}

TEST(ValidatePath, CompletesOrRefusesThePath) {
  // These straddle the limit of the 45-character field: 44 characters leave room for the added
  // backslash, while 45 without one are refused and stay as typed.
  const std::string p44(44, 'P'), p45(45, 'P');
  struct Case {
    std::string typed;
    std::string stored;  // before padding to 45
    bool valid;
  } cases[] = {
      {"C:\\BBS", "C:\\BBS\\", true},
      {"C:\\BBS\\", "C:\\BBS\\", true},
      {"", "", true},
      {"  D:\\TBBS   ", "D:\\TBBS\\", true},
      {p44, p44 + "\\", true},
      {p45, p45, false},
      {p44 + "\\", p44 + "\\", true},
  };
  for (const Case& c : cases) {
    // The min keeps the unsigned subtraction from wrapping if a case is longer than 45.
    rezor::EditText buffer(c.typed + std::string(45 - std::min<std::size_t>(45, c.typed.size()), ' '));
    rezor::SGBuffer = &buffer;
    // Starts false so that a true result can only come from ValidatePath.
    rezor::SGValid = false;
    quintaro::ValidatePath();
    EXPECT_EQ(rezor::SGValid, c.valid) << c.typed;
    std::string want = c.stored + std::string(45 - c.stored.size(), ' ');
    EXPECT_EQ(buffer.str(), want) << c.typed;
  }
  // Each buffer dies with its loop pass, so the global must not keep pointing at the last one.
  rezor::SGBuffer = nullptr;
}

class FlowTest : public StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    quintaro::ControlTablesReset();
  }
  std::string StoredPath() const {
    const std::string bytes = testing_support::ReadBytes(HostPath("CTL/_GSET.DBF"));
    // The path follows the 65-byte header and the record's leading byte, so it spans offsets 66 to
    // 110. A missing or short file gives an empty string, which matches no expected path.
    return bytes.size() >= 111 ? bytes.substr(66, 45) : "";
  }
};

TEST_F(FlowTest, EnterStoresTheFieldAsTypedOverTheDefault) {
  quintaro::LoadSetup();
  host.Type("D");  // overwrite mode: the first character of C:\TBBS\ becomes D
  host.Press(rezor::pc::Enter);
  quintaro::EditConfiguration();
  EXPECT_EQ(rezor::ExitKey, 13);
  EXPECT_EQ(StoredPath(), "D:\\TBBS\\" + std::string(37, ' '));
}

TEST_F(FlowTest, LowerCaseIsStoredUpperCaseWithItsBackslash) {
  quintaro::LoadSetup();
  host.Press(rezor::pc::End);  // behind the default text
  // Eight is the length of C:\TBBS\, so the field is empty before typing.
  for (int i = 0; i < 8; ++i) host.Press(rezor::pc::Backspace);
  host.Type("c:\\bbs");
  host.Press(rezor::pc::Enter);
  quintaro::EditConfiguration();
  EXPECT_EQ(StoredPath(), "C:\\BBS\\" + std::string(38, ' '));
}

// Ctrl-\ typed behind a path and its Enter in one burst: the program ends at its
// next read, before any of the keys typed ahead of the Break is acted on.
TEST_F(FlowTest, CtrlBreakBehindTypeAheadEndsBeforeThePathIsStored) {
  quintaro::LoadSetup();
  // The literal is split because d is a hex digit and would otherwise join the \x19 escape.
  host.Type("\x19" "d:\\typed\r");  // Ctrl-Y blanks the field; then a path and Enter
  host.Type(std::string(30, 'x'));
  host.CtrlBreak();
  EXPECT_EQ(RunToEnd([] { quintaro::EditConfiguration(); }), 255);
  EXPECT_EQ(StoredPath(), "C:\\TBBS\\" + std::string(37, ' '));
}

TEST_F(FlowTest, OtherEndingKeysBringTheFieldBack) {
  quintaro::LoadSetup();
  // Esc and Down must not finish the edit; only the Enter behind them does, and the empty queue
  // shows that all three were read.
  host.Press({rezor::pc::Esc, rezor::pc::Down, rezor::pc::Enter});
  quintaro::EditConfiguration();
  EXPECT_EQ(rezor::ExitKey, 13);
  EXPECT_FALSE(host.InputPending());
  EXPECT_EQ(StoredPath(), "C:\\TBBS\\" + std::string(37, ' '));
}

TEST_F(FlowTest, TheExitQuestionCountsOnlyYesAsYes) {
  struct Case {
    std::uint16_t key;
    bool yes;
  } cases[] = {{rezor::pc::KeyForChar('y'), true}, {rezor::pc::KeyForChar('n'), false}, {rezor::pc::Esc, false},
               {rezor::pc::KeyForChar('Y'), true}};
  for (const Case& c : cases) {
    host.Press(c.key);
    EXPECT_EQ(quintaro::ConfirmExit(), c.yes) << std::hex << c.key;
  }
}

TEST_F(FlowTest, TheWholeRunEndsWithZeroAndACleanScreen) {
  // Enter accepts the path, n declines to leave and brings the field back, then Enter and y end
  // the run; the Space must be consumed too.
  host.Press({rezor::pc::Enter, rezor::pc::KeyForChar('n'), rezor::pc::Enter, rezor::pc::KeyForChar('y'), rezor::pc::Space});
  EXPECT_EQ(RunToEnd([] { quintaro::RunProgram(); }), 0);
  EXPECT_EQ(StoredPath(), "C:\\TBBS\\" + std::string(37, ' '));
  EXPECT_EQ(host.RowText(12), std::string(80, ' '));
  EXPECT_EQ(host.Attr(1, 1), 0x07);
  EXPECT_FALSE(host.InputPending());
}

}  // namespace
