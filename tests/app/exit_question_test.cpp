// The program's exit question, cell by cell: its box, the buttons, every way of
// answering it, and the screen and mouse state it leaves behind. The question is
// the program's own (AskToExit), asked on the screen the program has when it
// asks: the toolkit started and the set-up loaded as at the start of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/control_tables.h"
#include "app/program.h"
#include "rezor/msgbox/message_box.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/keys.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/colors.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"
#include "rezor/screen/windows.h"
#include "rezor/toolkit/startup.h"
#include "tests/support/files.h"
#include "tests/support/shown_frames.h"

namespace {

using testing_support::Snapshot;

class ExitQuestionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rezor::pc::SetHost(&host);
    StartProgram();
  }
  void TearDown() override { rezor::pc::DosCloseAll(); }

  // The machine powered on and the program started up to its first screen: the
  // toolkit, the set-up loaded (control tables made on the first start), the
  // title line and the mouse on where there is one.
  void StartProgram() {
    rezor::pc::PowerOn();
    rezor::pc::DosSetRoot(home_.path());
    rezor::StartToolkit();
    quintaro::ControlTablesReset();
    quintaro::PrepareSetup();
    host.shots.clear();
  }

  static std::uint8_t Ask() { return quintaro::AskToExit(); }
  static void Backdrop() { testing_support::Backdrop(); }
  static std::vector<std::uint8_t> Screen() { return testing_support::ScreenMemory(); }

  // The last frame shown before the answer was read.
  const Snapshot& Shown() const {
    EXPECT_FALSE(host.shots.empty());
    return host.shots.back();
  }

  testing_support::SnapshotHost host;
  testing_support::TempDir home_{"quintaro-exit-question"};
};

constexpr std::uint8_t kWhiteOnRed = 0x4F, kYellowOnGreen = 0x2E, kBlackOnRed = 0x40;
constexpr std::uint8_t kShadow = 0x08;

// The screen as the box must show it, drawn here from the layout of the exit
// question over a given screen: box 24-57 x 17-23, text at 26, buttons at 34 on 21.
// other_cleared: the other button was highlighted before, and taking its highlight
// away left blanks in black on the text background where its shadow was.
std::vector<std::uint8_t> ExpectedBox(std::vector<std::uint8_t> screen, bool yes_selected,
                                      bool other_cleared = false) {
  auto put = [&](int col, int row, std::uint8_t ch, std::uint8_t attr) {
    std::size_t at = Snapshot::Offset(col, row);
    screen[at] = ch;
    screen[at + 1] = attr;
  };
  auto attr = [&](int col, int row, std::uint8_t a) { screen[Snapshot::Offset(col, row) + 1] = a; };
  for (int row = 17; row <= 23; ++row)
    for (int col = 24; col <= 57; ++col) put(col, row, ' ', kWhiteOnRed);
  for (int col = 25; col <= 56; ++col) {
    put(col, 17, 0xCD, kWhiteOnRed);
    put(col, 23, 0xCD, kWhiteOnRed);
  }
  for (int row = 18; row <= 22; ++row) {
    put(24, row, 0xBA, kWhiteOnRed);
    put(57, row, 0xBA, kWhiteOnRed);
  }
  put(24, 17, 0xC9, kWhiteOnRed);
  put(57, 17, 0xBB, kWhiteOnRed);
  put(24, 23, 0xC8, kWhiteOnRed);
  put(57, 23, 0xBC, kWhiteOnRed);
  const std::string title = "\xB5 IMPORTANT! \xC6";
  for (std::size_t i = 0; i < title.size(); ++i)
    put(34 + static_cast<int>(i), 17, static_cast<std::uint8_t>(title[i]), kWhiteOnRed);
  // Shadow: two columns right of the box and the row below, characters kept.
  for (int row = 18; row <= 24; ++row) {
    attr(58, row, kShadow);
    attr(59, row, kShadow);
  }
  for (int col = 26; col <= 57; ++col) attr(col, 24, kShadow);
  const std::string question = "Are you sure you want to exit?";
  for (std::size_t i = 0; i < question.size(); ++i)
    put(26 + static_cast<int>(i), 19, static_cast<std::uint8_t>(question[i]), kWhiteOnRed);
  // Buttons: " YES " at 34-38 and " NO " at 41-44; the selected one in yellow on
  // green with its shadow to the right (lower half block) and below (upper half).
  if (other_cleared) {
    const int other = yes_selected ? 41 : 34, other_width = yes_selected ? 6 : 7;
    put(other + other_width - 2, 21, ' ', kBlackOnRed);
    for (int col = other + 1; col <= other + other_width - 2; ++col) put(col, 22, ' ', kBlackOnRed);
  }
  const int start = yes_selected ? 34 : 41, width = yes_selected ? 7 : 6;
  const std::string yes = " YES ", no = " NO ";
  for (std::size_t i = 0; i < yes.size(); ++i)
    put(34 + static_cast<int>(i), 21, static_cast<std::uint8_t>(yes[i]), yes_selected ? kYellowOnGreen : kWhiteOnRed);
  for (std::size_t i = 0; i < no.size(); ++i)
    put(41 + static_cast<int>(i), 21, static_cast<std::uint8_t>(no[i]), yes_selected ? kWhiteOnRed : kYellowOnGreen);
  put(start + width - 2, 21, 0xDC, kBlackOnRed);
  for (int col = start + 1; col <= start + width - 2; ++col) put(col, 22, 0xDF, kBlackOnRed);
  return screen;
}

