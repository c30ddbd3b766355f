// The halt screen as the scripted host's screen memory shows it, and what
// RaiseError and ReportError do around it.
#include <string>
#include <vector>

#include "rezor/errors/errors.h"
#include "rezor/platform/pc/bios_keyboard.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/platform/pc/view_hints.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/video.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::StartedTest;

std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

int g_exit_steps_run = 0;
void CountingExitStep() { ++g_exit_steps_run; }

class HaltScreenTest : public StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    rezor::ErrorsStartup();
    g_exit_steps_run = 0;
    // Something on every row, in an attribute the halt screen never uses, so a
    // test sees which cells it touched.
    for (int row = 1; row <= 25; ++row)
      rezor::PutText(Filler(row), row, 1, kFillerAttr);
  }

  static std::string Filler(int row) { return Padded("filler row " + std::to_string(row)); }

  // Rows 1..rows hold exactly these texts, every cell yellow on black; the rows
  // below still hold the filler.
  void ExpectHaltScreen(const std::vector<std::string>& lines, int rows) {
    for (int row = 1; row <= rows; ++row) {
      std::string expected = row <= static_cast<int>(lines.size()) ? lines[row - 1] : "";
      EXPECT_EQ(host.RowText(row), Padded(expected)) << "row " << row;
      for (int col = 1; col <= 80; ++col)
        ASSERT_EQ(host.Attr(col, row), 0x0E) << "col " << col << " row " << row;
    }
    for (int row = rows + 1; row <= 25; ++row) {
      EXPECT_EQ(host.RowText(row), Filler(row)) << "row " << row;
      EXPECT_EQ(host.Attr(1, row), kFillerAttr) << "row " << row;
    }
  }

  static constexpr std::uint8_t kFillerAttr = 0x1F;
  const std::string dashes_ = std::string(80, '-');
};

TEST_F(HaltScreenTest, FileNotFoundShowsTheHaltScreenAndEndsWithItsNumber) {
  rezor::pc::RegisterExitStep(CountingExitStep);
  rezor::pc::GotoXY(1, 10);
  int code = RunToEnd([] { rezor::RaiseError(2, "[OpenDbf]"); });
  EXPECT_EQ(code, 2);
  ExpectHaltScreen({"", "Program halted.", "Error #   2 (File not found)", "[OpenDbf]", dashes_},
                   6);
  EXPECT_EQ(host.CursorCol(), 1);
  EXPECT_EQ(host.CursorRow(), 7);
  EXPECT_EQ(host.bells(), 1);
  EXPECT_EQ(g_exit_steps_run, 1);
  EXPECT_EQ(rezor::ErrorNumber, 2);
  EXPECT_EQ(rezor::ErrorWhere, "");
  EXPECT_EQ(rezor::TextAttribute, 0x0E);
  // The window is the whole screen again.
  EXPECT_EQ(rezor::pc::CurrentWindow().top, 1);
  EXPECT_EQ(rezor::pc::CurrentWindow().bottom, 25);
  EXPECT_EQ(rezor::pc::CurrentWindow().left, 1);
  EXPECT_EQ(rezor::pc::CurrentWindow().right, 80);
  // The terminal keeps the halt screen's lines after the end.
  std::vector<std::string> kept = {"", "Program halted.", "Error #   2 (File not found)",
                                   "[OpenDbf]", dashes_};
  EXPECT_EQ(host.kept_lines(), kept);
}

TEST_F(HaltScreenTest, EachLineFeedOfTheLocationAddsARow) {
  int code = RunToEnd([] { rezor::RaiseError(2, "Failure to open\nCTL\\_VER.DBF [OpenDbf]"); });
  EXPECT_EQ(code, 2);
  ExpectHaltScreen({"", "Program halted.", "Error #   2 (File not found)", "Failure to open",
                    "CTL\\_VER.DBF [OpenDbf]", dashes_},
                   7);
  EXPECT_EQ(host.CursorRow(), 8);
  EXPECT_EQ(host.CursorCol(), 1);
  // The halt screen's rows are what a smaller terminal keeps in view now, not
  // the window the error came from.
  EXPECT_EQ(rezor::pc::CurrentViewHints().active_box, (rezor::pc::ScreenRect{0, 0, 79, 6}));

  // Two line feeds, one of them at the end: two more rows, the last one empty.
  rezor::pc::SetActiveBox({20, 8, 50, 14});  // as a message box leaves it
  rezor::pc::SetFocusPoint(30, 12);
  int code2 = RunToEnd([] { rezor::RaiseError(1300, "a\nb\n"); });
  EXPECT_EQ(code2, 20);
  ExpectHaltScreen({"", "Program halted.", "Error # 1300 (File format not supported)", "a", "b",
                    "", dashes_},
                   8);
  EXPECT_EQ(host.CursorRow(), 9);
  EXPECT_EQ(rezor::pc::CurrentViewHints().active_box, (rezor::pc::ScreenRect{0, 0, 79, 7}));
  EXPECT_EQ(rezor::pc::CurrentViewHints().focus_col, -1);
}

