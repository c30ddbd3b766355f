// Framed boxes, cell by cell: frame styles, the flag rules, 3-D shading, the
// shadow at the screen's edges, the title, and the opening animation's frames.
#include "rezor/screen/boxes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "rezor/platform/pc/text_layer.h"
#include "rezor/platform/pc/video_card.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"
#include "rezor/screen/windows.h"
#include "rezor/toolkit/startup.h"
#include "tests/screen/layer_setup.h"
#include "tests/support/machine_test.h"

namespace {

// Neither value is among those the tests expect of a frame, an interior or a shadow, so a cell
// still holding this pair was not touched by the box.
constexpr std::uint8_t kBackChar = 0xB0, kBackAttr = 0x17;

// Rows and columns count from 1. PutText takes the row before the column, while the host's Char,
// Attr and Text take the column first.
void FillBackground() {
  for (int row = 1; row <= 25; ++row)
    rezor::PutText(std::string(80, static_cast<char>(kBackChar)), row, 1, kBackAttr);
}

// Returns a copy, so later drawing does not change it. Each cell is two bytes, character then
// attribute: column c of row r starts at ((r - 1) * 80 + c - 1) * 2.
std::vector<std::uint8_t> Screen() {
  const std::uint8_t* p = rezor::pc::ActiveTextBuffer();
  return {p, p + 25 * rezor::pc::kBytesPerRow};
}

// The background is filled last, over whatever start-up left on the screen, so every test begins
// from the same known cells.
class BoxesTest : public testing_support::StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    testing_support::StartMouseLayer();
    FillBackground();
  }
};

// Screen rectangle counted from 1 with all four edges included: {3, 10, 76, 14} is 74 columns by 5
// rows.
struct Rect {
  int left, top, right, bottom;
  bool Contains(int col, int row) const {
    return col >= left && col <= right && row >= top && row <= bottom;
  }
};

TEST_F(BoxesTest, ConfigurationBoxCellByCell) {
  const std::string title = "\xB5 Configuration \xC6";
  rezor::NormalColor = 0x1F;
  // 130 is 0x82: frame style 2 in the low bits plus 0x80 for the shadow.
  rezor::OpenBox(3, 10, 76, 14, 130, title);
  const Rect box{3, 10, 76, 14};
  // The shadow is the box moved two columns right and one row down, less the box itself: 3-76 by
  // 10-14 becomes 5-78 by 11-15. That leaves a strip two columns wide on the right and one row
  // below; the two overlap at the corner.
  const Rect shadows[] = {{77, 11, 78, 15}, {5, 15, 78, 15}};
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      SCOPED_TRACE(::testing::Message() << "column " << col << " row " << row);
      std::uint8_t ch = kBackChar, attr = kBackAttr;
      if (box.Contains(col, row)) {
        attr = 0x1F;
        bool left = col == 3, right = col == 76;
        // The title is tested before the frame because it replaces part of the top line. Its 17
        // characters start at (3 + 76 - 17) / 2 + 1 = 32.
        if (row == 10 && col >= 32 && col < 32 + static_cast<int>(title.size()))
          ch = static_cast<std::uint8_t>(title[static_cast<std::size_t>(col - 32)]);
        else if (row == 10)
          ch = left ? 0xC9 : right ? 0xBB : 0xCD;
        else if (row == 14)
          ch = left ? 0xC8 : right ? 0xBC : 0xCD;
        else
          ch = left || right ? 0xBA : ' ';
      } else if (shadows[0].Contains(col, row) || shadows[1].Contains(col, row)) {
        attr = 0x08;  // characters stay under the shadow
      }
      // ASSERT stops at the first wrong cell, which the trace names; EXPECT could report up to
      // 2000 of them.
      ASSERT_EQ(host.Char(col, row), ch);
      ASSERT_EQ(host.Attr(col, row), attr);
    }
  }
}