// Cells that differ, as "col,row" for the failure message.
std::string Differences(const std::vector<std::uint8_t>& want, const std::vector<std::uint8_t>& got) {
  std::string out;
  for (std::size_t i = 0; i + 1 < want.size() && i + 1 < got.size(); i += 2)
    if (want[i] != got[i] || want[i + 1] != got[i + 1])
      out += std::to_string(i / 2 % 80 + 1) + "," + std::to_string(i / 160 + 1) + " ";
  return out;
}

TEST_F(ExitQuestionTest, BoxButtonsAndShadowCellByCellAndTheScreenComesBack) {
  Backdrop();
  rezor::pc::GotoXY(7, 3);
  rezor::SetCursorShape(0x0607);
  const std::vector<std::uint8_t> before = Screen();

  host.After(100);
  host.Press(rezor::pc::Esc);
  EXPECT_EQ(Ask(), 27);

  const Snapshot& shown = Shown();
  EXPECT_EQ(Differences(ExpectedBox(before, true), shown.cells), "");
  EXPECT_EQ(shown.cursor_shape, 0x2020);  // hidden while the box waits

  EXPECT_EQ(Differences(before, Screen()), "");
  EXPECT_EQ(host.CursorCol(), 7);
  EXPECT_EQ(host.CursorRow(), 3);
  EXPECT_EQ(host.CursorShape(), 0x0607);
  EXPECT_EQ(rezor::NormalColor, 0x79);  // the colour before the question, the backdrop's, is back
  EXPECT_EQ(rezor::ColorStackDepth(), 0);
  EXPECT_EQ(rezor::WindowStack, nullptr);
  EXPECT_EQ(rezor::MessageTop, 17);
}

