// The view rule: which part of the 80 x 25 screen a terminal shows, by its size,
// the open window, the cursor and the program's row rule.
#include "rezor/platform/hosts/terminal_view.h"

#include <gtest/gtest.h>

namespace {

using rezor::pc::ScreenRect;
using rezor::pc::ShortTerminalRow;

constexpr ScreenRect kNoBox{};
// A yes/no box as the message box saves it (box and shadow), columns 30-49, rows 9-15.
constexpr ScreenRect kYesNo{29, 8, 48, 14};

struct Case {
  const char* what;
  int cols, rows;
  ScreenRect box;
  ShortTerminalRow rule;
  int cursor_col, cursor_row;  // visible PC cursor, -1 hidden
  int focus_col, focus_row;    // focus point, -1 none
  // Expected: shown, the first screen column and row in view.
  bool shown;
  int first_col, first_row;
};

TEST(TerminalView, WhichPartOfTheScreenIsShown) {
  const Case cases[] = {
      {"80x25 shows it all", 80, 25, kNoBox, ShortTerminalRow::Follow, -1, -1, -1, -1, true, 0, 0},
      {"one row short, First: rows 2-25", 80, 24, kNoBox, ShortTerminalRow::First, -1, -1, -1, -1,
       true, 0, 1},
      {"one row short, Last: rows 1-24", 80, 24, kNoBox, ShortTerminalRow::Last, -1, -1, -1, -1,
       true, 0, 0},
      {"one row short, Follow: rows 1-24", 80, 24, kNoBox, ShortTerminalRow::Follow, -1, -1, -1, -1,
       true, 0, 0},
      {"Follow goes down for a cursor on row 25", 80, 24, kNoBox, ShortTerminalRow::Follow, 10, 24,
       -1, -1, true, 0, 1},
      {"Follow goes down for a focus point on row 25", 80, 24, kNoBox, ShortTerminalRow::Follow, -1,
       -1, 10, 24, true, 0, 1},
      {"Last keeps row 1 even for a cursor on row 25", 80, 24, kNoBox, ShortTerminalRow::Last, 10,
       24, -1, -1, true, 0, 0},
      {"First keeps a box on rows 2-25 whole", 80, 24, {0, 1, 79, 24}, ShortTerminalRow::First, -1,
       -1, -1, -1, true, 0, 1},
      {"Follow: a box on rows 2-25 needs row 25", 80, 24, {0, 1, 79, 24}, ShortTerminalRow::Follow,
       -1, -1, -1, -1, true, 0, 1},
      {"First cannot lose row 25 of a box on rows 2-25", 80, 23, {0, 1, 79, 24},
       ShortTerminalRow::First, -1, -1, -1, -1, false, 0, 0},
      {"Last loses row 25 of a box on rows 1-25", 80, 24, {0, 0, 79, 24}, ShortTerminalRow::Last,
       -1, -1, -1, -1, true, 0, 0},
      {"two rows short, no box", 80, 23, kNoBox, ShortTerminalRow::First, -1, -1, -1, -1, false, 0,
       0},
      {"narrower, no box", 79, 25, kNoBox, ShortTerminalRow::Follow, -1, -1, -1, -1, false, 0, 0},
      {"a small terminal centred on the box", 40, 15, kYesNo, ShortTerminalRow::First, -1, -1, -1,
       -1, true, 19, 4},
      {"just the box", 20, 7, kYesNo, ShortTerminalRow::Follow, -1, -1, -1, -1, true, 29, 8},
      {"a column too narrow for the box", 19, 7, kYesNo, ShortTerminalRow::Follow, -1, -1, -1, -1,
       false, 0, 0},
      {"a row too short for the box", 20, 6, kYesNo, ShortTerminalRow::First, -1, -1, -1, -1, false,
       0, 0},
      {"80 wide and short: columns stay centred", 100, 10, kYesNo, ShortTerminalRow::First, -1, -1,
       -1, -1, true, 0, 7},
      {"the box at the screen's right edge", 30, 10, {60, 5, 79, 9}, ShortTerminalRow::Follow, -1,
       -1, -1, -1, true, 50, 3},
      {"a cursor beside the box comes into view as far as the box allows", 30, 10,
       {20, 5, 39, 9}, ShortTerminalRow::Follow, 12, 2, -1, -1, true, 12, 2},
      {"a focus point likewise", 30, 10, {20, 5, 39, 9}, ShortTerminalRow::Follow, -1, -1, 12, 2,
       true, 12, 2},
      {"a cursor outside the box is followed only as far as the box stays whole", 40, 15, kYesNo,
       ShortTerminalRow::Follow, 0, 0, -1, -1, true, 19, 0},
      {"a box row 1 to 25 loses the spare row", 80, 24, {0, 0, 79, 24}, ShortTerminalRow::First,
       -1, -1, -1, -1, true, 0, 1},
  };
  for (const Case& c : cases) {
    rezor::pc::ViewRequest q;
    q.term_cols = c.cols;
    q.term_rows = c.rows;
    q.hints.active_box = c.box;
    q.hints.short_row = c.rule;
    q.hints.focus_col = c.focus_col;
    q.hints.focus_row = c.focus_row;
    q.cursor_col = c.cursor_col;
    q.cursor_row = c.cursor_row;
    const rezor::pc::TerminalView v = rezor::pc::ChooseView(q, rezor::pc::TerminalView{});
    EXPECT_EQ(v.shown, c.shown) << c.what;
    if (!c.shown || !v.shown) continue;
    EXPECT_EQ(v.first_col, c.first_col) << c.what;
    EXPECT_EQ(v.first_row, c.first_row) << c.what;
    EXPECT_EQ(v.cols, std::min(80, c.cols)) << c.what;
    EXPECT_EQ(v.rows, std::min(25, c.rows)) << c.what;
    // The origin puts screen cell (first_col, first_row) at the terminal's top
    // left, or centres the screen where the terminal is larger.
    EXPECT_EQ(v.origin_col, c.cols >= 80 ? (c.cols - 80) / 2 : -c.first_col) << c.what;
    EXPECT_EQ(v.origin_row, c.rows >= 25 ? (c.rows - 25) / 2 : -c.first_row) << c.what;
    // What matters is in view.
    if (!c.box.empty() && c.rows < 24) {
      EXPECT_TRUE(v.Holds(c.box.left, c.box.top) && v.Holds(c.box.right, c.box.bottom)) << c.what;
    }
  }
}

// A Follow view stays where it went: once the cursor took it down to rows 2-25,
// it stays there while the cursor stays in sight, and goes up only for a cursor
// on row 1.
TEST(TerminalView, FollowKeepsItsPlaceWhileTheCursorStaysInSight) {
  rezor::pc::ViewRequest q;
  q.term_cols = 80;
  q.term_rows = 24;
  q.cursor_col = 5;
  q.cursor_row = 24;
  rezor::pc::TerminalView v = rezor::pc::ChooseView(q, {});
  ASSERT_EQ(v.first_row, 1);
  q.cursor_row = 12;
  v = rezor::pc::ChooseView(q, v);
  EXPECT_EQ(v.first_row, 1);
  q.cursor_row = 0;
  v = rezor::pc::ChooseView(q, v);
  EXPECT_EQ(v.first_row, 0);
}

// The notice says what would be enough: the box, or the screen less its spare row.
TEST(TerminalView, WhatTheNoticeAsksFor) {
  struct Need {
    ScreenRect box;
    ShortTerminalRow rule;
    int cols, rows;
  };
  const Need needs[] = {
      {kNoBox, ShortTerminalRow::First, 80, 24},
      {kNoBox, ShortTerminalRow::Follow, 80, 24},
      {kYesNo, ShortTerminalRow::First, 20, 7},
      {{0, 1, 79, 24}, ShortTerminalRow::Last, 80, 23},  // its row 25 is the spare row
      {{0, 1, 79, 24}, ShortTerminalRow::First, 80, 24},
  };
  for (const Need& n : needs) {
    rezor::pc::ViewRequest q;
    q.term_cols = 10;
    q.term_rows = 5;
    q.hints.active_box = n.box;
    q.hints.short_row = n.rule;
    const rezor::pc::TerminalView v = rezor::pc::ChooseView(q, {});
    EXPECT_FALSE(v.shown);
    EXPECT_EQ(v.need_cols, n.cols);
    EXPECT_EQ(v.need_rows, n.rows);
  }
}

}  // namespace