TEST_F(BoxesTest, ShadowStaysOnTheScreen) {
  struct Case {
    Rect box;
    // The parts of the shadow that fit on the screen. A box ending at column 79 has room for one
    // shadow column, one ending at column 80 for none, and one standing on row 25 has no strip
    // below.
    std::vector<Rect> shadow;
  } cases[] = {
      {{3, 10, 76, 14}, {{77, 11, 78, 15}, {5, 15, 78, 15}}},
      {{10, 5, 78, 9}, {{79, 6, 80, 10}, {12, 10, 80, 10}}},  // still two columns
      {{10, 5, 79, 9}, {{80, 6, 80, 10}, {12, 10, 80, 10}}},  // one column on the right
      {{10, 5, 80, 9}, {{12, 10, 80, 10}}},                   // none on the right
      {{10, 20, 70, 25}, {{71, 21, 72, 25}}},                 // standing on the last row
      {{10, 5, 80, 25}, {}},
      {{1, 1, 2, 2}, {{3, 2, 4, 3}}},
  };
  // Start of the row directly behind the 25 visible ones. A shadow drawn below a box that stands
  // on row 25 would land here, so the row is filled with a marker byte and must come through
  // unchanged.
  std::uint8_t* past_end = rezor::pc::ActiveTextBuffer() + 25 * rezor::pc::kBytesPerRow;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.box.left << "," << c.box.top << "," << c.box.right
                                      << "," << c.box.bottom);
    FillBackground();
    std::memset(past_end, 0xEE, rezor::pc::kBytesPerRow);
    rezor::NormalColor = 0x1F;
    rezor::DrawBox(static_cast<std::uint8_t>(c.box.left), static_cast<std::uint8_t>(c.box.top),
                   static_cast<std::uint8_t>(c.box.right),
                   static_cast<std::uint8_t>(c.box.bottom), 0x81, "");
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        if (c.box.Contains(col, row)) continue;
        bool shadowed = false;
        for (const Rect& s : c.shadow) shadowed = shadowed || s.Contains(col, row);
        ASSERT_EQ(host.Attr(col, row), shadowed ? 0x08 : kBackAttr)
            << "column " << col << " row " << row;
        ASSERT_EQ(host.Char(col, row), kBackChar);
      }
    }
    for (int i = 0; i < rezor::pc::kBytesPerRow; ++i) ASSERT_EQ(past_end[i], 0xEE) << i;
  }
}

TEST_F(BoxesTest, FrameStylesUseTheirCharacters) {
  struct Case {
    int style;
    // The order matters when adding a style: bottom_line stands before top_line. Style 3 is the
    // only one where they differ, 0xDC below and 0xDF above, so only its row would expose a swap.
    // One character serves both sides.
    std::uint8_t top_left, bottom_line, top_line, top_right, sides, bottom_left, bottom_right;
  } cases[] = {
      {1, 0xDA, 0xC4, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9}, {2, 0xC9, 0xCD, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},
      {3, 0xDB, 0xDC, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB}, {4, 0xD6, 0xC4, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD},
      {5, 0xD5, 0xCD, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    rezor::DrawBox(10, 5, 20, 9, static_cast<std::uint8_t>(c.style), "");
    EXPECT_EQ(host.Char(10, 5), c.top_left);
    EXPECT_EQ(host.Char(20, 5), c.top_right);
    EXPECT_EQ(host.Char(10, 9), c.bottom_left);
    EXPECT_EQ(host.Char(20, 9), c.bottom_right);
    for (int col = 11; col <= 19; ++col) {
      EXPECT_EQ(host.Char(col, 5), c.top_line) << col;
      EXPECT_EQ(host.Char(col, 9), c.bottom_line) << col;
    }
    for (int row = 6; row <= 8; ++row) {
      EXPECT_EQ(host.Char(10, row), c.sides) << row;
      EXPECT_EQ(host.Char(20, row), c.sides) << row;
      EXPECT_EQ(host.Text(11, row, 9), std::string(9, ' ')) << row;
    }
  }
}

// Style 0 clears the whole rectangle, edges included, to spaces in NormalColor, and leaves each
// cell outside it as it was.
TEST_F(BoxesTest, NoFrameIsAClearedRectangle) {
  rezor::NormalColor = 0x2F;
  std::vector<std::uint8_t> before = Screen();
  rezor::DrawBox(10, 5, 20, 9, 0, "");
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      int at = ((row - 1) * 80 + col - 1) * 2;
      bool inside = Rect{10, 5, 20, 9}.Contains(col, row);
      ASSERT_EQ(host.Char(col, row), inside ? ' ' : before[at]) << col << "," << row;
      ASSERT_EQ(host.Attr(col, row), inside ? 0x2F : before[at + 1]) << col << "," << row;
    }
}

// The style takes more than the low three bits: 0x9C would give 4 from those, a valid style, but
// gives 12 from the low four and so falls back to style 1. The shadow and shading bits in 0x87,
// 0xB7 and 0x9C are then ignored too, while the title is still drawn.
TEST_F(BoxesTest, StylesAboveFiveDrawStyleOneWithNothingElse) {
  rezor::NormalColor = 0x1F;  // would shade
  FillBackground();
  rezor::DrawBox(10, 5, 30, 9, 1, "T");
  std::vector<std::uint8_t> style_one = Screen();
  for (std::uint8_t flags : {0x07, 0x0F, 0x87, 0xB7, 0x9C}) {
    SCOPED_TRACE(static_cast<int>(flags));
    // Without a fresh background, cells left by the previous flags could hide or cause a
    // difference.
    FillBackground();
    rezor::DrawBox(10, 5, 30, 9, flags, "T");
    EXPECT_TRUE(Screen() == style_one);
  }
}