TEST_F(ExitQuestionTest, KeysMoveTheHighlightAndEnterTakesIt) {
  struct Case {
    std::vector<std::uint16_t> keys;
    bool yes_highlighted;  // before Enter
    bool moved;            // the highlight left YES at some point
  } cases[] = {
      {{}, true, false},
      {{rezor::pc::Right}, false, true},
      {{rezor::pc::Tab}, false, true},
      {{rezor::pc::Space}, false, true},
      {{rezor::pc::Right, rezor::pc::Right}, true, true},  // past the last wraps to the first
      {{rezor::pc::Tab, rezor::pc::Space}, true, true},
      {{rezor::pc::Left}, false, true},  // before the first wraps to the last
      {{rezor::pc::ShiftTab}, false, true},
      {{rezor::pc::Right, rezor::pc::Left}, true, true},
      {{rezor::pc::Right, rezor::pc::ShiftTab}, true, true},
      {{rezor::pc::Up, rezor::pc::Down, rezor::pc::F1, rezor::pc::Home}, true, false},  // other extended keys do nothing
  };
  Backdrop();
  const std::vector<std::uint8_t> before = Screen();
  for (const Case& c : cases) {
    host.shots.clear();
    for (std::uint16_t k : c.keys) {
      host.After(60);
      host.Press(k);
    }
    host.After(60);
    host.Press(rezor::pc::Enter);
    EXPECT_EQ(Ask(), c.yes_highlighted ? 'Y' : 'N') << c.keys.size();
    EXPECT_EQ(Differences(ExpectedBox(before, c.yes_highlighted, c.moved), Shown().cells), "") << c.keys.size();
    EXPECT_EQ(Differences(before, Screen()), "");
  }
}

TEST_F(ExitQuestionTest, HotKeysAnswerWhateverIsHighlighted) {
  struct Case {
    std::vector<std::uint16_t> keys;
    std::uint8_t answer;
  } cases[] = {
      {{rezor::pc::KeyForChar('n')}, 'N'},
      {{rezor::pc::KeyForChar('N')}, 'N'},
      {{rezor::pc::Right, rezor::pc::KeyForChar('y')}, 'Y'},
      {{rezor::pc::KeyForChar('x'), rezor::pc::KeyForChar('1'), rezor::pc::KeyForChar('y')}, 'Y'},  // others ignored
      {{rezor::pc::Esc}, 27},
      {{rezor::pc::Right, rezor::pc::Esc}, 27},
  };
  for (const Case& c : cases) {
    for (std::uint16_t k : c.keys) host.Press(k);
    EXPECT_EQ(Ask(), c.answer);
    EXPECT_FALSE(host.InputPending());
  }
}

TEST_F(ExitQuestionTest, MouseClicksOnButtonsAndInTheBox) {
  Backdrop();
  const std::vector<std::uint8_t> before = Screen();
  struct Case {
    const char* what;
    void (*script)(rezor::pc::ScriptedHost&);
    std::uint8_t answer;
  } cases[] = {
      {"left click on NO", [](rezor::pc::ScriptedHost& h) { h.Click(42, 21); }, 'N'},
      {"left click on YES, last cell", [](rezor::pc::ScriptedHost& h) { h.Click(38, 21); }, 'Y'},
      {"right click in the box", [](rezor::pc::ScriptedHost& h) { h.RightClick(30, 19); }, 27},
      {"right click on a button", [](rezor::pc::ScriptedHost& h) { h.RightClick(42, 21); }, 27},
      {"right click on the frame", [](rezor::pc::ScriptedHost& h) { h.RightClick(57, 23); }, 27},
      // Clicks that hit no button: outside the box, in the box, just right of a label.
      {"left clicks off the buttons, then Esc",
       [](rezor::pc::ScriptedHost& h) {
         h.Click(10, 5);
         h.Click(30, 19);
         h.Click(39, 21);
         h.RightClick(60, 20);
         h.Press(rezor::pc::Esc);
       },
       27},
      // Only the release of the right button answers; it is still held here.
      {"right button pressed in the box, then n",
       [](rezor::pc::ScriptedHost& h) {
         h.MouseAt(30, 19, 2);
         h.Type("n");
       },
       'N'},
  };
  for (const Case& c : cases) {
    c.script(host);
    EXPECT_EQ(Ask(), c.answer) << c.what;
    EXPECT_FALSE(host.InputPending()) << c.what;
    EXPECT_EQ(Differences(before, Screen()), "") << c.what;
  }
}

