// Turning frames of the emulated screen into terminal output: PC attributes to SGR
// (colour VGA or monochrome MDA), cursor shapes to DECSCUSR, and a differ that
// sends only what changed since the last frame while tracking where the
// terminal's cursor stands and which SGR state it holds, so nothing is sent twice.
// What it sends is what the terminal's profile (terminal_caps.h) has: its
// colours, attributes, line drawing, cursor shapes, and where allowed the erase
// with the background (bce) and the repeat (rep) that shorten a full frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rezor/platform/hosts/terminal_caps.h"
#include "rezor/platform/hosts/terminal_view.h"
#include "rezor/platform/pc/cp437.h"
#include "rezor/platform/pc/host.h"

namespace rezor::pc {

enum class ColorDepth : std::uint8_t {
  Ansi16,     // SGR 30-37/90-97 and 40-47: the terminal's own palette
  TrueColor,  // SGR 38;2 and 48;2 with the exact VGA palette (COLORTERM=truecolor)
};

// How a terminal shows one attribute. fg/bg: PC colour numbers (fg 0-15, bg 0-7),
// -1 for the terminal's default colour (monochrome never uses colour).
struct Pen {
  std::int8_t fg = -1, bg = -1;
  bool bold = false, underline = false, blink = false, reverse = false;
  // MDA attributes 00h, 08h, 80h, 88h show nothing: the cell is drawn as a blank.
  bool invisible = false;
  bool operator==(const Pen&) const = default;
};

Pen PenFor(std::uint8_t attr, bool monochrome);

// The ANSI colour number (0-7) of PC colour 0-7: PC counts blue, green, red from
// bit 0, ANSI red, green, blue.
int AnsiColor(int pc_color);
// The VGA palette entry of PC colour 0-15 as 0xRRGGBB.
std::uint32_t VgaRgb(int pc_color);

// Appends the SGR sequence that changes the terminal from pen `from` to `to`
// (nothing when they are equal). from_known false: the terminal's state is not
// known, so the sequence starts from a reset.
void AppendPenChange(std::string& out, const Pen& from, bool from_known, const Pen& to,
                     ColorDepth depth);
// The same on a terminal of the profile: its own colour parameters, bright
// foregrounds as bold where it has 8 colours, attributes it lacks left out, and
// attributes turned off through a reset where it knows no off codes.
void AppendPenChange(std::string& out, const Pen& from, bool from_known, const Pen& to,
                     const TerminalCaps& caps);

enum class CursorStyle : std::uint8_t { Hidden, Underline, Block };
// Start line bit 5 hides the cursor; a cursor of at most three scan lines is the
// normal underline cursor, a taller one the insert cursor's block.
CursorStyle CursorStyleFor(std::uint16_t shape);
// The DECSCUSR parameter: 3 blinking underline, 1 blinking block (the PC cursor
// blinks).
int DecscusrFor(CursorStyle style);

// The text shown in a terminal too small for the screen: what the program (by
// the name it gave) needs, then (on the next row) how to go on or end, both cut
// to the terminal's width.
std::string SmallTerminalNotice(std::string_view program, int cols, int rows, int need_cols,
                                int need_rows);
std::string SmallTerminalHint(int cols);

// What a code page byte costs on a terminal: its bytes and the set it needs (always
// Either for UTF-8, which never switches sets; LineDrawing for a frame glyph in the
// terminal's line drawing set).
struct CellGlyph {
  char bytes[4];
  std::uint8_t len;
  G0Set set;
};
using GlyphTable = std::array<CellGlyph, 256>;
// The 256 glyphs on a terminal of the profile in the charset: frames through its
// acsc, or the nearest ASCII where it has no line drawing (or lacks the glyph).
GlyphTable GlyphsFor(TerminalCharset charset, const TerminalCaps& caps);

// Appends text of code page bytes for the charset, switching to line drawing where
// needed, and leaving it at the end when it switched at all (for the lines left
// on the terminal after the program ends).
void AppendCp437Text(std::string& out, std::string_view cp437, TerminalCharset charset,
                     const TerminalCaps& caps);
void AppendCp437Text(std::string& out, std::string_view cp437, TerminalCharset charset);

class TerminalRenderer {
 public:
  explicit TerminalRenderer(ColorDepth depth = ColorDepth::Ansi16,
                            TerminalCharset charset = TerminalCharset::Utf8);
  TerminalRenderer(const TerminalCaps& caps, TerminalCharset charset);

  // The terminal's size in cells; a change redraws everything at the next frame.
  void SetTerminalSize(int cols, int rows);
  // Draw everything at the next frame (after a resize, or when the terminal's
  // contents are not known).
  void Invalidate();
  // How the small-terminal notice names the program.
  void SetProgramName(std::string name) { program_name_ = std::move(name); }

  // Appends the bytes that turn what the terminal shows into `frame`.
  void Render(const Frame& frame, std::string& out);

  // Where the emulated screen's top-left cell stands in the terminal (0-based;
  // negative when a smaller terminal shows a view further in).
  int origin_col() const { return origin_col_; }
  int origin_row() const { return origin_row_; }
  bool too_small() const { return notice_shown_; }
  // The part of the screen the last frame showed.
  const TerminalView& view() const { return view_; }
  int terminal_cols() const { return term_cols_; }
  int terminal_rows() const { return term_rows_; }

 private:
  void MoveTo(int col, int row, std::string& out);
  void PutCell(std::uint8_t ch, std::uint8_t attr, bool mono, std::string& out);
  // Makes G0 the set a glyph needs, if it does not hold it already.
  void SelectSet(G0Set set, std::string& out);
  // The pen a full frame clears the screen with: the commonest pen of its blank
  // cells where the terminal erases with the background, else the default.
  Pen ClearPen(const Frame& frame) const;
  // After the cell just drawn at column c: repeats it over the equal cells before
  // column end that follow and need drawing (all in a full frame, old null; else
  // those that differ from old) where that is shorter; returns the cells taken.
  // Only with rep.
  int Repeat(const std::uint8_t* row, const std::uint8_t* old, int c, int end, bool mono,
             std::string& out);

  static constexpr int kColumnsShown = 80;

  TerminalCaps caps_;
  TerminalCharset charset_;
  GlyphTable glyphs_;
  int term_cols_ = 80, term_rows_ = 25;
  int origin_col_ = 0, origin_row_ = 0;
  TerminalView view_{};
  // What the terminal shows, as far as we know.
  std::vector<std::uint8_t> shown_;  // cells of the last frame drawn; empty: none
  int shown_rows_ = 0;
  bool shown_mono_ = false;
  bool notice_shown_ = false;
  std::string program_name_ = "The program";
  bool pos_known_ = false;
  int pos_col_ = 0, pos_row_ = 0;  // terminal cursor, terminal coordinates
  bool pen_known_ = false;
  Pen pen_{};
  // Whether the terminal is in its line drawing set (G0 as it, or shifted to G1),
  // tracked like the pen; never switched for UTF-8.
  bool g0_known_ = false;
  G0Set g0_ = G0Set::Ascii;
  bool cursor_visible_known_ = false;
  bool cursor_visible_ = false;
  int cursor_style_ = 0;  // DECSCUSR value sent, 0: none yet
};

}  // namespace rezor::pc
