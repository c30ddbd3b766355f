// The renderer: attributes to SGR, cursor shapes, and the differ, checked through a
// model terminal that also catches any byte that should not have been sent.
#include "rezor/platform/hosts/terminal_render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rezor/platform/pc/cp437.h"
#include "tests/platform/terminal_model.h"

namespace {

using testing_support::ModelEncoding;
using testing_support::ModelPen;
using testing_support::ModelUtf8;
using testing_support::TerminalModel;

std::string Change(std::uint8_t attr, bool mono, rezor::pc::ColorDepth depth = rezor::pc::ColorDepth::Ansi16) {
  std::string s;
  rezor::pc::AppendPenChange(s, rezor::pc::Pen{}, false, rezor::pc::PenFor(attr, mono), depth);
  return s;
}

TEST(TerminalRender, ColourOrderPcToAnsi) {
  // PC: 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 grey.
  // ANSI: 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(rezor::pc::AnsiColor(c), ansi[c]) << c;
}

TEST(TerminalRender, ColourAttributesToSgr) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x1E, "\x1b[0;93;44m"},    // yellow on blue: foreground 8-15 bright
      {0x4F, "\x1b[0;97;41m"},    // white on red
      {0x30, "\x1b[0;30;46m"},    // black on cyan
      {0x62, "\x1b[0;32;43m"},    // green on brown
      {0x81, "\x1b[0;5;34;40m"},  // bit 7 blinks
      {0xF4, "\x1b[0;5;31;47m"},  // red on grey, blinking: background stays 0-7
      {0x08, "\x1b[0;90;40m"},    // dark grey
  };
  for (const auto& [attr, sgr] : cases) EXPECT_EQ(Change(attr, false), sgr) << std::hex << int(attr);
}

TEST(TerminalRender, TrueColourUsesTheVgaPalette) {
  EXPECT_EQ(Change(0x06, false, rezor::pc::ColorDepth::TrueColor),
            "\x1b[0;38;2;170;85;0;48;2;0;0;0m");  // brown is AA5500, not dark yellow
  EXPECT_EQ(Change(0x7F, false, rezor::pc::ColorDepth::TrueColor),
            "\x1b[0;38;2;255;255;255;48;2;170;170;170m");
  EXPECT_EQ(Change(0x19, false, rezor::pc::ColorDepth::TrueColor),
            "\x1b[0;38;2;85;85;255;48;2;0;0;170m");
  EXPECT_EQ(rezor::pc::VgaRgb(8), 0x555555u);
}

TEST(TerminalRender, MonochromeAttributes) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0x07, "\x1b[0m"},        // normal
      {0x0F, "\x1b[0;1m"},      // intense
      {0x01, "\x1b[0;4m"},      // underline
      {0x09, "\x1b[0;1;4m"},    // intense underline
      {0x70, "\x1b[0;7m"},      // reverse
      {0x78, "\x1b[0;7m"},      // reverse: intensity does not show on it
      {0xF0, "\x1b[0;5;7m"},    // blinking reverse
      {0x87, "\x1b[0;5m"},      // blinking normal
      {0x17, "\x1b[0m"},        // other backgrounds show as normal
      {0x71, "\x1b[0m"},        // underline only on a black background
  };
  for (const auto& [attr, sgr] : cases) EXPECT_EQ(Change(attr, true), sgr) << std::hex << int(attr);
  for (std::uint8_t attr : {0x00, 0x08, 0x80, 0x88}) EXPECT_TRUE(rezor::pc::PenFor(attr, true).invisible);
  EXPECT_FALSE(rezor::pc::PenFor(0x00, false).invisible);
}

TEST(TerminalRender, PenChangesSendOnlyTheDifference) {
  struct Case {
    std::uint8_t from, to;
    bool mono;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, 0x07, false, ""},        {0x07, 0x0F, false, "\x1b[97m"},
      {0x07, 0x17, false, "\x1b[44m"}, {0x87, 0x07, false, "\x1b[25m"},
      {0x1E, 0x70, false, "\x1b[30;47m"}, {0x0F, 0x07, true, "\x1b[22m"},
      {0x01, 0x70, true, "\x1b[24;7m"}, {0x70, 0x07, true, "\x1b[27m"},
  };
  for (const Case& c : cases) {
    std::string s;
    rezor::pc::AppendPenChange(s, rezor::pc::PenFor(c.from, c.mono), true, rezor::pc::PenFor(c.to, c.mono),
                        rezor::pc::ColorDepth::Ansi16);
    EXPECT_EQ(s, c.sgr) << std::hex << int(c.from) << "->" << int(c.to);
  }
}

TEST(TerminalRender, CursorShapes) {
  const std::pair<std::uint16_t, rezor::pc::CursorStyle> cases[] = {
      {0x0607, rezor::pc::CursorStyle::Underline},  // colour normal cursor
      {0x0B0C, rezor::pc::CursorStyle::Underline},  // monochrome normal cursor
      {0x0507, rezor::pc::CursorStyle::Underline},
      {0x0007, rezor::pc::CursorStyle::Block},      // full-height insert cursor
      {0x0307, rezor::pc::CursorStyle::Block},      // half-height insert cursor
      {0x000D, rezor::pc::CursorStyle::Block},
      {0x0706, rezor::pc::CursorStyle::Block},      // start after end: split cursor
      {0x2607, rezor::pc::CursorStyle::Hidden},     // start line bit 5
      {0x2000, rezor::pc::CursorStyle::Hidden},
      {0x3F00, rezor::pc::CursorStyle::Hidden},
  };
  for (const auto& [shape, style] : cases) EXPECT_EQ(rezor::pc::CursorStyleFor(shape), style) << std::hex << shape;
  EXPECT_EQ(rezor::pc::DecscusrFor(rezor::pc::CursorStyle::Underline), 3);
  EXPECT_EQ(rezor::pc::DecscusrFor(rezor::pc::CursorStyle::Block), 1);
}