TEST_F(BoxesTest, ShadingDependsOnTheBackgroundOfNormalColor) {
  struct Case {
    // first colours the left side with both its corners and the top line; second colours the right
    // side with its corners and the bottom line. Both keep the background colour of normal: 0x47
    // has background 4, so light is 0x4C and dark is 0x40. Flag 0x20 asks for raised and 0x10 for
    // sunken; the low bits are still the frame style.
    std::uint8_t normal, flags, first, second;
  } cases[] = {
      {0x1F, 0x21, 0x19, 0x10},  // raised: light, then dark
      {0x1F, 0x11, 0x10, 0x19},  // sunken: dark, then light
      {0x1F, 0x31, 0x19, 0x10},  // both: raised wins
      {0x1F, 0x01, 0x1F, 0x1F},  // no shading asked
      {0x0F, 0x21, 0x0F, 0x0F},  // black background: no shading
      {0x0F, 0x11, 0x0F, 0x0F},
      {0x47, 0x22, 0x4C, 0x40},
      {0x70, 0x15, 0x70, 0x7F},
      // The blink bit of NormalColor stays out of the frame's colours.
      {0x9F, 0x21, 0x19, 0x10},
      {0xCE, 0x11, 0x40, 0x4C},
      {0xF0, 0x21, 0x7F, 0x70},
      {0x8F, 0x21, 0x08, 0x00},  // blink alone counts as a non-zero upper half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int{c.normal} << " " << int{c.flags});
    rezor::NormalColor = c.normal;
    rezor::DrawBox(10, 5, 20, 9, c.flags, "T");
    EXPECT_EQ(host.Attr(10, 5), c.first);   // top-left
    EXPECT_EQ(host.Attr(10, 9), c.first);   // bottom-left
    EXPECT_EQ(host.Attr(20, 5), c.second);  // top-right
    EXPECT_EQ(host.Attr(20, 9), c.second);  // bottom-right
    for (int col = 11; col <= 19; ++col) {
      if (col != 15) {  // 15: the title
        EXPECT_EQ(host.Attr(col, 5), c.first) << col;
      }
      EXPECT_EQ(host.Attr(col, 9), c.second) << col;
    }
    for (int row = 6; row <= 8; ++row) {
      EXPECT_EQ(host.Attr(10, row), c.first) << row;
      EXPECT_EQ(host.Attr(20, row), c.second) << row;
      EXPECT_EQ(host.Attr(15, row), c.normal) << row;
    }
    EXPECT_EQ(host.Char(15, 5), 'T');
    // Title and interior take NormalColor whole, blink bit included, unlike the shaded frame.
    EXPECT_EQ(host.Attr(15, 5), c.normal);
  }
}

TEST_F(BoxesTest, TitleIsCentredAndCutToTheBox) {
  struct Case {
    const char* title;
    // First column of the title, (left + right - length) / 2 + 1 in whole numbers: "ABC" on
    // columns 10-20 gives (30 - 3) / 2 + 1 = 14. Zero means no title. At the full length of 10 the
    // title fills columns 11-20 and so covers the top-right corner.
    int column;
    const char* shown;
  } cases[] = {
      {"AB", 15, "AB"},
      {"ABC", 14, "ABC"},
      {"ABCDEFGHIJ", 11, "ABCDEFGHIJ"},
      {"ABCDEFGHIJKLMNOP", 11, "ABCDEFGHIJ"},  // cut to right - left characters
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FillBackground();
    rezor::DrawBox(10, 5, 20, 9, 2, c.title);
    // Twelve characters reach column 21, one past the box, so a title cut too late would show
    // there.
    std::string row = host.Text(10, 5, 12);
    std::string expected = "\xC9" + std::string(9, '\xCD') + "\xBB" + std::string(1, '\xB0');
    if (c.column)
      expected.replace(static_cast<std::size_t>(c.column - 10), std::strlen(c.shown), c.shown);
    EXPECT_EQ(row, expected);
  }
}

