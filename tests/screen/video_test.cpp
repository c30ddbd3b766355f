// Direct text output and the display queries.
#include "rezor/screen/core/video.h"

#include "rezor/platform/pc/bios.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/screen/core/text.h"
#include "rezor/screen/core/text_output.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::StartedTest;

// Window coordinates count from 1, and row 0 is taken as row 1. Column 3 of a window starting at
// 11 is screen column 11 + 3 - 1 = 13, and the cursor ends at window column 3 + 3 = 6. The colour
// comes from NormalColor.
TEST_F(StartedTest, WriteAtRowZeroWritesOnTheWindowsFirstRow) {
  rezor::pc::SetWindow(11, 6, 40, 12);
  rezor::NormalColor = 0x1F;
  rezor::WriteAt(3, 0, "abc");
  EXPECT_EQ(host.Text(13, 6, 3), "abc");
  EXPECT_EQ(host.Attr(13, 6), 0x1F);
  EXPECT_EQ(rezor::pc::WhereX(), 6);
  EXPECT_EQ(rezor::pc::WhereY(), 1);
}

TEST_F(StartedTest, WriteAtRunsOnPastTheWindowAndColumn80) {
  rezor::pc::SetWindow(71, 3, 80, 5);
  rezor::WriteAt(5, 1, "0123456789");  // columns 75..80, then 1..4 of row 4
  EXPECT_EQ(host.Text(75, 3, 6), "012345");
  EXPECT_EQ(host.Text(1, 4, 4), "6789");
  // The cursor would stand at window column 15: outside, so it stays where it was.
  EXPECT_EQ(rezor::pc::WhereX(), 1);
  EXPECT_EQ(rezor::pc::WhereY(), 1);
}

TEST_F(StartedTest, WriteAtPutsTheCursorBehindTheText) {
  rezor::WriteAt(21, 25, "-- Loading...");
  // The text has 13 characters, so the cursor lands on column 21 + 13 = 34.
  EXPECT_EQ(host.CursorCol(), 34);
  EXPECT_EQ(host.CursorRow(), 25);
}

TEST_F(StartedTest, NothingIsWrittenPastTheLastCellOfTheScreen) {
  // 25 rows of 160 bytes end at offset 3999, so offset 4000 is the byte a third character starting
  // at column 79 would overwrite.
  std::uint8_t after = rezor::pc::ColorTextBuffer()[25 * 160];
  rezor::PutText("xyz", 25, 79, 0x4E);
  EXPECT_EQ(host.Text(79, 25, 2), "xy");
  EXPECT_EQ(rezor::pc::ColorTextBuffer()[25 * 160], after);
}

TEST_F(StartedTest, EmptyTextAndZeroCountChangeNothing) {
  rezor::PutText("", 1, 1, 0x4E);
  // The count comes first here, before row and column. Both calls ask for 0x4E, so a changed
  // attribute would show that one of them wrote a cell.
  rezor::PutAttr(0, 1, 1, 0x4E);
  EXPECT_EQ(host.Attr(1, 1), 0x07);
  EXPECT_EQ(host.Char(1, 1), ' ');
}

TEST_F(StartedTest, PaintAttrBuildsTheAttribute) {
  // The expected values follow (fg & 0x8F) | ((bg & 7) << 4): the foreground keeps its blink bit
  // 0x80 but loses 0x10..0x40, and the background loses its bright bit. For 20 on 4 that is 0x04 |
  // 0x40 = 0x44; for 15 on 9 it is 0x0F | 0x10 = 0x1F.
  struct Case {
    int fg, bg;
    std::uint8_t attr;
  } cases[] = {{8, 0, 0x08}, {0x89, 0, 0x89}, {15, 9, 0x1F}, {20, 4, 0x44}, {4, 15, 0x74}};
  for (const Case& c : cases) {
    // Resetting the cells on each pass keeps the previous case's attribute from satisfying this
    // one. PutText takes the row before the column, PaintAttr the column first.
    rezor::PutText("ab", 2, 1, 0x07);
    rezor::PaintAttr(1, 2, 2, c.fg, c.bg);
    EXPECT_EQ(host.Attr(1, 2), c.attr) << c.fg << "," << c.bg;
    EXPECT_EQ(host.Attr(2, 2), c.attr);
    EXPECT_EQ(host.Attr(3, 2), 0x07);
    EXPECT_EQ(host.Text(1, 2, 2), "ab");
  }
}

TEST_F(StartedTest, ClearToEolBlanksToTheWindowsRightEdge) {
  for (int r = 1; r <= 25; ++r) rezor::PutText(std::string(80, '#'), r, 1, 0x07);
  rezor::NormalColor = 0x1E;
  rezor::pc::SetWindow(11, 3, 30, 8);
  rezor::ClearToEol(5, 2);  // window columns 5..20 = screen 15..30 of row 4
  // Columns 14..31 are read, one more on each side than the 16 blanked cells, so clearing too far
  // either way shows.
  EXPECT_EQ(host.Text(14, 4, 18), "#                #");
  EXPECT_EQ(host.Attr(15, 4), 0x1E);
  EXPECT_EQ(rezor::pc::WhereX(), 5);
  EXPECT_EQ(rezor::pc::WhereY(), 2);

  rezor::pc::SetWindow(1, 1, 80, 25);
  rezor::ClearToEol(1, 10);
  EXPECT_EQ(host.RowText(10), std::string(80, ' '));
  EXPECT_EQ(host.Char(1, 11), '#');
}