// A screen the tests draw on, and the renderer/model pair that shows it.
struct Screen {
  std::vector<std::uint8_t> cells;
  rezor::pc::Frame frame;
  explicit Screen(int rows = 25) : cells(static_cast<std::size_t>(80 * rows * 2)) {
    for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = 0x07;
    frame.cells = cells.data();
    frame.rows = rows;
  }
  void Set(int col, int row, std::uint8_t ch, std::uint8_t attr) {
    cells[static_cast<std::size_t>((row * 80 + col) * 2)] = ch;
    cells[static_cast<std::size_t>((row * 80 + col) * 2 + 1)] = attr;
  }
};

ModelEncoding EncodingOf(rezor::pc::TerminalCharset cs) {
  switch (cs) {
    case rezor::pc::TerminalCharset::Utf8: return ModelEncoding::Utf8;
    case rezor::pc::TerminalCharset::Ascii: return ModelEncoding::Ascii;
    default: return ModelEncoding::Latin1;  // Latin-9 differs only where nothing is sent
  }
}

class Shown {
 public:
  Shown(int cols, int rows, rezor::pc::ColorDepth depth = rezor::pc::ColorDepth::Ansi16,
        rezor::pc::TerminalCharset charset = rezor::pc::TerminalCharset::Utf8)
      : renderer(depth, charset), model(cols, rows, EncodingOf(charset)), depth_(depth), charset_(charset) {
    renderer.SetTerminalSize(cols, rows);
  }
  // On a terminal of the profile (its colours must be the built-in ones).
  Shown(int cols, int rows, const rezor::pc::TerminalCaps& caps, rezor::pc::TerminalCharset charset)
      : renderer(caps, charset), model(cols, rows, EncodingOf(charset)),
        depth_(caps.truecolor ? rezor::pc::ColorDepth::TrueColor : rezor::pc::ColorDepth::Ansi16), charset_(charset) {
    renderer.SetTerminalSize(cols, rows);
    if (caps.rep) model.AllowRepeat();
  }
  // What the terminal shows for a code: its UTF-8 glyph, or the narrow byte read
  // in the G0 set it names (so a byte sent in the wrong set shows wrong).
  std::string GlyphOf(std::uint8_t ch) const {
    if (charset_ == rezor::pc::TerminalCharset::Utf8) return std::string(rezor::pc::Cp437Utf8(ch));
    rezor::pc::NarrowGlyph g = rezor::pc::Cp437Narrow(ch, charset_);
    if (g.set == rezor::pc::G0Set::LineDrawing) return ModelUtf8(testing_support::kDecGraphics[g.byte - 0x5F]);
    return ModelUtf8(g.byte);
  }
  std::string Show(const rezor::pc::Frame& f) {
    std::string out;
    renderer.Render(f, out);
    model.Feed(out);
    return out;
  }
  ModelPen Expected(std::uint8_t attr, bool mono) const {
    return testing_support::ExpectedPen(attr, mono, depth_ == rezor::pc::ColorDepth::TrueColor);
  }
  // The model shows exactly the frame (the part in view), at the renderer's origin.
  void ExpectShows(const rezor::pc::Frame& f) {
    ASSERT_TRUE(model.faults().empty()) << model.faults().front();
    const rezor::pc::TerminalView& view = renderer.view();
    ASSERT_TRUE(view.shown);
    for (int r = 0; r < f.rows; ++r) {
      for (int c = 0; c < 80; ++c) {
        if (!view.Holds(c, r)) continue;
        std::uint8_t ch = f.cells[(r * 80 + c) * 2], attr = f.cells[(r * 80 + c) * 2 + 1];
        const auto& cell = model.At(renderer.origin_col() + c, renderer.origin_row() + r);
        bool invisible = testing_support::ShowsNothing(attr, f.monochrome);
        ASSERT_EQ(cell.glyph, invisible ? " " : GlyphOf(ch)) << "cell " << c << "," << r;
        ASSERT_EQ(cell.pen, Expected(attr, f.monochrome)) << "cell " << c << "," << r;
      }
    }
    rezor::pc::CursorStyle style = rezor::pc::CursorStyleFor(f.cursor_shape);
    if (!view.Holds(f.cursor_col, f.cursor_row)) style = rezor::pc::CursorStyle::Hidden;
    ASSERT_EQ(model.cursor_visible(), style != rezor::pc::CursorStyle::Hidden);
    if (style != rezor::pc::CursorStyle::Hidden) {
      EXPECT_EQ(model.col(), renderer.origin_col() + f.cursor_col);
      EXPECT_EQ(model.row(), renderer.origin_row() + f.cursor_row);
      EXPECT_EQ(model.cursor_style(), rezor::pc::DecscusrFor(style));
    }
  }
  rezor::pc::TerminalRenderer renderer;
  TerminalModel model;

 private:
  rezor::pc::ColorDepth depth_;
  rezor::pc::TerminalCharset charset_;
};

// Every code 00h-FFh on screen, in many attributes: the model sees only glyphs,
// never a raw control byte (a table file cannot inject escape sequences).
TEST(TerminalRender, NoCellByteReachesTheTerminalRaw) {
  for (bool mono : {false, true}) {
    Screen s;
    s.frame.monochrome = mono;
    for (int i = 0; i < 80 * 25; ++i) s.Set(i % 80, i / 80, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7));
    Shown shown(80, 25);
    std::string out = shown.Show(s.frame);
    shown.ExpectShows(s.frame);
    // Besides the renderer's own sequences, no byte below 20h except ESC, CR, BS.
    for (unsigned char b : out) EXPECT_TRUE(b >= 0x20 || b == 0x1B || b == '\r' || b == '\b') << int(b);
  }
}

