// Backdrop, title line and closing screen.
#include "app/screens.h"

#include "app/control_tables.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/core/video.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::StartedTest;

TEST(TitleText, WithAndWithoutAVersion) {
  EXPECT_EQ(quintaro::TitleText(0), "QUINTARO            -- by Pelmoran");
  EXPECT_EQ(quintaro::TitleText(1.0), "QUINTARO VER:  1.00 -- by Pelmoran");
  EXPECT_EQ(quintaro::TitleText(12.5), "QUINTARO VER: 12.50 -- by Pelmoran");
  // Ties round half away from zero, as every number text of the toolkit does.
  EXPECT_EQ(quintaro::TitleText(1.125), "QUINTARO VER:  1.13 -- by Pelmoran");
  EXPECT_EQ(quintaro::TitleText(1.625), "QUINTARO VER:  1.63 -- by Pelmoran");
  EXPECT_EQ(quintaro::TitleText(123.456), "QUINTARO VER: 123.46 -- by Pelmoran");
}

TEST_F(StartedTest, BackdropAndTitleLine) {
  quintaro::ControlTablesReset();
  rezor::WriteAt(1, 25, std::string(80, 'x'));
  quintaro::VersionRecord.NUM = 1.0;
  quintaro::ShowTitleLine();
  EXPECT_EQ(host.RowText(1), std::string(80, '\xB0'));
  EXPECT_EQ(host.RowText(24), std::string(80, '\xB0'));
  EXPECT_EQ(host.Attr(1, 1), 0x79);  // light blue on light grey
  std::string title = "QUINTARO VER:  1.00 -- by Pelmoran";
  EXPECT_EQ(host.RowText(25), title + std::string(80 - title.size(), ' '));
  EXPECT_EQ(host.Attr(1, 25), 0x74);   // red on light grey
  EXPECT_EQ(host.Attr(79, 25), 0x79);  // the rest of the bar
  EXPECT_EQ(host.CursorCol(), 35);
}

TEST_F(StartedTest, WriteCenteredColumns) {
  struct Case {
    int length, column;
  } cases[] = {{70, 5}, {20, 30}, {21, 30}, {1, 40}, {100, 1}};
  for (const Case& c : cases) {
    for (int r = 1; r <= 3; ++r) rezor::WriteAt(1, r, std::string(80, ' '));
    quintaro::WriteCentered(std::string(static_cast<std::size_t>(c.length), 'w'), 2);
    int first = 1;
    while (first <= 80 && host.Char(first, 2) != 'w') ++first;
    EXPECT_EQ(first, c.column) << c.length;
  }
}

TEST_F(StartedTest, ClosingScreenEndsOnAnyKeyWithAClearScreen) {
  host.Press(rezor::pc::F1);  // an extended key ends it too
  quintaro::ShowClosingScreen();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(host.RowText(r), std::string(80, ' ')) << r;
  EXPECT_EQ(host.Attr(40, 12), 0x07);
  EXPECT_EQ(host.CursorCol(), 1);
  EXPECT_EQ(host.CursorRow(), 1);
  EXPECT_EQ(host.CursorShape(), 0x0607);  // shown again
}

TEST_F(StartedTest, ClosingScreenAsItStandsAtTheKeyWait) {
  host.After(100);  // the key comes later, so the program waits and shows its frame
  host.Type(" ");
  quintaro::ShowClosingScreen();
  // The frame shown while the program waited for the key: each line centred, at
  // the column where it starts.
  auto at = [&](int col, int row, const std::string& text) {
    EXPECT_EQ(host.FrameText(col, row, static_cast<int>(text.size())), text) << row;
  };
  at(35, 5, "Quillmarsh");
  at(26, 6, "Computer Consulting and Sales");
  at(32, 9, "Visa/MC Welcome!");
  at(16, 13, "Call us for all your software and hardware needs!");
  at(5, 15, std::string(70, '\xC4'));
  at(11, 17, "or have suggestions for future versions, please contact us:");
  // The maker's numbers and contact lines, the numbers' labels lined up by blanks.
  at(33, 8, "(000) 000-0000");
  at(17, 19, "Quillmarsh Consulting     Voice: (000) 000-0000");
  at(17, 20, "P.O. Box 0000             Data: (000) 000-0001");
  at(18, 21, "Anytown, XX 00000         Fax: (000) 000-0002");
  EXPECT_EQ(host.FrameAttr(40, 5), 0x71);  // blue on light grey
  EXPECT_EQ(host.FrameChar(4, 2), 0xC9);   // the box's corner
  EXPECT_EQ(host.FrameText(30, 25, 21), ">>> PRESS ANY KEY <<<");
  EXPECT_EQ(host.FrameAttr(30, 25), 0x7E);  // yellow arrows
  EXPECT_EQ(host.FrameAttr(34, 25), 0x74);  // red words
  EXPECT_EQ(host.FrameAttr(48, 25), 0x7E);
  EXPECT_EQ(host.last_frame().cursor_shape, 0x2020);  // hidden while it waits
  EXPECT_EQ(host.FrameChar(1, 1), 0xB0);               // over the backdrop
}

}  // namespace
