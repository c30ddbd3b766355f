// Frames to terminal bytes. The differ keeps a copy of the cells it last drew and
// what it knows of the terminal (cursor position, SGR pen, cursor visibility and
// style); each frame costs only the changed cells, the shortest cursor moves
// between them and the pen changes they need. A character typed where the cursor
// stands therefore costs that character alone.
#include "rezor/platform/hosts/terminal_render.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "rezor/platform/pc/cp437.h"

namespace rezor::pc {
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

// Shortest way along one row from column `from` to `to`; CHA (CSI n G) only where
// the terminal has it.
std::string Horizontal(int from, int to, bool cha) {
  if (from == to) return {};
  std::string best;
  if (cha) {
    best = kCsi;
    AppendInt(best, to + 1);
    best += 'G';
  }
  auto take = [&best](std::string s) {
    if (best.empty() || s.size() < best.size()) best = std::move(s);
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

std::string TrueColorParam(int color, bool background) {
  std::uint32_t rgb = kVgaPalette[color & 15];
  std::string s = background ? "48;2;" : "38;2;";
  AppendInt(s, static_cast<int>(rgb >> 16));
  s += ';';
  AppendInt(s, static_cast<int>((rgb >> 8) & 0xFF));
  s += ';';
  AppendInt(s, static_cast<int>(rgb & 0xFF));
  return s;
}

// What a pen comes to on a terminal: each attribute it shows, and its colours as
// the terminal's colour numbers (ANSI order, bright 8-15; -1 the default colour).
struct Looks {
  bool bold = false, underline = false, blink = false, reverse = false;
  int fg = -1, bg = -1;
  bool operator==(const Looks&) const = default;
};

Looks LooksOf(const Pen& p, const TerminalCaps& c) {
  Looks l;
  l.bold = p.bold && !c.bold.empty();
  l.underline = p.underline && !c.underline.empty();
  l.blink = p.blink && !c.blink.empty();
  l.reverse = p.reverse && !c.reverse.empty();
  if (c.colors == 0) return l;
  if (p.fg >= 0) {
    l.fg = AnsiColor(p.fg & 7) + (p.fg & 8);
    if (!c.truecolor && c.fg[static_cast<std::size_t>(l.fg)].empty()) {
      // Eight colours: the bright half is the dim colour in bold, as on the
      // terminals of that time.
      l.fg &= 7;
      l.bold = !c.bold.empty();
    }
  }
  if (p.bg >= 0) l.bg = AnsiColor(p.bg & 7);
  return l;
}

// The SGR parameter of a colour of Looks (AnsiColor is its own inverse).
void AddColor(std::string& params, int ansi, bool background, const TerminalCaps& c) {
  if (!params.empty()) params += ';';
  if (ansi < 0) {
    params += background ? "49" : "39";
  } else if (c.truecolor) {
    params += TrueColorParam(AnsiColor(ansi & 7) + (ansi & 8), background);
  } else {
    params += background ? c.bg[static_cast<std::size_t>(ansi & 7)] : c.fg[static_cast<std::size_t>(ansi)];
  }
}

const TerminalCaps& DepthCaps(ColorDepth depth) {
  static const TerminalCaps ansi = XtermCaps();
  static const TerminalCaps truecolor = [] {
    TerminalCaps c = XtermCaps();
    c.truecolor = true;
    return c;
  }();
  return depth == ColorDepth::TrueColor ? truecolor : ansi;
}

// The nearest ASCII of a VT100 line-drawing glyph, for a terminal without it.
char AsciiOfLineDrawing(char dec) {
  switch (dec) {
    case 'q': return '-';
    case 'x': return '|';
    case 'a': return '#';
    case '`': return '+';
    case 'f': return '\'';
    case 'g': return '#';
    case 'y': return '<';
    case 'z': return '>';
    case '{': return '*';
    case '}': return 'f';
    case '~': return 'o';
    default: return '+';  // corners, tees and the cross
  }
}

}  // namespace

GlyphTable GlyphsFor(TerminalCharset charset, const TerminalCaps& caps) {
  GlyphTable table{};
  const bool line_drawing = !caps.enter_acs.empty();
  // What the terminal's line drawing set shows as something else: the bytes its
  // acsc draws glyphs with (rxvt draws arrows with A-D), besides DEC's 5Fh-7Eh.
  std::array<bool, 128> redrawn{};
  for (char byte : caps.acs) {
    if (byte) redrawn[static_cast<unsigned char>(byte)] = true;
  }
  for (int c = 0; c < 256; ++c) {
    CellGlyph& g = table[static_cast<std::size_t>(c)];
    const auto code = static_cast<std::uint8_t>(c);
    if (charset == TerminalCharset::Utf8) {
      std::string_view u = Cp437Utf8(code);
      std::copy(u.begin(), u.end(), g.bytes);
      g.len = static_cast<std::uint8_t>(u.size());
      g.set = G0Set::Either;
      continue;
    }
    NarrowGlyph n = Cp437Narrow(code, charset);
    g.len = 1;
    if (n.set == G0Set::LineDrawing) {
      const char mapped = n.byte < 128 ? caps.acs[n.byte] : 0;
      if (line_drawing && mapped) {
        g.bytes[0] = mapped;
        g.set = G0Set::LineDrawing;
        continue;
      }
      n.byte = static_cast<std::uint8_t>(AsciiOfLineDrawing(static_cast<char>(n.byte)));
      n.set = Cp437Narrow(n.byte, charset).set;
    }
    // A character the terminal's acsc redraws reaches it only in ASCII.
    if (n.set == G0Set::Either && n.byte < 128 && redrawn[n.byte] && line_drawing) n.set = G0Set::Ascii;
    g.bytes[0] = static_cast<char>(n.byte);
    g.set = n.set;
  }
  return table;
}

void AppendCp437Text(std::string& out, std::string_view cp437, TerminalCharset charset,
                     const TerminalCaps& caps) {
  const GlyphTable glyphs = GlyphsFor(charset, caps);
  G0Set g0 = G0Set::Ascii;  // where the terminal was left
  for (char ch : cp437) {
    const CellGlyph& g = glyphs[static_cast<std::uint8_t>(ch)];
    if (g.set != G0Set::Either && g.set != g0) {
      out += g.set == G0Set::LineDrawing ? caps.enter_acs : caps.leave_acs;
      g0 = g.set;
    }
    out.append(g.bytes, g.len);
  }
  if (g0 != G0Set::Ascii) out += caps.leave_acs;
}

void AppendCp437Text(std::string& out, std::string_view cp437, TerminalCharset charset) {
  AppendCp437Text(out, cp437, charset, DepthCaps(ColorDepth::Ansi16));
}

TerminalRenderer::TerminalRenderer(ColorDepth depth, TerminalCharset charset)
    : TerminalRenderer(DepthCaps(depth), charset) {}

TerminalRenderer::TerminalRenderer(const TerminalCaps& caps, TerminalCharset charset)
    : caps_(caps), charset_(charset), glyphs_(GlyphsFor(charset, caps)) {}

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

void AppendPenChange(std::string& out, const Pen& from, bool from_known, const Pen& to,
                     ColorDepth depth) {
  AppendPenChange(out, from, from_known, to, DepthCaps(depth));
}

void AppendPenChange(std::string& out, const Pen& from_pen, bool from_known, const Pen& to_pen,
                     const TerminalCaps& caps) {
  if (from_known && from_pen == to_pen) return;
  Looks from = from_known ? LooksOf(from_pen, caps) : Looks{};
  const Looks to = LooksOf(to_pen, caps);
  if (from_known && from == to) return;
  bool reset = !from_known;
  if (!reset && !caps.attribute_off) {
    // Nothing turns off but a reset.
    reset = (from.bold && !to.bold) || (from.underline && !to.underline) ||
            (from.blink && !to.blink) || (from.reverse && !to.reverse) ||
            (from.fg >= 0 && to.fg < 0) || (from.bg >= 0 && to.bg < 0);
  }
  if (reset) from = Looks{};
  std::string params;
  auto add = [&params](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (reset) add("0");
  if (from.bold != to.bold) add(to.bold ? caps.bold : "22");
  if (from.underline != to.underline) add(to.underline ? caps.underline : "24");
  if (from.blink != to.blink) add(to.blink ? caps.blink : "25");
  if (from.reverse != to.reverse) add(to.reverse ? caps.reverse : "27");
  if (from.fg != to.fg) AddColor(params, to.fg, false, caps);
  if (from.bg != to.bg) AddColor(params, to.bg, true, caps);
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

std::string SmallTerminalNotice(std::string_view program, int cols, int rows, int need_cols,
                                int need_rows) {
  // "an" where the number is said with a vowel first: 8, 11, 18, 80-89.
  const bool an = need_cols == 8 || need_cols == 11 || need_cols == 18 ||
                  (need_cols >= 80 && need_cols <= 89);
  char buf[80];
  std::snprintf(buf, sizeof buf, " needs %s %dx%d terminal; this one is %dx%d.", an ? "an" : "a",
                need_cols, need_rows, cols, rows);
  std::string s = std::string(program) + buf;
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
  out += set == G0Set::LineDrawing ? caps_.enter_acs : caps_.leave_acs;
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
    rel += Horizontal(pos_col_, col, caps_.cha);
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
  AppendPenChange(out, pen_, pen_known_, pen, caps_);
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

Pen TerminalRenderer::ClearPen(const Frame& frame) const {
  // Only a terminal the view fills exactly: the margins of a bigger one keep the
  // terminal's own colours.
  if (!caps_.bce || view_.cols != term_cols_ || view_.rows != term_rows_) return Pen{};
  int count[256] = {};
  for (int r = view_.first_row; r < view_.first_row + view_.rows; ++r) {
    for (int c = view_.first_col; c < view_.first_col + view_.cols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * kColumnsShown + c) * 2;
      const std::uint8_t ch = frame.cells[i];
      if (glyphs_[ch].len == 1 && glyphs_[ch].bytes[0] == ' ') ++count[frame.cells[i + 1]];
    }
  }
  const int best = static_cast<int>(std::max_element(count, count + 256) - count);
  Pen p = PenFor(static_cast<std::uint8_t>(best), frame.monochrome);
  // A cleared cell shows the background alone: no underline or reverse on it.
  if (count[best] == 0 || p.invisible || p.underline || p.reverse) return Pen{};
  return p;
}

int TerminalRenderer::Repeat(const std::uint8_t* row, const std::uint8_t* old, int c, int end, bool mono,
                             std::string& out) {
  if (!pos_known_) return 0;
  const std::uint8_t ch0 = row[c * 2], attr = row[c * 2 + 1];
  std::uint8_t ch = ch0;
  if (PenFor(attr, mono).invisible) ch = ' ';
  const CellGlyph& g = glyphs_[ch];
  // One byte of the terminal's charset (in UTF-8 only ASCII, which every
  // terminal with rep repeats right).
  if (g.len != 1 || static_cast<std::uint8_t>(g.bytes[0]) >= 0x80) return 0;
  // The equal cells after it that need drawing too (all of them in a full frame).
  int last = c;
  while (last + 1 < end && row[(last + 1) * 2] == ch0 && row[(last + 1) * 2 + 1] == attr &&
         (!old || old[(last + 1) * 2] != ch0 || old[(last + 1) * 2 + 1] != attr))
    ++last;
  if (last == c) return 0;
  // Never into the terminal's last column, where the wrap is pending, nor up to
  // it: some terminals (libvterm 0.1) then take the cursor as past the last column
  // and wrap at the next character.
  int n = std::min(last - c, term_cols_ - 2 - pos_col_);
  if (n <= 0) return 0;
  std::string seq = CsiN(n, 'b');
  if (seq.size() >= static_cast<std::size_t>(n)) return 0;
  out += seq;
  pos_col_ += n;
  return n;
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
      out += "\x1b[0m" + caps_.clear + caps_.cursor_hide;
      if (charset_ != TerminalCharset::Utf8) SelectSet(G0Set::Ascii, out);
      out += SmallTerminalNotice(program_name_, term_cols_, term_rows_, view.need_cols,
                                 view.need_rows);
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
  // A full frame starts from a cleared screen; the blanks the clear leaves in
  // clear_pen need not be drawn.
  Pen clear_pen;
  if (full) {
    clear_pen = ClearPen(frame);
    AppendPenChange(out, pen_, false, clear_pen, caps_);
    out += caps_.clear;
    pen_known_ = true;
    pen_ = clear_pen;
    pos_known_ = true;  // clear homes the cursor
    pos_col_ = pos_row_ = 0;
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
      // (Only a blank glyph, or any cell of a monochrome screen, which may show
      // nothing, can be one.)
      if (full && (frame.monochrome || (glyphs_[ch].len == 1 && glyphs_[ch].bytes[0] == ' '))) {
        Pen p = PenFor(attr, frame.monochrome);
        const CellGlyph& g = glyphs_[p.invisible ? ' ' : ch];
        if (p.invisible) p = Pen{};
        if (g.len == 1 && g.bytes[0] == ' ' && p == clear_pen) continue;
      }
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
        if (usable && gap.size() < Horizontal(pos_col_, tcol, caps_.cha).size()) {
          out += gap;
          pos_col_ = tcol;
        }
      }
      MoveTo(tcol, trow, out);
      PutCell(ch, attr, frame.monochrome, out);
      if (caps_.rep) c += Repeat(row_new, full ? nullptr : row_old, c, col_end, frame.monochrome, out);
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
    if (decscusr != cursor_style_ && !caps_.cursor_block.empty()) {
      out += style == CursorStyle::Block ? caps_.cursor_block : caps_.cursor_underline;
      cursor_style_ = decscusr;
    }
  }
  if (!cursor_visible_known_ || cursor_visible_ != visible) {
    out += visible ? caps_.cursor_show : caps_.cursor_hide;
    cursor_visible_known_ = true;
    cursor_visible_ = visible;
  }
}

}  // namespace rezor::pc