TEST_F(ExitQuestionTest, DraggingTheLeftButtonMovesTheHighlight) {
  Backdrop();
  const std::vector<std::uint8_t> before = Screen();
  host.After(60);
  host.MouseAt(36, 21, 1);  // down on YES
  host.After(60);
  host.MouseAt(42, 21, 1);  // held, onto NO
  host.After(60);
  host.MouseAt(30, 19, 0);  // released off the buttons: no choice
  host.After(60);
  host.Press(rezor::pc::Enter);
  EXPECT_EQ(Ask(), 'N');
  // The last frame before Enter: NO highlighted (the pointer cell aside).
  std::vector<std::uint8_t> want = ExpectedBox(before, false, true);
  std::vector<std::uint8_t> got = Shown().cells;
  const std::size_t pointer = Snapshot::Offset(30, 19) + 1;
  got[pointer] = want[pointer];
  EXPECT_EQ(Differences(want, got), "");

  // Dragging back and releasing on YES chooses it.
  host.MouseAt(42, 21, 1);
  host.MouseAt(36, 21, 1);
  host.MouseAt(36, 21, 0);
  EXPECT_EQ(Ask(), 'Y');
}

TEST_F(ExitQuestionTest, MouseRegionsOfTheCallerAreSetAsideAndComeBack) {
  rezor::AddMouseRegion(1, 1, 80, 25, -5, rezor::kRightReleased);
  rezor::ActivateMouseRegions();
  rezor::MouseRegion* outer = rezor::MouseRegions;
  ASSERT_NE(outer, nullptr);

  host.RightClick(5, 5);  // outside the box: the caller's region is not in force
  host.Click(42, 21);
  EXPECT_EQ(Ask(), 'N');

  EXPECT_EQ(rezor::MouseRegions, outer);
  EXPECT_EQ(outer->key_code, -5);
  EXPECT_EQ(outer->next, nullptr);
  EXPECT_TRUE(rezor::MouseRegionsActive);
  EXPECT_EQ(rezor::MouseStack, nullptr);

  host.RightClick(5, 5);
  rezor::InputEvent ev;
  rezor::WaitInput(ev);
  EXPECT_EQ(ev.region_code, -5);
}

TEST_F(ExitQuestionTest, WithoutMouseDriverKeysStillAnswer) {
  host.set_mouse_available(false);
  StartProgram();
  ASSERT_FALSE(rezor::MousePresent);
  host.Press(rezor::pc::Right);
  host.Press(rezor::pc::Enter);
  EXPECT_EQ(Ask(), 'N');
  EXPECT_EQ(rezor::MouseStack, nullptr);
}

TEST_F(ExitQuestionTest, FlatButtonsHaveNoShadow) {
  // Not raised: labels of 6 and 5 characters, a row of 11 from column 35, each
  // label drawn but its last blank, and no shadow characters.
  rezor::RaisedButtons = false;
  host.After(60);
  host.Press(rezor::pc::Right);
  host.After(60);
  host.Press(rezor::pc::Enter);
  EXPECT_EQ(Ask(), 'N');
  const Snapshot& s = Shown();
  EXPECT_EQ(s.Text(35, 21, 11), " YES   NO  ");
  EXPECT_EQ(s.Attr(35, 21), kWhiteOnRed);
  EXPECT_EQ(s.Attr(39, 21), kWhiteOnRed);
  EXPECT_EQ(s.Attr(40, 21), kWhiteOnRed);  // YES's last blank is interior
  EXPECT_EQ(s.Attr(41, 21), kYellowOnGreen);  // " NO " at 41-44
  EXPECT_EQ(s.Attr(44, 21), kYellowOnGreen);
  EXPECT_EQ(s.Attr(45, 21), kWhiteOnRed);
  EXPECT_EQ(s.Text(35, 22, 11), std::string(11, ' '));
}

}  // namespace
