// The exit question of the real program as a terminal shows it: the box over the
// backdrop, glyph by glyph and colour by colour, answered by keys and by SGR mouse
// reports, and the screen under it given back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_screens.h"

namespace {

using e2e::PtySession;

constexpr int kBackdrop = 0x79;      // light blue shade on light grey
constexpr int kWhiteOnRed = 0x4F, kYellowOnGreen = 0x2E, kBlackOnRed = 0x40, kShadow = 0x08;
constexpr int kPointerXor = 0x77;
const char* const kShade = "\u2591";

// The part of the screen the question covers, with a margin of backdrop round it:
// columns 22-61, rows 16-24.
constexpr int kLeft = 22, kRight = 61, kTop = 16, kBottom = 24;

struct Shown {
  std::string text;
  int attr;
};

class Area {
 public:
  Area() : cells_((kRight - kLeft + 1) * (kBottom - kTop + 1), Shown{kShade, kBackdrop}) {}
  Shown& at(int col, int row) { return cells_[static_cast<std::size_t>((row - kTop) * (kRight - kLeft + 1) + col - kLeft)]; }
  void Put(int col, int row, const std::string& text, int attr) { at(col, row) = {text, attr}; }
  void Write(int col, int row, const std::string& ascii, int attr) {
    for (std::size_t i = 0; i < ascii.size(); ++i) Put(col + static_cast<int>(i), row, std::string(1, ascii[i]), attr);
  }
  // Differences against what the terminal shows, "col,row: want / got" each.
  std::string Against(const PtySession& s) {
    std::string out;
    for (int row = kTop; row <= kBottom; ++row) {
      for (int col = kLeft; col <= kRight; ++col) {
        const Shown& want = at(col, row);
        std::string got = s.PcCell(col, row).text;
        int got_attr = s.PcAttr(col, row);
        if (got != want.text || got_attr != want.attr) {
          char attrs[32];
          std::snprintf(attrs, sizeof attrs, " %02X / ", want.attr);
          out += std::to_string(col) + "," + std::to_string(row) + ": " + want.text + attrs + got + " ";
          std::snprintf(attrs, sizeof attrs, "%02X\n", got_attr & 0xFF);
          out += attrs;
        }
      }
    }
    return out;
  }