TEST_F(HaltScreenTest, ExitCodeIsTheNumbersLowByte) {
  struct Case {
    std::uint16_t number;
    int code;
  } cases[] = {{1, 1}, {217, 217}, {228, 228}, {254, 254}, {255, 255}, {1300, 20},
               {1250, 1250 % 256}, {300, 44}, {0xFFFF, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(RunToEnd([&] { rezor::RaiseError(c.number, "[Test]"); }), c.code) << c.number;
  }
}

TEST_F(HaltScreenTest, NumberWhoseLowByteIsZeroStillEndsAsAFailure) {
  // DOS would keep only the low byte and report success after a halt.
  for (std::uint16_t number : {256, 512, 1024, 1280}) {
    EXPECT_EQ(RunToEnd([&] { rezor::RaiseError(number, "[Test]"); }), 255) << number;
  }
}

TEST_F(HaltScreenTest, WideNumbersTakeTheirWidth) {
  RunToEnd([] { rezor::RaiseError(1250, "[NetLock]"); });
  EXPECT_EQ(host.RowText(3), Padded("Error # 1250 (Network Error)"));
  RunToEnd([] { rezor::RaiseError(65535, "[X]"); });
  EXPECT_EQ(host.RowText(3), Padded("Error # 65535 (Undefined error)"));
  RunToEnd([] { rezor::RaiseError(228, "Empty Colors Stack [PopColors]"); });
  EXPECT_EQ(host.RowText(3), Padded("Error # 228 (Unbalanced Push/Pop operation )"));
}

TEST_F(HaltScreenTest, BellAndLineEndScrollTheCurrentWindowOnItsLastRow) {
  // A window over rows 10-14, below the halt screen, with the cursor on its last row.
  rezor::pc::SetWindow(11, 10, 30, 14);
  rezor::pc::TextAttr = 0x2A;
  rezor::pc::GotoXY(5, 5);
  int code = RunToEnd([] { rezor::RaiseError(5, "[CreateDbf]"); });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(host.bells(), 1);
  // Rows 10-13 now hold what rows 11-14 held, inside the window's columns only.
  for (int row = 10; row <= 13; ++row) {
    std::string expected = Filler(row).substr(0, 10) + Filler(row + 1).substr(10, 20) +
                           Filler(row).substr(30);
    EXPECT_EQ(host.RowText(row), expected) << "row " << row;
  }
  EXPECT_EQ(host.RowText(14), Filler(14).substr(0, 10) + std::string(20, ' ') +
                                  Filler(14).substr(30));
  EXPECT_EQ(host.Attr(11, 14), 0x2A);  // the new row in that window's attribute
  EXPECT_EQ(host.Attr(10, 14), kFillerAttr);
  EXPECT_EQ(host.RowText(15), Filler(15));
  // The halt screen itself is unaffected by the old window.
  EXPECT_EQ(host.RowText(3), Padded("Error #   5 (File access denied)"));
  EXPECT_EQ(host.Attr(1, 1), 0x0E);
}

TEST_F(HaltScreenTest, BellAndLineEndAboveTheLastRowDoNotScroll) {
  rezor::pc::SetWindow(11, 10, 30, 14);
  rezor::pc::GotoXY(5, 2);
  RunToEnd([] { rezor::RaiseError(5, "[CreateDbf]"); });
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(host.RowText(row), Filler(row)) << row;
}

TEST_F(HaltScreenTest, PauseWaitsForAFreshKeyAndDiscardsTypeAhead) {
  rezor::PauseOnError = true;
  host.Type("typed ahead");
  host.Press(rezor::pc::F1);
  host.After(500);
  host.Press(rezor::pc::F2);  // the extended key that dismisses the screen
  host.Type("xy");     // typed along with it
  const std::int64_t before = host.micros();
  int code = RunToEnd([] { rezor::RaiseError(3, "[MkDir]"); });
  EXPECT_EQ(code, 3);
  EXPECT_GE(host.micros() - before, 500000);
  EXPECT_FALSE(host.InputPending());
  EXPECT_EQ(rezor::pc::BiosKeyCount(), 0);
  EXPECT_FALSE(rezor::ExtendedPending);
  ExpectHaltScreen({"", "Program halted.", "Error #   3 (Path not found)", "[MkDir]",
                    "Press any key to continue.", dashes_},
                   7);
  EXPECT_EQ(host.CursorRow(), 8);
  // The screen was shown while it waited.
  EXPECT_GE(host.frames(), 1);
}

TEST_F(HaltScreenTest, PauseIsNotDismissedByTypeAhead) {
  rezor::PauseOnError = true;
  host.Type("abc");
  EXPECT_THROW(RunToEnd([] { rezor::RaiseError(3, "[MkDir]"); }), rezor::pc::InputExhausted);
  EXPECT_EQ(host.RowText(5), Padded("Press any key to continue."));
}

TEST_F(HaltScreenTest, WithoutPauseNoKeyIsRead) {
  host.Type("abc");
  RunToEnd([] { rezor::RaiseError(3, "[MkDir]"); });
  EXPECT_EQ(rezor::pc::BiosKeyCount() + static_cast<int>(host.Pending()), 3);
}

TEST_F(HaltScreenTest, HaltingOffOnlyStoresTheError) {
  rezor::HaltOnError = false;
  int code = RunToEnd([] { rezor::RaiseError(228, "Empty Colors Stack [PopColors]"); });
  EXPECT_EQ(code, -1);
  EXPECT_EQ(rezor::ErrorNumber, 228);
  EXPECT_EQ(rezor::ErrorWhere, "Empty Colors Stack [PopColors]");
  EXPECT_EQ(host.bells(), 0);
  ExpectHaltScreen({}, 0);
}

TEST_F(HaltScreenTest, LocationTextIsCutTo255Characters) {
  rezor::HaltOnError = false;
  rezor::RaiseError(2, std::string(300, 'w'));
  EXPECT_EQ(rezor::ErrorWhere, std::string(255, 'w'));
}

TEST_F(HaltScreenTest, ReportErrorWithNumberZeroChangesNothing) {
  rezor::ErrorNumber = 0;
  rezor::ErrorWhere = "[Nothing]";
  int cursor_row = host.CursorRow();
  EXPECT_EQ(RunToEnd([] { rezor::ReportError(); }), -1);
  EXPECT_EQ(host.bells(), 0);
  EXPECT_EQ(host.CursorRow(), cursor_row);
  EXPECT_EQ(rezor::ErrorWhere, "[Nothing]");
  ExpectHaltScreen({}, 0);
}

int g_hook_calls = 0;
void CountingHook() { ++g_hook_calls; }

TEST_F(HaltScreenTest, ErrorHookReplacesTheHaltScreen) {
  g_hook_calls = 0;
  rezor::ErrorHook = CountingHook;
  int code = RunToEnd([] { rezor::RaiseError(101, "Writing CTL\\_GSET.DBF [PutDbfRecord]"); });
  EXPECT_EQ(code, -1);
  EXPECT_EQ(g_hook_calls, 1);
  EXPECT_EQ(rezor::ErrorNumber, 101);
  EXPECT_EQ(rezor::ErrorWhere, "Writing CTL\\_GSET.DBF [PutDbfRecord]");
  EXPECT_EQ(host.bells(), 0);
  ExpectHaltScreen({}, 0);
  // A number the layer set itself goes through the hook as well, even 0.
  rezor::ErrorNumber = 0;
  rezor::ReportError();
  EXPECT_EQ(g_hook_calls, 2);
}

TEST_F(HaltScreenTest, ALocationTallerThanTheScreenStaysInsideIt) {
  std::string where;
  for (int i = 1; i <= 30; ++i) where += "line " + std::to_string(i) + (i < 30 ? "\n" : "");
  int code = RunToEnd([&] { rezor::RaiseError(4, where); });
  EXPECT_EQ(code, 4);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(host.Attr(1, row), 0x0E) << row;
  EXPECT_EQ(host.RowText(24), dashes_);
  EXPECT_EQ(host.RowText(25), Padded(""));
  EXPECT_EQ(host.CursorRow(), 25);
}

TEST_F(HaltScreenTest, StartupResetsTheReporter) {
  rezor::HaltOnError = false;
  rezor::PauseOnError = true;
  rezor::ErrorHook = CountingHook;
  rezor::RaiseError(7, "[Old]");
  rezor::ErrorsStartup();
  EXPECT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(rezor::ErrorWhere, "");
  EXPECT_TRUE(rezor::HaltOnError);
  EXPECT_FALSE(rezor::PauseOnError);
  EXPECT_EQ(rezor::ErrorHook, nullptr);
}

}  // namespace