TEST(TerminalRender, UnchangedFrameSendsNothing) {
  Screen s;
  s.Set(5, 5, 'X', 0x1F);
  Shown shown(80, 25);
  EXPECT_FALSE(shown.Show(s.frame).empty());
  EXPECT_EQ(shown.Show(s.frame), "");
}

// The field editor writes the typed character where the cursor stands and moves
// the cursor one on: that costs the character alone.
TEST(TerminalRender, CharacterTypedAtTheCursorCostsOneByte) {
  Screen s;
  for (int c = 10; c < 40; ++c) s.Set(c, 12, ' ', 0x70);
  s.frame.cursor_col = 10;
  s.frame.cursor_row = 12;
  Shown shown(80, 25);
  shown.Show(s.frame);
  for (int c = 10; c < 20; ++c) {
    s.Set(c, 12, static_cast<std::uint8_t>('a' + c - 10), 0x70);
    s.frame.cursor_col = c + 1;
    std::string out = shown.Show(s.frame);
    // The first one may need the field's colour; from then on one byte each.
    if (c > 10) {
      EXPECT_EQ(out, std::string(1, static_cast<char>('a' + c - 10))) << c;
    }
  }
  shown.ExpectShows(s.frame);
}

TEST(TerminalRender, OneCellChangeElsewhereCostsMoveAttributeCharacterMoveBack) {
  Screen s;
  s.frame.cursor_col = 0;
  s.frame.cursor_row = 0;
  Shown shown(80, 25);
  shown.Show(s.frame);
  s.Set(40, 12, 'Q', 0x4E);
  std::string out = shown.Show(s.frame);
  EXPECT_EQ(out, "\x1b[13;41H\x1b[93;41mQ\x1b[H");
  shown.ExpectShows(s.frame);
}

TEST(TerminalRender, CentredInALargerTerminal) {
  Screen s;
  s.Set(0, 0, 0xC9, 0x1F);
  s.Set(79, 24, 0xBC, 0x1F);
  s.frame.cursor_col = 3;
  s.frame.cursor_row = 4;
  Shown shown(100, 31);
  shown.Show(s.frame);
  EXPECT_EQ(shown.renderer.origin_col(), 10);
  EXPECT_EQ(shown.renderer.origin_row(), 3);
  shown.ExpectShows(s.frame);
  EXPECT_EQ(shown.model.At(9, 3).glyph, " ");
  EXPECT_EQ(shown.model.At(9, 3).pen, ModelPen{});  // outside: the terminal's own colours
}

// A terminal smaller than the screen shows the view's part of it, and keeps
// showing it right while the frames change and the view moves (a Follow view goes
// down when the cursor reaches row 25, another box opens).
TEST(TerminalRender, SmallerTerminalsShowTheView) {
  struct Case {
    const char* what;
    int cols, rows;
    rezor::pc::ShortTerminalRow rule;
    rezor::pc::ScreenRect box;
    int first_col, first_row;  // of the first frame's view
  };
  const Case cases[] = {
      {"80x24, row 1 spared", 80, 24, rezor::pc::ShortTerminalRow::First, {}, 0, 1},
      {"80x24, follow", 80, 24, rezor::pc::ShortTerminalRow::Follow, {}, 0, 0},
      {"around a box", 30, 10, rezor::pc::ShortTerminalRow::First, {25, 8, 50, 14}, 23, 7},
      {"wide and short", 90, 12, rezor::pc::ShortTerminalRow::Follow, {25, 8, 50, 14}, 0, 6},
  };
  for (const Case& c : cases) {
    Screen s;
    for (int i = 0; i < 80 * 25; ++i) s.Set(i % 80, i / 80, static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 127 + 1));
    s.frame.hints.short_row = c.rule;
    s.frame.hints.active_box = c.box;
    s.frame.cursor_shape = 0x2020;
    Shown shown(c.cols, c.rows);
    shown.Show(s.frame);
    EXPECT_EQ(shown.renderer.view().first_col, c.first_col) << c.what;
    EXPECT_EQ(shown.renderer.view().first_row, c.first_row) << c.what;
    shown.ExpectShows(s.frame);
    std::mt19937 rng(7);
    for (int step = 0; step < 60; ++step) {
      for (int k = 0; k < 12; ++k)
        s.Set(static_cast<int>(rng() % 80), static_cast<int>(rng() % 25),
              static_cast<std::uint8_t>('a' + rng() % 26), static_cast<std::uint8_t>(rng() % 127 + 1));
      s.frame.cursor_shape = step % 3 == 0 ? 0x2020 : 0x0607;
      s.frame.cursor_col = static_cast<int>(rng() % 80);
      s.frame.cursor_row = step % 10 < 5 ? 24 : static_cast<int>(rng() % 25);
      if (step == 20) s.frame.hints.active_box = {2, 1, 27, 7};  // another box opens
      if (step == 40) s.frame.hints.active_box = c.box;
      shown.Show(s.frame);
      shown.ExpectShows(s.frame);
      if (::testing::Test::HasFatalFailure()) {
        ADD_FAILURE() << c.what << " step " << step;
        break;
      }
    }
  }
}