TEST_F(BoxesTest, OpenBoxLeavesWindowAttributeAndCursorAsTheyWere) {
  // The second value adds 0x40, the opening animation, which must restore the same state.
  for (std::uint8_t flags : {130, 130 | 0x40}) {
    SCOPED_TRACE(static_cast<int>(flags));
    // The box on columns 3-76 reaches past this window on both sides: its coordinates are the
    // screen's. TextAttribute and NormalColor differ below so that the interior's colour shows
    // which of them was used.
    rezor::pc::SetWindow(5, 5, 70, 20);
    rezor::pc::GotoXY(3, 4);
    rezor::TextAttribute = 0x2A;
    rezor::NormalColor = 0x4F;
    rezor::OpenBox(3, 10, 76, 14, flags, "\xB5 Configuration \xC6");
    const rezor::pc::TextWindow& w = rezor::pc::CurrentWindow();
    EXPECT_EQ(w.left, 5);
    EXPECT_EQ(w.top, 5);
    EXPECT_EQ(w.right, 70);
    EXPECT_EQ(w.bottom, 20);
    EXPECT_EQ(rezor::pc::WhereX(), 3);
    EXPECT_EQ(rezor::pc::WhereY(), 4);
    EXPECT_EQ(rezor::TextAttribute, 0x2A);
    EXPECT_EQ(host.Attr(40, 12), 0x4F);  // the interior took NormalColor
  }
}

// Records where the box's corners stand each time a frame is shown.
class FrameRecorder : public rezor::pc::ScriptedHost {
 public:
  struct Shown {
    Rect box;
    std::int64_t at_us;
  };
  std::vector<Shown> shown;
  bool recording = false;

  void Present(const rezor::pc::Frame& frame) override {
    // The base host must still take the frame, since the test later reads the final screen and
    // cursor through the recorder.
    ScriptedHost::Present(frame);
    if (!recording) return;
    // Corners are found by their double-line characters, so a frame without them is recorded as
    // all zeros.
    Rect r{0, 0, 0, 0};
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) {
        std::uint8_t ch = frame.cells[((row - 1) * 80 + col - 1) * 2];
        if (ch == rezor::kDoubleTopLeft) r.left = col, r.top = row;
        if (ch == rezor::kDoubleBottomRight) r.right = col, r.bottom = row;
      }
    shown.push_back({r, micros()});
  }
};

class AnimationTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The recorder becomes the host before the machine is powered on again, so that the toolkit
    // and the mouse layer start on it.
    rezor::pc::SetHost(&recorder);
    PowerOnAgain(false);
    rezor::StartToolkit();
    testing_support::StartMouseLayer();
  }
  FrameRecorder recorder;
};

TEST_F(AnimationTest, TheBoxGrowsFromItsCentreInFramesTwentyMillisecondsApart) {
  rezor::pc::GotoXY(7, 3);
  recorder.recording = true;
  // 0x42 is style 2 plus 0x40 for the animation, with no shadow.
  rezor::OpenBox(10, 17, 70, 21, 0x42, "\xB5 INITIALIZE \xC6");
  recorder.recording = false;

  const auto& shown = recorder.shown;
  // Ten steps of 3 columns reach the sides; the rows' steps of 0.2 may need one
  // more, depending on rounding.
  ASSERT_GE(shown.size(), 10u);
  ASSERT_LE(shown.size(), 11u);
  EXPECT_EQ(shown[0].box.left, 37);
  EXPECT_EQ(shown[0].box.right, 43);
  EXPECT_EQ(shown[0].box.top, 18);
  EXPECT_EQ(shown[0].box.bottom, 19);
  EXPECT_EQ(shown[1].box.left, 34);
  EXPECT_EQ(shown[1].box.right, 46);
  for (std::size_t k = 0; k < shown.size(); ++k) {
    SCOPED_TRACE(k);
    int step = static_cast<int>(k);
    // The centre column is 40 and each side is 30 away, so ten steps of 3 give 37-43, 34-46 and so
    // on to 10-70. The limits hold an eleventh frame at the final columns.
    EXPECT_EQ(shown[k].box.left, std::max(37 - 3 * step, 10));
    EXPECT_EQ(shown[k].box.right, std::min(43 + 3 * step, 70));
    // Rows are only held within the box and kept from shrinking, because their fractional steps
    // make the exact frame of each change depend on rounding.
    EXPECT_GE(shown[k].box.top, 17);
    EXPECT_LE(shown[k].box.bottom, 21);
    if (k > 0) {
      EXPECT_LE(shown[k].box.top, shown[k - 1].box.top);
      EXPECT_GE(shown[k].box.bottom, shown[k - 1].box.bottom);
      // Each frame is shown when its 20 ms wait begins.
      EXPECT_EQ(shown[k].at_us - shown[k - 1].at_us, 20000);
    }
  }
  // The final box is the exact one, and the cursor is back.
  EXPECT_EQ(recorder.Char(10, 17), rezor::kDoubleTopLeft);
  EXPECT_EQ(recorder.Char(70, 21), rezor::kDoubleBottomRight);
  EXPECT_EQ(recorder.Text(11, 18, 59), std::string(59, ' '));
  EXPECT_EQ(recorder.CursorCol(), 7);
  EXPECT_EQ(recorder.CursorRow(), 3);
}

}  // namespace