TEST_F(StartedTest, ClearWindowUsesTextAttribute) {
  rezor::pc::SetWindow(5, 5, 10, 6);
  // The blanks take TextAttribute, not NormalColor, which ClearToEol uses.
  rezor::TextAttribute = 0x2A;
  rezor::PutText("zz", 5, 5, 0x07);
  rezor::ClearWindow();
  EXPECT_EQ(host.Char(5, 5), ' ');
  EXPECT_EQ(host.Attr(10, 6), 0x2A);
  EXPECT_EQ(host.Attr(11, 6), 0x07);
  EXPECT_EQ(rezor::pc::WhereX(), 1);
}

TEST_F(StartedTest, CellsRoundTrip) {
  rezor::PutText("Hello", 3, 78, 0x1F);  // runs into row 4
  std::uint8_t cells[10];
  // Cells are character and attribute pairs and the count is in cells, so 5 cells fill all 10
  // bytes. cells[6] is the fourth character, read from column 1 of row 4.
  rezor::ReadCells(rezor::CellIndex(78, 3), cells, 5);
  EXPECT_EQ(cells[0], 'H');
  EXPECT_EQ(cells[1], 0x1F);
  EXPECT_EQ(cells[6], 'l');
  rezor::WriteCells(cells, rezor::CellIndex(1, 10), 5);
  EXPECT_EQ(host.Text(1, 10, 5), "Hello");
  EXPECT_EQ(host.Attr(5, 10), 0x1F);
}

TEST_F(StartedTest, SpacesLimits) {
  EXPECT_EQ(rezor::Spaces(0), "");
  EXPECT_EQ(rezor::Spaces(-5), "");
  EXPECT_EQ(rezor::Spaces(3), "   ");
  // A count above 255 is cut to 255, just as a negative one gives an empty string.
  EXPECT_EQ(rezor::Spaces(300).size(), 255u);
}

TEST_F(StartedTest, CasePairs) {
  // The literal is split before "09" because a hex escape takes every hex digit that follows it.
  // The last byte, 0xE1, has no partner and must survive both conversions.
  std::string s = "abz\x84\x94\x81\xA4\x82\x86\x87\x91" "09!?\xE1";
  rezor::UpCaseStr(s);
  EXPECT_EQ(s, "ABZ\x8E\x99\x9A\xA5\x90\x8F\x80\x92" "09!?\xE1");
  rezor::LowCaseStr(s);
  EXPECT_EQ(s, "abz\x84\x94\x81\xA4\x82\x86\x87\x91" "09!?\xE1");
  rezor::pc::PString<10> p("ab\x84");
  rezor::UpCaseStr(p);
  EXPECT_EQ(p.str(), "AB\x8E");
}

TEST_F(StartedTest, ScreenRowsFollowsTheRowsByte) {
  struct Case {
    std::uint8_t byte;
    int rows;
  } cases[] = {{0, 25}, {24, 25}, {42, 43}, {49, 50}};
  for (const Case& c : cases) {
    // The byte holds the number of rows less one, so 42 means 43; 0 falls back to 25 rows.
    rezor::pc::Bios().rows = c.byte;
    EXPECT_EQ(rezor::ScreenRows(), c.rows);
  }
}

TEST_F(StartedTest, ColourVgaAnswers) {
  EXPECT_EQ(rezor::AdapterType(), 0x0500);
  EXPECT_TRUE(rezor::IsColorDisplay());
  EXPECT_FALSE(rezor::SnowCheck);  // an EGA-class BIOS answered
  EXPECT_FALSE(rezor::CopySnowCheck);
  EXPECT_FALSE(rezor::ShadowBuffer);
  EXPECT_EQ(rezor::ScreenBase, rezor::pc::ColorTextBuffer());
}

TEST_F(StartedTest, ShowCursorShapes) {
  rezor::InsertMode = true;
  rezor::ShowCursor();
  EXPECT_EQ(host.CursorShape(), 0x0407);
  rezor::InsertMode = false;
  rezor::ShowCursor();
  EXPECT_EQ(host.CursorShape(), 0x0607);
  rezor::HideCursor();
  EXPECT_EQ(host.CursorShape(), 0x2020);
  EXPECT_FALSE(rezor::IsCursorVisible());
  rezor::ShowCursor();
  EXPECT_TRUE(rezor::IsCursorVisible());
}

class MonochromeTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The machine has to restart as monochrome before the two startup calls, since they set up the
    // screen base and cursor shapes for the adapter they find.
    PowerOnAgain(true);
    rezor::pc::TextLayerStartup();
    rezor::TextOutputStartup();
  }
};

TEST_F(MonochromeTest, CursorShapesAndBase) {
  EXPECT_EQ(rezor::ScreenBase, rezor::pc::MonoTextBuffer());
  EXPECT_EQ(rezor::NormalCursor, 0x0C0D);
  EXPECT_EQ(rezor::InsertCursor, 0x070D);
  EXPECT_EQ(rezor::AdapterType(), 0x0501);
  EXPECT_FALSE(rezor::IsColorDisplay());
  struct Case {
    // Only the colour shape 0x0607 is translated to its monochrome counterpart; the other two
    // values come back as stored.
    std::uint16_t bios, shape;
  } cases[] = {{0x0607, 0x0C0D}, {0x0B0C, 0x0B0C}, {0x2020, 0x2020}};
  for (const Case& c : cases) {
    rezor::pc::Bios().cursor_shape = c.bios;
    EXPECT_EQ(rezor::GetCursorShape(), c.shape);
  }
  rezor::InsertMode = false;
  rezor::ShowCursor();
  EXPECT_TRUE(rezor::IsCursorVisible());  // start line 12 is below 14 in mode 7
}

TEST_F(MonochromeTest, OutputGoesToTheMonochromeBuffer) {
  rezor::PutText("mono", 1, 1, 0x70);
  EXPECT_EQ(rezor::pc::MonoTextBuffer()[0], 'm');
  EXPECT_EQ(host.Text(1, 1, 4), "mono");
}

}  // namespace