 private:
  std::vector<Shown> cells_;
};

struct Pointer {
  int col = 0, row = 0;  // 0: no pointer drawn
};

// The exit question as it must look: box 24-57 x 17-23 in white on red with a
// double frame, the title from column 34, the question on row 19, " YES " at 34
// and " NO " at 41 on row 21; the selected button yellow on green with its
// shadow of half blocks; the drop shadow (08h, the shade characters kept) right
// of and below the box. other_cleared: the other button was highlighted before,
// and its shadow's place is blank black on red now.
Area ExitQuestion(bool yes_selected, bool other_cleared, Pointer pointer = {}) {
  Area a;
  for (int row = 17; row <= 23; ++row)
    for (int col = 24; col <= 57; ++col) a.Put(col, row, " ", kWhiteOnRed);
  for (int col = 25; col <= 56; ++col) {
    a.Put(col, 17, "\u2550", kWhiteOnRed);  // ═
    a.Put(col, 23, "\u2550", kWhiteOnRed);
  }
  for (int row = 18; row <= 22; ++row) {
    a.Put(24, row, "\u2551", kWhiteOnRed);  // ║
    a.Put(57, row, "\u2551", kWhiteOnRed);
  }
  a.Put(24, 17, "\u2554", kWhiteOnRed);  // ╔
  a.Put(57, 17, "\u2557", kWhiteOnRed);  // ╗
  a.Put(24, 23, "\u255A", kWhiteOnRed);  // ╚
  a.Put(57, 23, "\u255D", kWhiteOnRed);  // ╝
  a.Put(34, 17, "\u2561", kWhiteOnRed);  // ╡
  a.Write(35, 17, " IMPORTANT! ", kWhiteOnRed);
  a.Put(47, 17, "\u255E", kWhiteOnRed);  // ╞
  for (int row = 18; row <= 24; ++row) {
    a.Put(58, row, kShade, kShadow);
    a.Put(59, row, kShade, kShadow);
  }
  for (int col = 26; col <= 57; ++col) a.Put(col, 24, kShade, kShadow);
  a.Write(26, 19, "Are you sure you want to exit?", kWhiteOnRed);

  const int yes = 34, yes_width = 7, no = 41, no_width = 6;
  a.Write(yes, 21, " YES ", yes_selected ? kYellowOnGreen : kWhiteOnRed);
  a.Write(no, 21, " NO ", yes_selected ? kWhiteOnRed : kYellowOnGreen);
  if (other_cleared) {
    const int other = yes_selected ? no : yes, width = yes_selected ? no_width : yes_width;
    a.Put(other + width - 2, 21, " ", kBlackOnRed);
    for (int col = other + 1; col <= other + width - 2; ++col) a.Put(col, 22, " ", kBlackOnRed);
  }
  const int start = yes_selected ? yes : no, width = yes_selected ? yes_width : no_width;
  a.Put(start + width - 2, 21, "\u2584", kBlackOnRed);  // ▄
  for (int col = start + 1; col <= start + width - 2; ++col) a.Put(col, 22, "\u2580", kBlackOnRed);  // ▀
  if (pointer.col) a.at(pointer.col, pointer.row).attr ^= kPointerXor;
  return a;
}

// The area shows the expected cells once the program has drawn them.
::testing::AssertionResult Shows(PtySession& s, Area want) {
  std::string diff;
  if (s.WaitUntil([&] { return (diff = want.Against(s)).empty(); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff << s.Screen();
}

e2e::SessionOptions Quintaro() {
  e2e::SessionOptions o;
  o.program = QUINTARO_BINARY;
  return o;
}

// Rows 1-24 as text and colours: the configuration screen over the backdrop.
std::vector<Shown> Rows(const PtySession& s) {
  std::vector<Shown> rows;
  for (int row = 1; row <= 24; ++row)
    for (int col = 1; col <= 80; ++col) rows.push_back({s.PcCell(col, row).text, s.PcAttr(col, row)});
  return rows;
}

std::string Differences(const std::vector<Shown>& want, const std::vector<Shown>& got, Pointer pointer = {}) {
  std::string out;
  for (std::size_t i = 0; i < want.size(); ++i) {
    int col = static_cast<int>(i % 80) + 1, row = static_cast<int>(i / 80) + 1;
    int attr = want[i].attr ^ (col == pointer.col && row == pointer.row ? kPointerXor : 0);
    if (want[i].text != got[i].text || attr != got[i].attr) out += std::to_string(col) + "," + std::to_string(row) + " ";
  }
  return out;
}

void ToTheQuestion(PtySession& s) {
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
}

void BackToTheConfiguration(PtySession& s) {
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains(e2e::kExitQuestion); })) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.cursor_visible() && s.pc_cursor_row() == 12; }))
      << "the configuration field takes keys again\n" << s.Screen();
}

TEST(ExitQuestionE2E, DrawnOverTheBackdropAndAnsweredByKeys) {
  PtySession s(Quintaro());
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle(50);
  const std::vector<Shown> configuration = Rows(s);

  ToTheQuestion(s);
  EXPECT_TRUE(Shows(s, ExitQuestion(true, false)));
  EXPECT_FALSE(s.cursor_visible()) << "the cursor is hidden while the box waits";

  // Right and Left move the highlight and its shadow; "n" answers NO whatever
  // is highlighted, and the configuration screen comes back as it was.
  s.Type(e2e::key::Right);
  EXPECT_TRUE(Shows(s, ExitQuestion(false, true)));
  s.Type(e2e::key::Left);
  EXPECT_TRUE(Shows(s, ExitQuestion(true, true)));
  s.Type(e2e::key::Tab);
  EXPECT_TRUE(Shows(s, ExitQuestion(false, true)));
  s.Type("n");
  BackToTheConfiguration(s);
  EXPECT_EQ(Differences(configuration, Rows(s)), "");

  // Asked again, YES is highlighted again; Enter takes it.
  ToTheQuestion(s);
  EXPECT_TRUE(Shows(s, ExitQuestion(true, false)));
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

TEST(ExitQuestionE2E, AnsweredByMouseClicks) {
  PtySession s(Quintaro());
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle(50);
  const std::vector<Shown> configuration = Rows(s);

  ToTheQuestion(s);
  ASSERT_TRUE(Shows(s, ExitQuestion(true, false)));
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; })) << "no mouse reporting in the box";

  // A left click on NO answers NO; the configuration screen comes back, with the
  // pointer where the click was.
  s.Click(42, 21);
  BackToTheConfiguration(s);
  EXPECT_TRUE(s.WaitUntil([&] { return Differences(configuration, Rows(s), {42, 21}).empty(); }))
      << Differences(configuration, Rows(s), {42, 21});

  // The next question shows the pointer over NO; a click on YES ends the program.
  ToTheQuestion(s);
  EXPECT_TRUE(Shows(s, ExitQuestion(true, false, {42, 21})));
  s.Click(36, 21);
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

}  // namespace
