// Which part of the emulated screen a terminal shows. A terminal at least as large
// as the screen shows all of it, centred. A smaller one shows a terminal-sized
// view, chosen so that it holds what matters:
//
//   - what matters is the active box (the window opened last, its shadow
//     included), or the whole screen when none is open; the row the program lets
//     a short terminal leave out (ShortTerminalRow) does not count when it is an
//     edge row of that rectangle;
//   - when that does not fit, the notice stands instead;
//   - among the views that hold it, the view keeps the cursor (the visible PC
//     cursor, else the focus point) in sight when it can;
//   - and otherwise starts where the program's row rule puts it on a terminal one
//     row short (First: rows 2-25; Last: rows 1-24; Follow: where the view was,
//     at first rows 1-24), and centred on the box on a smaller terminal.
#pragma once

#include "rezor/platform/pc/view_hints.h"

namespace rezor::pc {

struct TerminalView {
  bool shown = true;  // false: the notice stands instead
  // The terminal cell (0-based) of the screen's top-left cell: positive when the
  // screen is centred, negative when the view is panned.
  int origin_col = 0, origin_row = 0;
  // The screen cells shown.
  int first_col = 0, first_row = 0, cols = 80, rows = 25;
  // The terminal size that would show what matters (for the notice).
  int need_cols = 80, need_rows = 25;
  bool operator==(const TerminalView&) const = default;
  // The same cells at the same place (what the notice asks for aside).
  bool SamePlace(const TerminalView& o) const {
    return shown == o.shown && origin_col == o.origin_col && origin_row == o.origin_row &&
           first_col == o.first_col && first_row == o.first_row && cols == o.cols && rows == o.rows;
  }
  bool Holds(int col, int row) const {
    return col >= first_col && col < first_col + cols && row >= first_row && row < first_row + rows;
  }
};

// What the view is chosen from. cursor_col/row: the visible PC cursor, -1 when
// it is hidden.
struct ViewRequest {
  int term_cols = 80, term_rows = 25;
  int screen_rows = 25;
  ViewHints hints;
  int cursor_col = -1, cursor_row = -1;
};

// previous: the view of the last frame, which a Follow rule keeps while it can.
TerminalView ChooseView(const ViewRequest& request, const TerminalView& previous);

// For a harness that reads the screen through a terminal of its own: the
// descriptor QUINTARO_VIEW_FD names (open, above 2; made non-blocking), or -1.
int ViewReportDescriptor();
// Writes "view <shown> <origin col> <origin row>\n" to it; a full pipe loses it.
void ReportView(int fd, const TerminalView& view);

}  // namespace rezor::pc