// A box that opens where the view need not move costs its cells only: the view
// is not drawn anew because the hints changed.
TEST(TerminalRender, AnOpenedBoxThatMovesNoViewRedrawsNothingElse) {
  const struct {
    int cols, rows;
  } sizes[] = {{80, 25}, {100, 30}, {80, 24}};
  for (const auto& size : sizes) {
    Screen s;
    s.frame.cursor_shape = 0x2020;
    s.frame.hints.short_row = rezor::pc::ShortTerminalRow::First;
    Shown shown(size.cols, size.rows);
    shown.Show(s.frame);
    s.frame.hints.active_box = {23, 16, 58, 23};  // the exit question, rows 17-24
    EXPECT_EQ(shown.Show(s.frame), "") << size.cols << "x" << size.rows;
    s.Set(30, 18, 'Q', 0x07);
    EXPECT_EQ(shown.Show(s.frame).find("\x1b[2J"), std::string::npos) << size.cols << "x" << size.rows;
    shown.ExpectShows(s.frame);
  }
}

// With the PC cursor hidden, the terminal's cursor rests on the focus point (the
// selected button) after each frame, not where the last write ended; a visible
// PC cursor wins; a focus point outside the view is not looked for.
TEST(TerminalRender, HiddenCursorRestsOnTheFocusPoint) {
  struct Case {
    const char* what;
    int cols, rows;
    std::uint16_t shape;
    int focus_col, focus_row;
    int want_col, want_row;  // terminal cell; -1: wherever the last write left it
  };
  const Case cases[] = {
      {"hidden, focus in view", 80, 25, 0x2020, 34, 12, 34, 12},
      {"hidden, centred screen", 100, 31, 0x2020, 34, 12, 44, 15},
      {"hidden, view of rows 2-25", 80, 24, 0x2020, 34, 12, 34, 11},
      {"visible cursor wins", 80, 25, 0x0607, 34, 12, 5, 3},
      {"no focus point", 80, 25, 0x2020, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    Screen s;
    s.frame.cursor_col = 5;
    s.frame.cursor_row = 3;
    s.frame.cursor_shape = c.shape;
    s.frame.hints.short_row = rezor::pc::ShortTerminalRow::First;
    s.frame.hints.focus_col = c.focus_col;
    s.frame.hints.focus_row = c.focus_row;
    Shown shown(c.cols, c.rows);
    shown.Show(s.frame);
    s.Set(70, 20, 'X', 0x1F);  // a write elsewhere
    shown.Show(s.frame);
    shown.ExpectShows(s.frame);
    if (c.want_col < 0) {
      EXPECT_EQ(shown.model.col(), 71) << c.what;  // just after the X
      continue;
    }
    EXPECT_EQ(shown.model.col(), c.want_col) << c.what;
    EXPECT_EQ(shown.model.row(), c.want_row) << c.what;
  }
}

TEST(TerminalRender, SmallTerminalShowsANoticeUntilResized) {
  Screen s;
  s.Set(0, 0, 'A', 0x07);
  rezor::pc::TerminalRenderer r;
  r.SetProgramName("QUINTARO");
  r.SetTerminalSize(60, 20);
  std::string out;
  r.Render(s.frame, out);
  EXPECT_NE(out.find("QUINTARO needs an 80x24 terminal; this one is 60x20."), std::string::npos);
  EXPECT_TRUE(r.too_small());
  // The notice's two lines, as the small terminal shows them, with nothing else.
  TerminalModel small(60, 20);
  small.Feed(out);
  EXPECT_TRUE(small.faults().empty()) << small.faults().front();
  EXPECT_EQ(small.At(0, 0).glyph + small.At(1, 0).glyph, "QU");
  EXPECT_EQ(small.At(0, 1).glyph + small.At(1, 1).glyph, "Ke");
  EXPECT_FALSE(small.cursor_visible());
  std::string again;
  s.Set(1, 0, 'B', 0x07);
  r.Render(s.frame, again);
  EXPECT_EQ(again, "");  // the program goes on; nothing more is drawn
  EXPECT_EQ(rezor::pc::SmallTerminalNotice("QUINTARO", 20, 10, 80, 24), "QUINTARO needs an 80");  // cut to the width
  EXPECT_EQ(rezor::pc::SmallTerminalHint(60), "Keys are ignored; Ctrl-\\ ends the program.");
  EXPECT_EQ(rezor::pc::SmallTerminalHint(20), "Keys are ignored; Ct");

  r.SetTerminalSize(80, 25);
  TerminalModel model(80, 25);
  std::string full;
  r.Render(s.frame, full);
  model.Feed(full);
  EXPECT_FALSE(r.too_small());
  EXPECT_EQ(model.At(0, 0).glyph, "A");
  EXPECT_EQ(model.At(1, 0).glyph, "B");
}

TEST(TerminalRender, InvalidateRedrawsEverything) {
  Screen s;
  s.Set(3, 3, 'Z', 0x2A);
  Shown shown(80, 25);
  shown.Show(s.frame);
  shown.renderer.Invalidate();
  TerminalModel fresh(80, 25);
  std::string out;
  shown.renderer.Render(s.frame, out);
  fresh.Feed(out);
  EXPECT_EQ(fresh.At(3, 3).glyph, "Z");
  EXPECT_EQ(fresh.At(79, 24).pen.bg, 40);
}

// Random frames, each a few changes from the last: after every frame the model
// terminal shows exactly that frame (in exact 80x25, centred, mono, true colour).
TEST(TerminalRender, RandomFrameSequencesStayExact) {
  struct Setup {
    int cols, rows;
    bool mono;
    rezor::pc::ColorDepth depth;
    rezor::pc::TerminalCharset charset = rezor::pc::TerminalCharset::Utf8;
    bool bce_rep = false;  // a terminal with bce and rep (xterm-256color)
  };
  const Setup setups[] = {{80, 25, false, rezor::pc::ColorDepth::Ansi16, rezor::pc::TerminalCharset::Utf8, true},
                          {80, 25, true, rezor::pc::ColorDepth::Ansi16, rezor::pc::TerminalCharset::Utf8, true},
                          {80, 25, false, rezor::pc::ColorDepth::Ansi16, rezor::pc::TerminalCharset::Latin1, true},
                          {81, 26, false, rezor::pc::ColorDepth::TrueColor, rezor::pc::TerminalCharset::Utf8, true},
                          {80, 25, false, rezor::pc::ColorDepth::Ansi16},
                          {81, 26, false, rezor::pc::ColorDepth::Ansi16},
                          {120, 40, false, rezor::pc::ColorDepth::TrueColor},
                          {80, 25, true, rezor::pc::ColorDepth::Ansi16},
                          {80, 25, false, rezor::pc::ColorDepth::Ansi16, rezor::pc::TerminalCharset::Ascii},
                          {81, 26, false, rezor::pc::ColorDepth::Ansi16, rezor::pc::TerminalCharset::Latin1},
                          {80, 25, true, rezor::pc::ColorDepth::Ansi16, rezor::pc::TerminalCharset::Latin9}};
  std::mt19937 rng(12345);
  for (const Setup& setup : setups) {
    SCOPED_TRACE(testing::Message() << setup.cols << "x" << setup.rows << (setup.mono ? " mono" : "")
                                    << " charset " << int(setup.charset) << (setup.bce_rep ? " bce rep" : ""));
    Screen s;
    s.frame.monochrome = setup.mono;
    rezor::pc::TerminalCaps caps = rezor::pc::XtermCaps();
    caps.truecolor = setup.depth == rezor::pc::ColorDepth::TrueColor;
    caps.bce = caps.rep = setup.bce_rep;
    Shown shown(setup.cols, setup.rows, caps, setup.charset);
    const std::uint8_t attrs[] = {0x07, 0x70, 0x1F, 0x1E, 0x0F, 0x01, 0x00, 0x87, 0x4F, 0x09};
    for (int step = 0; step < 300; ++step) {
      int changes = static_cast<int>(rng() % 40);
      for (int k = 0; k < changes; ++k) {
        int col = static_cast<int>(rng() % 80), row = static_cast<int>(rng() % 25);
        // Runs of one character too (frame lines, blanks), which rep repeats.
        const bool same = rng() % 2 == 0;
        int run = 1 + static_cast<int>(rng() % (same ? 30 : 6));
        std::uint8_t attr = attrs[rng() % std::size(attrs)];
        const auto ch = static_cast<std::uint8_t>(rng() % 3 == 0 ? ' ' : rng() % 256);
        for (int i = 0; i < run && col + i < 80; ++i)
          s.Set(col + i, row, same ? ch : static_cast<std::uint8_t>(rng() % 256), attr);
      }
      // Now and then a full frame, as after a resize, which clears first.
      if (step % 60 == 59) shown.renderer.Invalidate();
      s.frame.cursor_col = static_cast<int>(rng() % 80);
      s.frame.cursor_row = static_cast<int>(rng() % 25);
      const std::uint16_t shapes[] = {0x0607, 0x0007, 0x2607};
      s.frame.cursor_shape = shapes[rng() % 3];
      shown.Show(s.frame);
      shown.ExpectShows(s.frame);
      if (HasFatalFailure()) return;
    }
  }
}

// --- terminals whose locale is not UTF-8 ---

// What a terminal of each charset shows for a code: frames through DEC line
// drawing (double lines as single ones), what Latin-1 has as itself, the rest as
// the nearest character.
TEST(TerminalRender, GlyphsOnTerminalsWithoutUtf8) {
  struct Case {
    std::uint8_t code;
    const char *latin1, *latin9, *ascii;
  };
  const Case cases[] = {
      {0xDA, "┌", "┌", "┌"}, {0xBF, "┐", "┐", "┐"}, {0xC0, "└", "└", "└"}, {0xD9, "┘", "┘", "┘"},
      {0xC4, "─", "─", "─"}, {0xB3, "│", "│", "│"}, {0xC3, "├", "├", "├"}, {0xB4, "┤", "┤", "┤"},
      {0xC2, "┬", "┬", "┬"}, {0xC1, "┴", "┴", "┴"}, {0xC5, "┼", "┼", "┼"},
      {0xC9, "┌", "┌", "┌"}, {0xBB, "┐", "┐", "┐"}, {0xC8, "└", "└", "└"}, {0xBC, "┘", "┘", "┘"},
      {0xCD, "─", "─", "─"}, {0xBA, "│", "│", "│"}, {0xCC, "├", "├", "├"}, {0xB9, "┤", "┤", "┤"},
      {0xCB, "┬", "┬", "┬"}, {0xCA, "┴", "┴", "┴"}, {0xCE, "┼", "┼", "┼"},
      {0xD5, "┌", "┌", "┌"}, {0xB7, "┐", "┐", "┐"}, {0xD3, "└", "└", "└"}, {0xBE, "┘", "┘", "┘"},
      {0xB5, "┤", "┤", "┤"}, {0xC6, "├", "├", "├"}, {0xD1, "┬", "┬", "┬"}, {0xCF, "┴", "┴", "┴"},
      {0xD7, "┼", "┼", "┼"}, {0xD8, "┼", "┼", "┼"},
      {0xB0, "▒", "▒", "▒"}, {0xB1, "▒", "▒", "▒"}, {0xB2, "#", "#", "#"}, {0xDB, "#", "#", "#"},
      {0xDC, "_", "_", "_"}, {0xDF, "\"", "\"", "\""}, {0xDD, "|", "|", "|"},
      {0x18, "^", "^", "^"}, {0x19, "v", "v", "v"}, {0x1A, ">", ">", ">"}, {0x1B, "<", "<", "<"},
      {0x10, ">", ">", ">"}, {0x11, "<", "<", "<"}, {0x1E, "^", "^", "^"}, {0x1F, "v", "v", "v"},
      {0x04, "◆", "◆", "◆"}, {0x07, "*", "*", "*"}, {0xFE, "#", "#", "#"},
      {0x00, " ", " ", " "}, {0xFF, " ", " ", " "}, {0x7F, "^", "^", "^"},
      {'A', "A", "A", "A"}, {'q', "q", "q", "q"}, {'_', "_", "_", "_"}, {'~', "~", "~", "~"},
      {0x84, "ä", "ä", "a"}, {0x94, "ö", "ö", "o"}, {0x81, "ü", "ü", "u"}, {0x8E, "Ä", "Ä", "A"},
      {0x99, "Ö", "Ö", "O"}, {0x9A, "Ü", "Ü", "U"}, {0xE1, "ß", "ß", "s"}, {0x82, "é", "é", "e"},
      {0x85, "à", "à", "a"}, {0x87, "ç", "ç", "c"}, {0xA4, "ñ", "ñ", "n"}, {0x80, "Ç", "Ç", "C"},
      {0x9C, "£", "£", "£"}, {0xF8, "°", "°", "°"}, {0xF1, "±", "±", "±"}, {0xFA, "·", "·", "·"},
      {0xF3, "≤", "≤", "≤"}, {0xF2, "≥", "≥", "≥"}, {0xE3, "π", "π", "π"},
      {0xAB, "½", "/", "/"}, {0xAC, "¼", "/", "/"}, {0xE6, "µ", "µ", "u"}, {0xFD, "²", "²", "2"},
      {0xAE, "«", "«", "<"}, {0xAF, "»", "»", ">"}, {0xA8, "¿", "¿", "?"}, {0xAD, "¡", "¡", "!"},
      {0xE0, "a", "a", "a"}, {0xF6, "÷", "÷", "/"}, {0x14, "¶", "¶", "P"}, {0x15, "§", "§", "S"},
  };
  for (rezor::pc::TerminalCharset cs :
       {rezor::pc::TerminalCharset::Latin1, rezor::pc::TerminalCharset::Latin9, rezor::pc::TerminalCharset::Ascii}) {
    SCOPED_TRACE(testing::Message() << "charset " << int(cs));
    Screen s;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      s.Set(static_cast<int>(i % 80), static_cast<int>(i / 80), cases[i].code, 0x1F);
    }
    Shown shown(80, 25, rezor::pc::ColorDepth::Ansi16, cs);
    shown.Show(s.frame);
    ASSERT_TRUE(shown.model.faults().empty()) << shown.model.faults().front();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      const char* want = cs == rezor::pc::TerminalCharset::Latin1   ? c.latin1
                         : cs == rezor::pc::TerminalCharset::Latin9 ? c.latin9
                                                             : c.ascii;
      EXPECT_EQ(shown.model.At(static_cast<int>(i % 80), static_cast<int>(i / 80)).glyph, want)
          << "code " << std::hex << int(c.code);
    }
  }
}

