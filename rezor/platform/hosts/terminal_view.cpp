// The view rule of terminal_view.h, one axis at a time; and its report.
#include "rezor/platform/hosts/terminal_view.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace rezor::pc {
namespace {

constexpr int kScreenCols = 80;

// The origins (first cell shown) of a view of `size` cells over `extent` that
// hold cells lo..hi; empty when a > b.
struct Range {
  int a = 0, b = -1;
  bool empty() const { return a > b; }
};

Range Holding(int lo, int hi, int size, int extent) {
  return {std::max(0, hi - size + 1), std::min(lo, extent - size)};
}

Range Union(Range x, Range y) {
  if (x.empty()) return y;
  if (y.empty()) return x;
  return {std::min(x.a, y.a), std::max(x.b, y.b)};
}

// The origins that hold rows lo..hi, or all of them but the spare edge row.
Range RowsHolding(int lo, int hi, int size, int extent, ShortTerminalRow rule, int& need) {
  need = hi - lo + 1;
  Range whole = Holding(lo, hi, size, extent);
  if (!whole.empty()) return whole;
  const bool first = lo == 0 && hi > lo && rule != ShortTerminalRow::Last;
  const bool last = hi == extent - 1 && hi > lo && rule != ShortTerminalRow::First;
  Range r;
  if (first) r = Union(r, Holding(lo + 1, hi, size, extent));
  if (last) r = Union(r, Holding(lo, hi - 1, size, extent));
  if (first || last) need = hi - lo;
  return r;
}

// p moved into r, then as close as it can to holding the target t.
int Place(int p, Range r, int t, int size) {
  p = std::clamp(p, r.a, r.b);
  if (t >= 0) {
    Range seen{std::max(r.a, t - size + 1), std::min(r.b, t)};
    if (!seen.empty()) p = std::clamp(p, seen.a, seen.b);
  }
  return p;
}

}  // namespace

TerminalView ChooseView(const ViewRequest& q, const TerminalView& previous) {
  const int screen_rows = std::max(1, q.screen_rows);
  const int cols = std::max(0, q.term_cols), rows = std::max(0, q.term_rows);
  TerminalView v;
  v.cols = std::min(kScreenCols, cols);
  v.rows = std::min(screen_rows, rows);

  ScreenRect box = q.hints.active_box;
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  box.right = std::min(box.right, kScreenCols - 1);
  box.bottom = std::min(box.bottom, screen_rows - 1);
  const bool have_box = !box.empty();
  if (!have_box) box = {0, 0, kScreenCols - 1, screen_rows - 1};

  int tcol = q.cursor_col, trow = q.cursor_row;
  if (tcol < 0 || trow < 0) {
    tcol = q.hints.focus_col;
    trow = q.hints.focus_row;
  }
  if (tcol < 0 || trow < 0 || tcol >= kScreenCols || trow >= screen_rows) tcol = trow = -1;

  // Columns: centred when the terminal is wide enough, else around the box.
  v.need_cols = box.right - box.left + 1;
  if (cols >= kScreenCols) {
    v.origin_col = (cols - kScreenCols) / 2;
    v.first_col = 0;
  } else {
    Range r = Holding(box.left, box.right, v.cols, kScreenCols);
    if (r.empty() || v.cols == 0) {
      v.shown = false;
    } else {
      const int centred = box.left - (v.cols - v.need_cols) / 2;
      v.first_col = Place(centred, r, tcol, v.cols);
      v.origin_col = -v.first_col;
    }
  }

  // Rows: centred when the terminal is tall enough, else by the row rule.
  if (rows >= screen_rows) {
    v.need_rows = box.bottom - box.top + 1;
    v.origin_row = (rows - screen_rows) / 2;
    v.first_row = 0;
  } else {
    Range r = RowsHolding(box.top, box.bottom, v.rows, screen_rows, q.hints.short_row, v.need_rows);
    if (r.empty() || v.rows == 0) {
      v.shown = false;
    } else {
      int p;
      if (have_box && v.rows < screen_rows - 1) {
        p = box.top - (v.rows - (box.bottom - box.top + 1)) / 2;
      } else if (q.hints.short_row == ShortTerminalRow::First) {
        p = screen_rows - v.rows;
      } else if (q.hints.short_row == ShortTerminalRow::Last) {
        p = 0;
      } else {
        p = previous.shown && previous.rows == v.rows ? previous.first_row : 0;
      }
      v.first_row = Place(p, r, trow, v.rows);
      v.origin_row = -v.first_row;
    }
  }
  if (!v.shown) {
    v.origin_col = v.origin_row = 0;
    v.first_col = v.first_row = 0;
  }
  return v;
}

int ViewReportDescriptor() {
  const char* text = std::getenv("QUINTARO_VIEW_FD");
  if (!text || !*text) return -1;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // Never 0-2: those are the terminal itself.
  if (*end != 0 || n <= 2 || n >= 1024) return -1;
  const int fd = static_cast<int>(n);
  if (::fcntl(fd, F_GETFD) < 0) return -1;
  // A reader that stops reading never blocks the program.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

void ReportView(int fd, const TerminalView& v) {
  char line[64];
  const int n = std::snprintf(line, sizeof line, "view %d %d %d\n", v.shown ? 1 : 0, v.origin_col,
                              v.origin_row);
  if (n > 0 && ::write(fd, line, static_cast<std::size_t>(n)) < 0) {
    // Lost: a reader that does not read learns of the next change only.
  }
}

}  // namespace rezor::pc
