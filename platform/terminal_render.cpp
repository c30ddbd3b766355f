// Frames to terminal bytes. The differ keeps a copy of the cells it last drew and
// what it knows of the terminal (cursor position, SGR pen, cursor visibility and
// style); each frame costs only the changed cells, the shortest cursor moves
// between them and the pen changes they need. A character typed where the cursor
// stands therefore costs that character alone.
#include "platform/terminal_render.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"

namespace pc {
namespace {

constexpr char kCsi[] = "\x1b[";

// The 16 colours of the VGA's default palette, in PC order.
constexpr std::uint32_t kVgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void AppendInt(std::string& out, int n) {
  char buf[12];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  out.append(buf, static_cast<std::size_t>(len));
}

// CSI n f, with n left out when it is 1 (the default of the relative moves).
std::string CsiN(int n, char final) {
  std::string s = kCsi;
  if (n != 1) AppendInt(s, n);
  s += final;
  return s;
}

std::string Cup(int col, int row) {
  std::string s = kCsi;
  if (row != 0 || col != 0) {
    AppendInt(s, row + 1);
    if (col != 0) {
      s += ';';
      AppendInt(s, col + 1);
    }
  }
  s += 'H';
  return s;
}

// Shortest way along one row from column `from` to `to`.
std::string Horizontal(int from, int to) {
  if (from == to) return {};
  std::string best = kCsi;
  AppendInt(best, to + 1);
  best += 'G';
  auto take = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (to > from) {
    take(CsiN(to - from, 'C'));
  } else {
    if (from - to <= 3) take(std::string(static_cast<std::size_t>(from - to), '\b'));
    take(CsiN(from - to, 'D'));
  }
  take(to == 0 ? std::string("\r") : "\r" + CsiN(to, 'C'));
  return best;
}

void AppendColor(std::string& out, int color, bool background, ColorDepth depth) {
  if (color < 0) {
    out += background ? "49" : "39";
  } else if (depth == ColorDepth::TrueColor) {
    std::uint32_t rgb = kVgaPalette[color & 15];
    out += background ? "48;2;" : "38;2;";
    AppendInt(out, static_cast<int>(rgb >> 16));
    out += ';';
    AppendInt(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    AppendInt(out, static_cast<int>(rgb & 0xFF));
  } else {
    int base = background ? 40 : (color >= 8 ? 90 : 30);
    AppendInt(out, base + AnsiColor(color & 7));
  }
}

// The glyphs of every charset, built once.
struct GlyphTables {
  std::array<std::array<CellGlyph, 256>, 4> glyph{};
  GlyphTables() {
    for (int t = 0; t < 4; ++t) {
      const auto cs = static_cast<TerminalCharset>(t);
      for (int c = 0; c < 256; ++c) {
        CellGlyph& g = glyph[static_cast<std::size_t>(t)][static_cast<std::size_t>(c)];
        const auto code = static_cast<std::uint8_t>(c);
        if (cs == TerminalCharset::Utf8) {
          std::string_view u = Cp437Utf8(code);
          std::copy(u.begin(), u.end(), g.bytes);
          g.len = static_cast<std::uint8_t>(u.size());
          g.set = G0Set::Either;
        } else {
          NarrowGlyph n = Cp437Narrow(code, cs);
          g.bytes[0] = static_cast<char>(n.byte);
          g.len = 1;
          g.set = n.set;
        }
      }
    }
  }
};

const GlyphTables& Glyphs() {
  static const GlyphTables tables;
  return tables;
}

}  // namespace

const CellGlyph& GlyphFor(std::uint8_t code, TerminalCharset charset) {
  return Glyphs().glyph[static_cast<std::size_t>(charset)][code];
}

const char* G0Designation(G0Set set) { return set == G0Set::LineDrawing ? "\x1b(0" : "\x1b(B"; }

void AppendCp437Text(std::string& out, std::string_view cp437, TerminalCharset charset) {
  G0Set g0 = G0Set::Ascii;  // where the terminal was left
  for (char ch : cp437) {
    const CellGlyph& g = GlyphFor(static_cast<std::uint8_t>(ch), charset);
    if (g.set != G0Set::Either && g.set != g0) {
      out += G0Designation(g.set);
      g0 = g.set;
    }
    out.append(g.bytes, g.len);
  }
  if (g0 != G0Set::Ascii) out += G0Designation(G0Set::Ascii);
}

TerminalRenderer::TerminalRenderer(ColorDepth depth, TerminalCharset charset)
    : depth_(depth), charset_(charset), glyphs_(&GlyphFor(0, charset)) {}

int AnsiColor(int pc_color) {
  return ((pc_color & 1) << 2) | (pc_color & 2) | ((pc_color & 4) >> 2);
}

std::uint32_t VgaRgb(int pc_color) { return kVgaPalette[pc_color & 15]; }

Pen PenFor(std::uint8_t attr, bool monochrome) {
  Pen p;
  p.blink = (attr & 0x80) != 0;
  if (!monochrome) {
    p.fg = static_cast<std::int8_t>(attr & 0x0F);
    p.bg = static_cast<std::int8_t>((attr >> 4) & 0x07);
    return p;
  }
  // The MDA knows four looks: nothing (black on black), reverse (black on white),
  // underline (foreground 1 on black) and normal; bit 3 makes the foreground
  // intense, bit 7 blinks.
  int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
  if (fg == 0 && bg == 0) {
    p.invisible = true;
    p.blink = false;  // a blinking nothing is still nothing
  } else if (fg == 0 && bg == 7) {
    p.reverse = true;
  } else {
    p.underline = fg == 1 && bg == 0;
    p.bold = (attr & 0x08) != 0;
  }
  return p;
}

void AppendPenChange(std::string& out, const Pen& from_in, bool from_known, const Pen& to,
                     ColorDepth depth) {
  if (from_known && from_in == to) return;
  Pen from = from_known ? from_in : Pen{};
  std::string params;
  auto add = [&params](const char* p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (!from_known) add("0");
  if (from.bold != to.bold) add(to.bold ? "1" : "22");
  if (from.underline != to.underline) add(to.underline ? "4" : "24");
  if (from.blink != to.blink) add(to.blink ? "5" : "25");
  if (from.reverse != to.reverse) add(to.reverse ? "7" : "27");
  if (from.fg != to.fg) {
    if (!params.empty()) params += ';';
    AppendColor(params, to.fg, false, depth);
  }
  if (from.bg != to.bg) {
    if (!params.empty()) params += ';';
    AppendColor(params, to.bg, true, depth);
  }
  if (params.empty()) return;
  out += kCsi;
  out += params;
  out += 'm';
}

CursorStyle CursorStyleFor(std::uint16_t shape) {
  int start = (shape >> 8) & 0x3F, end = shape & 0x1F;
  if (start & 0x20) return CursorStyle::Hidden;
  // Start after end draws a split cursor on the card; treat it as a block.
  if (start <= end && end - start <= 2) return CursorStyle::Underline;
  return CursorStyle::Block;
}

int DecscusrFor(CursorStyle style) { return style == CursorStyle::Block ? 1 : 3; }

std::string SmallTerminalNotice(int cols, int rows, int need_cols, int need_rows) {
  // "an" where the number is said with a vowel first: 8, 11, 18, 80-89.
  const bool an = need_cols == 8 || need_cols == 11 || need_cols == 18 ||
                  (need_cols >= 80 && need_cols <= 89);
  char buf[112];
  std::snprintf(buf, sizeof buf, "QUINTARO needs %s %dx%d terminal; this one is %dx%d.",
                an ? "an" : "a", need_cols, need_rows, cols, rows);
  std::string s = buf;
  if (cols > 0 && s.size() > static_cast<std::size_t>(cols)) s.resize(static_cast<std::size_t>(cols));
  if (cols <= 0) s.clear();
  return s;
}

std::string SmallTerminalHint(int cols) {
  // The screen is not shown, so the host drops keys and clicks meanwhile; only
  // Ctrl-Break (and the signals) still reach the program.
  std::string s = "Keys are ignored; Ctrl-\\ ends the program.";
  s.resize(std::min(s.size(), static_cast<std::size_t>(std::max(cols, 0))));
  return s;
}

void TerminalRenderer::SetTerminalSize(int cols, int rows) {
  if (cols == term_cols_ && rows == term_rows_) return;
  term_cols_ = cols;
  term_rows_ = rows;
  Invalidate();
}

void TerminalRenderer::Invalidate() {
  shown_.clear();
  notice_shown_ = false;
  pos_known_ = false;
  pen_known_ = false;
  cursor_visible_known_ = false;
  cursor_style_ = 0;
  g0_known_ = false;
}

void TerminalRenderer::SelectSet(G0Set set, std::string& out) {
  if (set == G0Set::Either || (g0_known_ && g0_ == set)) return;
  out += G0Designation(set);
  g0_known_ = true;
  g0_ = set;
}

void TerminalRenderer::MoveTo(int col, int row, std::string& out) {
  if (pos_known_ && col == pos_col_ && row == pos_row_) return;
  std::string best = Cup(col, row);
  if (pos_known_) {
    std::string rel;
    if (row > pos_row_) rel = CsiN(row - pos_row_, 'B');
    else if (row < pos_row_) rel = CsiN(pos_row_ - row, 'A');
    rel += Horizontal(pos_col_, col);
    if (rel.size() < best.size()) best = std::move(rel);
  }
  out += best;
  pos_known_ = true;
  pos_col_ = col;
  pos_row_ = row;
}

void TerminalRenderer::PutCell(std::uint8_t ch, std::uint8_t attr, bool mono, std::string& out) {
  Pen pen = PenFor(attr, mono);
  if (pen.invisible) {
    ch = ' ';
    pen = Pen{};
  }
  AppendPenChange(out, pen_, pen_known_, pen, depth_);
  pen_ = pen;
  pen_known_ = true;
  const CellGlyph& g = glyphs_[ch];
  SelectSet(g.set, out);
  out.append(g.bytes, g.len);
  // After the last column the terminal holds a pending wrap; where the next
  // character would go depends on the terminal, so the next move is absolute.
  if (pos_col_ + 1 >= term_cols_) pos_known_ = false;
  else ++pos_col_;
}

void TerminalRenderer::Render(const Frame& frame, std::string& out) {
  if (!frame.cells) return;
  const int rows = frame.rows;
  const std::size_t bytes = static_cast<std::size_t>(rows) * kColumnsShown * 2;
  CursorStyle style = CursorStyleFor(frame.cursor_shape);
  bool visible = style != CursorStyle::Hidden && frame.cursor_col >= 0 &&
                 frame.cursor_col < kColumnsShown && frame.cursor_row >= 0 &&
                 frame.cursor_row < rows;
  ViewRequest request;
  request.term_cols = term_cols_;
  request.term_rows = term_rows_;
  request.screen_rows = rows;
  request.hints = frame.hints;
  if (visible) {
    request.cursor_col = frame.cursor_col;
    request.cursor_row = frame.cursor_row;
  }
  const TerminalView view = ChooseView(request, view_);
  if (!view.shown) {
    // The notice is written again only when what it says changes (another box).
    if (notice_shown_ && !(view == view_)) notice_shown_ = false;
    view_ = view;
    if (!notice_shown_) {
      Invalidate();
      out += "\x1b[0m\x1b[2J\x1b[H\x1b[?25l";
      if (charset_ != TerminalCharset::Utf8) SelectSet(G0Set::Ascii, out);
      out += SmallTerminalNotice(term_cols_, term_rows_, view.need_cols, view.need_rows);
      if (term_rows_ >= 2) out += "\r\n" + SmallTerminalHint(term_cols_);
      notice_shown_ = true;
      cursor_visible_known_ = true;
      cursor_visible_ = false;
      pen_known_ = true;
      pen_ = Pen{};
    }
    return;
  }
  // A view that moved is drawn anew (the cells it brings in were never sent).
  if (notice_shown_ || shown_rows_ != rows || shown_mono_ != frame.monochrome || !view.SamePlace(view_))
    Invalidate();
  view_ = view;
  origin_col_ = view.origin_col;
  origin_row_ = view.origin_row;
  const int col_end = view.first_col + view.cols;
  const bool full = shown_.size() != bytes;
  if (full) {
    out += "\x1b[0m\x1b[2J";
    pen_known_ = true;
    pen_ = Pen{};
    shown_.assign(bytes, 0);
  }
  const std::uint8_t* cells = frame.cells;
  for (int r = view.first_row; r < view.first_row + view.rows; ++r) {
    const std::uint8_t* row_new = cells + static_cast<std::size_t>(r) * kColumnsShown * 2;
    std::uint8_t* row_old = shown_.data() + static_cast<std::size_t>(r) * kColumnsShown * 2;
    if (!full && std::memcmp(row_new, row_old, kColumnsShown * 2) == 0) continue;
    const int trow = origin_row_ + r;
    for (int c = view.first_col; c < col_end; ++c) {
      const std::uint8_t ch = row_new[c * 2], attr = row_new[c * 2 + 1];
      if (!full && ch == row_old[c * 2] && attr == row_old[c * 2 + 1]) continue;
      const int tcol = origin_col_ + c;
      // Rewriting a short run of unchanged cells in the current pen may be
      // cheaper than moving over them.
      if (pos_known_ && pos_row_ == trow && pos_col_ >= origin_col_ + view.first_col &&
          pos_col_ < tcol && pen_known_) {
        std::string gap;
        bool usable = true;
        for (int g = pos_col_ - origin_col_; g < c && usable; ++g) {
          Pen p = PenFor(row_new[g * 2 + 1], frame.monochrome);
          std::uint8_t gch = row_new[g * 2];
          if (p.invisible) {
            p = Pen{};
            gch = ' ';
          }
          const CellGlyph& glyph = glyphs_[gch];
          // Rewritten in the pen and the G0 set the terminal holds now.
          usable = p == pen_ &&
                   (glyph.set == G0Set::Either || (g0_known_ && glyph.set == g0_));
          gap.append(glyph.bytes, glyph.len);
          if (gap.size() > 8) usable = false;
        }
        if (usable && gap.size() < Horizontal(pos_col_, tcol).size()) {
          out += gap;
          pos_col_ = tcol;
        }
      }
      MoveTo(tcol, trow, out);
      PutCell(ch, attr, frame.monochrome, out);
    }
    std::memcpy(row_old, row_new, kColumnsShown * 2);
  }
  shown_rows_ = rows;
  shown_mono_ = frame.monochrome;

  // The cursor: shown where the PC cursor stands, in its shape, when visible.
  // Hidden, the terminal's cursor still rests on the focus point (the selected
  // button), where screen readers and Braille displays look.
  visible = visible && view.Holds(frame.cursor_col, frame.cursor_row);
  if (!visible && view.Holds(frame.hints.focus_col, frame.hints.focus_row)) {
    MoveTo(origin_col_ + frame.hints.focus_col, origin_row_ + frame.hints.focus_row, out);
  }
  if (visible) {
    MoveTo(origin_col_ + frame.cursor_col, origin_row_ + frame.cursor_row, out);
    int decscusr = DecscusrFor(style);
    if (decscusr != cursor_style_) {
      out += kCsi;
      AppendInt(out, decscusr);
      out += " q";
      cursor_style_ = decscusr;
    }
  }
  if (!cursor_visible_known_ || cursor_visible_ != visible) {
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_visible_known_ = true;
    cursor_visible_ = visible;
  }
}

}  // namespace pc