// Every code in many attributes on each charset: nothing but the renderer's own
// sequences below 20h, no C1 codes on Latin-1, seven bits on ASCII.
TEST(TerminalRender, NoCellByteReachesANarrowTerminalRaw) {
  for (rezor::pc::TerminalCharset cs :
       {rezor::pc::TerminalCharset::Latin1, rezor::pc::TerminalCharset::Latin9, rezor::pc::TerminalCharset::Ascii}) {
    for (bool mono : {false, true}) {
      SCOPED_TRACE(testing::Message() << "charset " << int(cs) << (mono ? " mono" : ""));
      Screen s;
      s.frame.monochrome = mono;
      for (int i = 0; i < 80 * 25; ++i)
        s.Set(i % 80, i / 80, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7));
      Shown shown(80, 25, rezor::pc::ColorDepth::Ansi16, cs);
      std::string out = shown.Show(s.frame);
      shown.ExpectShows(s.frame);  // the model faults on C1 codes and on bytes beyond ASCII
      for (unsigned char b : out) EXPECT_TRUE(b >= 0x20 || b == 0x1B || b == '\r' || b == '\b') << int(b);
      EXPECT_GT(shown.model.designations(), 0);
    }
  }
}

// The G0 set is tracked like the pen: switched only where a glyph needs the other
// set (spaces and capitals read the same in both), and a short run of unchanged
// cells is rewritten only when it reads right in the set the terminal holds.
TEST(TerminalRender, LineDrawingSwitchesOnlyWhereNeeded) {
  Screen s;
  s.frame.cursor_shape = 0x2000;  // hidden: no cursor moves after the cells
  Shown shown(80, 25, rezor::pc::ColorDepth::Ansi16, rezor::pc::TerminalCharset::Ascii);
  shown.Show(s.frame);
  const std::uint8_t row[] = {0xC9, 0xCD, 0xCD, 0xBB, ' ', 'A', 'b', 0xBA};
  for (int i = 0; i < 8; ++i) s.Set(10 + i, 5, row[i], 0x07);
  EXPECT_EQ(shown.Show(s.frame), "\x1b[6;11H\x1b(0lqqk A\x1b(Bb\x1b(0x");
  s.Set(16, 5, 'c', 0x07);
  EXPECT_EQ(shown.Show(s.frame), "\b\b\x1b(Bc");
  s.Set(10, 5, 0xCC, 0x07);
  EXPECT_EQ(shown.Show(s.frame), "\x1b[7D\x1b(0t");
  // Cells 12 and 14 change; 13 is an unchanged line in the set held: rewritten.
  s.Set(12, 5, 0xCE, 0x07);
  s.Set(14, 5, 0xCE, 0x07);
  EXPECT_EQ(shown.Show(s.frame), "qnkn");
  // Here the unchanged cell between is a letter, which the line drawing set would
  // show as a line: the cursor steps over it instead.
  const std::uint8_t row2[] = {0xCD, 'a', 0xCD};
  for (int i = 0; i < 3; ++i) s.Set(10 + i, 7, row2[i], 0x07);
  EXPECT_EQ(shown.Show(s.frame), "\x1b[8;11Hq\x1b(Ba\x1b(0q");
  s.Set(10, 7, 0xCE, 0x07);
  s.Set(12, 7, 0xCE, 0x07);
  EXPECT_EQ(shown.Show(s.frame), "\b\b\bn\x1b[Cn");
  shown.ExpectShows(s.frame);
  EXPECT_TRUE(shown.model.line_drawing());
}

