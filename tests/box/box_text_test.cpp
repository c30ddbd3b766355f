// The box's text and geometry: lines as given and wrapped, the buttons' hot keys
// and places, and where the box stands on the 80 x 25 screen.
#include "box/box_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box/box_input.h"

namespace {

using quintaro::BoxLayout;
using quintaro::BoxRequest;
using quintaro::LayoutBox;
using Lines = std::vector<std::string>;

TEST(BoxText, MessageLinesAreTheTextAsGiven) {
  const std::pair<std::string, Lines> cases[] = {
      {"one", {"one"}},
      {"a\nb", {"a", "b"}},
      {"a\r\n\nb", {"a", "", "b"}},
      // The grammar's words and the code page's glyphs are text.
      {"timeout=3; centertext", {"timeout=3; centertext"}},
      {"\u263A\u263B\u2665\u2666\u2663", {"\x01\x02\x03\x04\x05"}},  // codes 1-5, each a cell
      {"\u25D9 stays", {"\x0A stays"}},                              // the glyph of 0Ah is no line end
      {"a\tb", {"a       b"}},
      {"K\u00E4se\tx", {"K\x84se    x"}},  // a tab counts characters, not bytes
  };
  for (const auto& [text, lines] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(quintaro::MessageLines(text), lines);
  }
}

TEST(BoxText, LinesWrapAtBlanks) {
  struct Case {
    Lines in;
    int width;
    Lines out;
  };
  const Case cases[] = {
      {{"the quick brown fox"}, 9, {"the quick", "brown fox"}},
      {{"the quick brown fox"}, 10, {"the quick", "brown fox"}},
      {{"abcdefghij klm"}, 4, {"abcd", "efgh", "ij", "klm"}},  // a long word is cut
      {{"a  b"}, 10, {"a  b"}},                               // blanks inside stay
      {{"aaa   bbb"}, 4, {"aaa", "bbb"}},                      // blanks at the wrap go
      {{"", "x"}, 5, {"", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.in) + " at " + std::to_string(c.width));
    EXPECT_EQ(quintaro::WrapLines(c.in, c.width), c.out);
  }
}

TEST(BoxText, EachButtonGetsAKeyOfItsOwn) {
  const std::pair<Lines, std::vector<int>> cases[] = {
      {{"Yes", "No"}, {0, 0}},
      {{"Continue", "Cancel"}, {0, 1}},            // C, then a
      {{"Don't save", "Save", "Cancel", "Continue"}, {0, 0, 0, 1}},  // D, S, C, o
      {{"yes", "Yet"}, {0, 1}},                    // keys are capitals: Y, then e
      {{"\x1B" "Back", "No"}, {1, 0}},              // an arrow is no key: B
      {{"1st", "2nd"}, {0, 0}},
      {{"ab", "ab", "ab"}, {0, 1, -1}},            // nothing left: no key
      {{"- -", "OK"}, {-1, 0}},
  };
  for (const auto& [labels, keys] : cases) {
    SCOPED_TRACE(testing::PrintToString(labels));
    EXPECT_EQ(quintaro::HotKeyPositions(labels), keys);
  }
}

TEST(BoxText, ButtonPlaces) {
  int width = 0;
  EXPECT_EQ(quintaro::ButtonStarts({"Yes", "No"}, width), (std::vector<int>{0, 7}));
  EXPECT_EQ(width, 12);  // " Yes ", shadow, blank, " No ", shadow
  // Sixteen one-letter buttons fit in 76 columns: no blank between them then.
  Lines sixteen;
  for (char c = 'A'; c < 'A' + 16; ++c) sixteen.emplace_back(1, c);
  const std::vector<int> starts = quintaro::ButtonStarts(sixteen, width);
  EXPECT_EQ(starts[1], 4);
  EXPECT_EQ(width, 64);
}

struct LayoutCase {
  const char* name;
  BoxRequest request;
  int left, top, right, bottom, text_rows, button_row;
  std::size_t lines;
  std::string title;
};

BoxRequest Request(Lines lines, Lines labels, int height = 0, int width = 0, std::string title = "") {
  BoxRequest s;
  s.lines = std::move(lines);
  s.labels = std::move(labels);
  s.height = height;
  s.width = width;
  s.title = std::move(title);
  return s;
}

TEST(BoxText, WhereTheBoxStands) {
  const std::string para(300, 'w');
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  Lines tall(40, "line");
  const LayoutCase cases[] = {
          // 0 0: sized to the text. "Continue?" over Yes No: the button row's 12 columns.
      {"sized to the text", Request({"Continue?"}, {"Yes", "No"}), 33, 10, 48, 15, 1, 13, 1, ""},
      {"sizes as asked", Request({"Go"}, {"OK"}, 10, 40), 21, 8, 60, 17, 5, 15, 1, ""},
      {"a size too small grows to its buttons", Request({"Go"}, {"Yes", "No"}, 0, 6), 33, 10, 48, 15, 1, 13, 1, ""},
      // A paragraph wraps at 76 columns and is shown whole.
      {"long text wraps", Request({words}, {"OK"}), 1, 8, 80, 16, 4, 14, 4, ""},
      {"a word longer than a line is cut", Request({para}, {}), 1, 10, 80, 15, 4, 0, 4, ""},
      // Taller than the screen: the text scrolls in the rows there are, 24 at
      // most, so that an 80x24 terminal shows the whole box.
      {"tall text scrolls", Request(tall, {"OK"}), 36, 1, 44, 24, 19, 22, 40, ""},
      {"a height larger than the screen", Request({"Go"}, {"OK"}, 99, 0), 36, 1, 44, 24, 19, 22, 1, ""},
      // A title widens the box; one wider than the screen is cut inside the corners.
      {"the title widens the box", Request({"Go"}, {"OK"}, 0, 0, "A longer title"), 31, 10, 50, 15, 1, 13, 1,
       "A longer title"},
      {"a title wider than the box is cut", Request({"Go"}, {"OK"}, 0, 20, std::string(30, 'T')), 31, 10, 50, 15, 1,
       13, 1, std::string(16, 'T')},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BoxLayout b = LayoutBox(c.request);
    EXPECT_EQ(b.left, c.left);
    EXPECT_EQ(b.top, c.top);
    EXPECT_EQ(b.right, c.right);
    EXPECT_EQ(b.bottom, c.bottom);
    EXPECT_EQ(b.text_rows, c.text_rows);
    EXPECT_EQ(b.button_row, c.button_row);
    EXPECT_EQ(b.lines.size(), c.lines);
    EXPECT_EQ(b.title, c.title);
    EXPECT_GE(b.left, 1);
    EXPECT_LE(b.right, 80);
    EXPECT_EQ(b.Scrolls(), c.lines > static_cast<std::size_t>(c.text_rows));
  }
}

TEST(BoxText, BackTitleRowIsLeftFree) {
  BoxRequest s = Request(Lines(40, "x"), {"OK"});
  s.backtitle = true;
  const BoxLayout b = LayoutBox(s);
  EXPECT_EQ(b.top, 2);
  EXPECT_EQ(b.bottom, 25);
}

TEST(BoxText, ShellQuotingGivesTheValueBack) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "'plain'"},
      {"", "''"},
      {"O'Brien", "'O'\\''Brien'"},
      {"$(rm -rf ~) `x` \"y\" \\z ;&|", "'$(rm -rf ~) `x` \"y\" \\z ;&|'"},
  };
  for (const auto& [value, quoted] : cases) EXPECT_EQ(quintaro::ShellQuoted(value), quoted) << value;
}

}  // namespace