// The same frames on a UTF-8 terminal: UTF-8 glyphs and no charset switch.
TEST(TerminalRender, Utf8TerminalsGetNoCharsetSwitch) {
  Screen s;
  s.frame.cursor_shape = 0x2000;
  Shown shown(80, 25);
  shown.Show(s.frame);
  const std::uint8_t row[] = {0xC9, 0xCD, 0xCD, 0xBB, ' ', 'A', 'b', 0xBA};
  for (int i = 0; i < 8; ++i) s.Set(10 + i, 5, row[i], 0x07);
  EXPECT_EQ(shown.Show(s.frame), "\x1b[6;11H╔══╗ Ab║");
  shown.ExpectShows(s.frame);  // the UTF-8 model faults on any G0 designation
}

// A terminal too small for the screen gets its notice in ASCII even when the last
// frame left G0 in line drawing.
TEST(TerminalRender, SmallTerminalNoticeAfterLineDrawingIsText) {
  Screen s;
  for (int c = 0; c < 80; ++c) s.Set(c, 24, 0xCD, 0x1F);
  rezor::pc::TerminalRenderer r(rezor::pc::ColorDepth::Ansi16, rezor::pc::TerminalCharset::Ascii);
  r.SetTerminalSize(80, 25);
  TerminalModel model(80, 25, ModelEncoding::Ascii);
  std::string out;
  r.Render(s.frame, out);
  model.Feed(out);
  ASSERT_TRUE(model.line_drawing());
  r.SetTerminalSize(60, 20);
  out.clear();
  r.Render(s.frame, out);
  model.Feed(out);  // the terminal shrank; its G0 stays what it was
  ASSERT_TRUE(model.faults().empty()) << model.faults().front();
  // A program that gave no name is named so.
  const std::string notice = "The program needs an 80x24 terminal; this one is 60x20.";
  std::string shown;
  for (int c = 0; c < static_cast<int>(notice.size()); ++c) shown += model.At(c, 0).glyph;
  EXPECT_EQ(shown, notice);
  EXPECT_FALSE(model.line_drawing());
}

rezor::pc::TerminalCaps CapsOf(const char* term) {
  rezor::pc::TerminfoEntry entry;
  EXPECT_TRUE(rezor::pc::ReadTerminfo(term, entry)) << term << ": install ncurses-base and ncurses-term";
  return rezor::pc::CapsFromEntry(term, &entry, nullptr);
}

// Pen changes on terminals of other entries: their own colour parameters (rxvt's
// 38;5), bright as bold with 8 colours, attributes they lack left out, and
// attributes turned off through a reset where there are no off codes (vt100).
TEST(TerminalRender, PenChangesByEntry) {
  struct Case {
    const char* term;
    std::uint8_t from;  // 0xFF: the terminal's pen not known
    std::uint8_t to;
    bool mono;
    const char* bytes;
  };
  const Case cases[] = {
      {"xterm-256color", 0xFF, 0x1F, false, "\x1b[0;97;44m"},
      {"rxvt-unicode-256color", 0xFF, 0x1F, false, "\x1b[0;38;5;15;48;5;4m"},
      {"linux", 0xFF, 0x1E, false, "\x1b[0;1;33;44m"},
      {"linux", 0x1E, 0x16, false, "\x1b[22m"},
      {"linux", 0x16, 0x1E, false, "\x1b[1m"},
      {"putty", 0x4F, 0x2E, false, "\x1b[33;42m"},
      {"vt100", 0x0F, 0x07, true, "\x1b[0m"},
      {"vt100", 0x07, 0x70, true, "\x1b[7m"},
      {"vt100", 0x70, 0x01, true, "\x1b[0;4m"},
      {"vt220", 0x70, 0x01, true, "\x1b[4;27m"},
      {"xterm-mono", 0xFF, 0x87, true, "\x1b[0m"},  // no blink
      {"xterm-mono", 0xFF, 0x8F, true, "\x1b[0;1m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.term << " " << int(c.from) << " to " << int(c.to));
    const rezor::pc::TerminalCaps caps = CapsOf(c.term);
    std::string out;
    rezor::pc::AppendPenChange(out, rezor::pc::PenFor(c.from, c.mono), c.from != 0xFF, rezor::pc::PenFor(c.to, c.mono), caps);
    EXPECT_EQ(out, c.bytes);
  }
}

// Frames in each entry's own line drawing, and ASCII where an entry has none.
TEST(TerminalRender, KeptTextInTheEntrysLineDrawing) {
  rezor::pc::TerminalCaps none = rezor::pc::XtermCaps();
  none.enter_acs.clear();
  none.leave_acs.clear();
  struct Case {
    const char* what;
    rezor::pc::TerminalCaps caps;
    std::string cp437, bytes;
  };
  const Case cases[] = {
      {"linux: SO and SI", CapsOf("linux"), "\xC9\xCD\xBB 1.0", "\x0elqk 1\x0f.0"},
      {"vt220: G0", CapsOf("vt220"), "\xC0\xC4\xD9", "\x1b(0mqj\x1b(B"},
      {"rxvt: its arrows' letters leave line drawing", CapsOf("rxvt-unicode-256color"), "\xC4" "ABC",
       "\x1b(0q\x1b(BABC"},
      {"no line drawing: ASCII", none, "\xDA\xC4\xBF\xB3\xB0", "+-+|#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    rezor::pc::AppendCp437Text(out, c.cp437, rezor::pc::TerminalCharset::Ascii, c.caps);
    EXPECT_EQ(out, c.bytes);
  }
}

// The lines kept on the terminal after the end, in each charset: a UTF-8 terminal
// gets UTF-8, the others line drawing only where needed, and G0 left as ASCII.
TEST(TerminalRender, KeptTextInEachCharset) {
  struct Case {
    std::string cp437;
    rezor::pc::TerminalCharset charset;
    std::string bytes;
  };
  const Case cases[] = {
      {"Kept \xB3 two", rezor::pc::TerminalCharset::Utf8, "Kept \xE2\x94\x82 two"},
      {"Kept \xB3 two", rezor::pc::TerminalCharset::Ascii, "Kept \x1b(0x \x1b(Btwo"},  // a blank reads the same in both
      {"\xC9\xCD\xBB", rezor::pc::TerminalCharset::Latin1, "\x1b(0lqk\x1b(B"},
      // Punctuation and 0 after a frame glyph: the Linux console and tmux draw
      // arrows and a block for them in line drawing.
      {"\xC4" "1.00 -- +,", rezor::pc::TerminalCharset::Ascii, "\x1b(0q1\x1b(B.00 -- +,"},
      {"VER:  1.00", rezor::pc::TerminalCharset::Latin1, "VER:  1.00"},
      {"Gr\x81\xE1" "e", rezor::pc::TerminalCharset::Latin1, "Gr\xFC\xDF" "e"},
      {"Gr\x81\xE1" "e", rezor::pc::TerminalCharset::Ascii, "Gruse"},
      {"\xAB", rezor::pc::TerminalCharset::Latin9, "/"},
      {"plain", rezor::pc::TerminalCharset::Ascii, "plain"},
  };
  for (const Case& c : cases) {
    std::string out;
    rezor::pc::AppendCp437Text(out, c.cp437, c.charset);
    EXPECT_EQ(out, c.bytes) << c.cp437 << " charset " << int(c.charset);
  }
}

// The output for a UTF-8 locale on the built-in xterm profile stays byte for byte
// what it was: a fixed run of frames (every code, boxes, random edits, resizes, a
// small terminal, monochrome) has the length and FNV-1a hash the renderer produced
// since full frames clear with the profile's clear (which homes the cursor) and
// leave out the blanks the clear leaves (the notice says 80x24, what a screen
// without an open window needs).
TEST(TerminalRender, Utf8OutputUnchanged) {
  std::vector<std::uint8_t> cells(80 * 25 * 2);
  rezor::pc::Frame frame;
  frame.cells = cells.data();
  frame.rows = 25;
  frame.cursor_col = 5;
  frame.cursor_row = 5;
  frame.cursor_shape = 0x0607;
  auto set = [&cells](int c, int r, int ch, int attr) {
    cells[static_cast<std::size_t>((r * 80 + c) * 2)] = static_cast<std::uint8_t>(ch);
    cells[static_cast<std::size_t>((r * 80 + c) * 2 + 1)] = static_cast<std::uint8_t>(attr);
  };
  for (int i = 0; i < 80 * 25; ++i) set(i % 80, i / 80, i & 0xFF, (i * 7) & 0xFF);
  for (int r = 6; r <= 14; ++r)
    for (int c = 10; c <= 69; ++c) {
      bool er = r == 6 || r == 14, ec = c == 10 || c == 69;
      set(c, r, er && ec ? 0xC9 : er ? 0xCD : ec ? 0xBA : 'a' + (c % 26), 0x1F);
    }
  rezor::pc::TerminalRenderer r;
  r.SetProgramName("QUINTARO");  // the notice's bytes as they were pinned
  r.SetTerminalSize(80, 25);
  std::string out;
  r.Render(frame, out);
  std::mt19937 rng(2024);
  for (int step = 0; step < 400; ++step) {
    int changes = static_cast<int>(rng() % 30);
    for (int k = 0; k < changes; ++k) {
      int col = static_cast<int>(rng() % 80), row = static_cast<int>(rng() % 25);
      int run = 1 + static_cast<int>(rng() % 8);
      int attr = static_cast<int>(rng() % 256);
      for (int i = 0; i < run && col + i < 80; ++i) set(col + i, row, static_cast<int>(rng() % 256), attr);
    }
    frame.cursor_col = static_cast<int>(rng() % 80);
    frame.cursor_row = static_cast<int>(rng() % 25);
    const std::uint16_t shapes[] = {0x0607, 0x0007, 0x2607};
    frame.cursor_shape = shapes[rng() % 3];
    if (step == 100) r.SetTerminalSize(100, 30);
    if (step == 200) r.SetTerminalSize(60, 20);
    if (step == 201) r.SetTerminalSize(80, 25);
    if (step == 300) frame.monochrome = true;
    r.Render(frame, out);
  }
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char b : out) hash = (hash ^ b) * 0x100000001b3ull;
  EXPECT_EQ(out.size(), 173836u);
  EXPECT_EQ(hash, 0x90b9db764499963full);
  EXPECT_EQ(out.find("\x1b("), std::string::npos);
}

}  // namespace
