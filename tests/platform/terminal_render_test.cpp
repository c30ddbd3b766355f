// The renderer: attributes to SGR, cursor shapes, and the differ, checked through a
// model terminal that also catches any byte that should not have been sent.
#include "platform/terminal_render.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/cp437.h"
#include "tests/platform/terminal_model.h"

namespace {

using testing_support::ModelPen;
using testing_support::TerminalModel;

std::string Change(std::uint8_t attr, bool mono, pc::ColorDepth depth = pc::ColorDepth::Ansi16) {
  std::string s;
  pc::AppendPenChange(s, pc::Pen{}, false, pc::PenFor(attr, mono), depth);
  return s;
}

TEST(TerminalRender, ColourOrderPcToAnsi) {
  // PC: 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 grey.
  // ANSI: 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(pc::AnsiColor(c), ansi[c]) << c;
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
  EXPECT_EQ(Change(0x06, false, pc::ColorDepth::TrueColor),
            "\x1b[0;38;2;170;85;0;48;2;0;0;0m");  // brown is AA5500, not dark yellow
  EXPECT_EQ(Change(0x7F, false, pc::ColorDepth::TrueColor),
            "\x1b[0;38;2;255;255;255;48;2;170;170;170m");
  EXPECT_EQ(Change(0x19, false, pc::ColorDepth::TrueColor),
            "\x1b[0;38;2;85;85;255;48;2;0;0;170m");
  EXPECT_EQ(pc::VgaRgb(8), 0x555555u);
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
  for (std::uint8_t attr : {0x00, 0x08, 0x80, 0x88}) EXPECT_TRUE(pc::PenFor(attr, true).invisible);
  EXPECT_FALSE(pc::PenFor(0x00, false).invisible);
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
    pc::AppendPenChange(s, pc::PenFor(c.from, c.mono), true, pc::PenFor(c.to, c.mono),
                        pc::ColorDepth::Ansi16);
    EXPECT_EQ(s, c.sgr) << std::hex << int(c.from) << "->" << int(c.to);
  }
}

TEST(TerminalRender, CursorShapes) {
  const std::pair<std::uint16_t, pc::CursorStyle> cases[] = {
      {0x0607, pc::CursorStyle::Underline},  // colour normal cursor
      {0x0B0C, pc::CursorStyle::Underline},  // monochrome normal cursor
      {0x0507, pc::CursorStyle::Underline},
      {0x0007, pc::CursorStyle::Block},      // full-height insert cursor
      {0x0307, pc::CursorStyle::Block},      // half-height insert cursor
      {0x000D, pc::CursorStyle::Block},
      {0x0706, pc::CursorStyle::Block},      // start after end: split cursor
      {0x2607, pc::CursorStyle::Hidden},     // start line bit 5
      {0x2000, pc::CursorStyle::Hidden},
      {0x3F00, pc::CursorStyle::Hidden},
  };
  for (const auto& [shape, style] : cases) EXPECT_EQ(pc::CursorStyleFor(shape), style) << std::hex << shape;
  EXPECT_EQ(pc::DecscusrFor(pc::CursorStyle::Underline), 3);
  EXPECT_EQ(pc::DecscusrFor(pc::CursorStyle::Block), 1);
}

// A screen the tests draw on, and the renderer/model pair that shows it.
struct Screen {
  std::vector<std::uint8_t> cells;
  pc::Frame frame;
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

class Shown {
 public:
  Shown(int cols, int rows, pc::ColorDepth depth = pc::ColorDepth::Ansi16)
      : renderer(depth), model(cols, rows), depth_(depth) {
    renderer.SetTerminalSize(cols, rows);
  }
  std::string Show(const pc::Frame& f) {
    std::string out;
    renderer.Render(f, out);
    model.Feed(out);
    return out;
  }
  ModelPen Expected(std::uint8_t attr, bool mono) const {
    return testing_support::ExpectedPen(attr, mono, depth_ == pc::ColorDepth::TrueColor);
  }
  // The model shows exactly the frame, at the renderer's origin.
  void ExpectShows(const pc::Frame& f) {
    ASSERT_TRUE(model.faults().empty()) << model.faults().front();
    for (int r = 0; r < f.rows; ++r) {
      for (int c = 0; c < 80; ++c) {
        std::uint8_t ch = f.cells[(r * 80 + c) * 2], attr = f.cells[(r * 80 + c) * 2 + 1];
        const auto& cell = model.At(renderer.origin_col() + c, renderer.origin_row() + r);
        bool invisible = testing_support::ShowsNothing(attr, f.monochrome);
        ASSERT_EQ(cell.glyph, invisible ? " " : pc::Cp437Utf8(ch)) << "cell " << c << "," << r;
        ASSERT_EQ(cell.pen, Expected(attr, f.monochrome)) << "cell " << c << "," << r;
      }
    }
    pc::CursorStyle style = pc::CursorStyleFor(f.cursor_shape);
    ASSERT_EQ(model.cursor_visible(), style != pc::CursorStyle::Hidden);
    if (style != pc::CursorStyle::Hidden) {
      EXPECT_EQ(model.col(), renderer.origin_col() + f.cursor_col);
      EXPECT_EQ(model.row(), renderer.origin_row() + f.cursor_row);
      EXPECT_EQ(model.cursor_style(), pc::DecscusrFor(style));
    }
  }
  pc::TerminalRenderer renderer;
  TerminalModel model;

 private:
  pc::ColorDepth depth_;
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

TEST(TerminalRender, SmallTerminalShowsANoticeUntilResized) {
  Screen s;
  s.Set(0, 0, 'A', 0x07);
  pc::TerminalRenderer r;
  r.SetTerminalSize(60, 20);
  std::string out;
  r.Render(s.frame, out);
  EXPECT_NE(out.find("QUINTARO needs an 80x25 terminal; this one is 60x20."), std::string::npos);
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
  EXPECT_EQ(pc::SmallTerminalNotice(20, 10, 25), "QUINTARO needs an 80");  // cut to the width
  EXPECT_EQ(pc::SmallTerminalHint(60), "Keys are ignored; Ctrl-\\ ends the program.");
  EXPECT_EQ(pc::SmallTerminalHint(20), "Keys are ignored; Ct");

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
    pc::ColorDepth depth;
  };
  const Setup setups[] = {{80, 25, false, pc::ColorDepth::Ansi16},
                          {81, 26, false, pc::ColorDepth::Ansi16},
                          {120, 40, false, pc::ColorDepth::TrueColor},
                          {80, 25, true, pc::ColorDepth::Ansi16}};
  std::mt19937 rng(12345);
  for (const Setup& setup : setups) {
    SCOPED_TRACE(testing::Message() << setup.cols << "x" << setup.rows << (setup.mono ? " mono" : ""));
    Screen s;
    s.frame.monochrome = setup.mono;
    Shown shown(setup.cols, setup.rows, setup.depth);
    const std::uint8_t attrs[] = {0x07, 0x70, 0x1F, 0x1E, 0x0F, 0x01, 0x00, 0x87, 0x4F, 0x09};
    for (int step = 0; step < 300; ++step) {
      int changes = static_cast<int>(rng() % 40);
      for (int k = 0; k < changes; ++k) {
        int col = static_cast<int>(rng() % 80), row = static_cast<int>(rng() % 25);
        int run = 1 + static_cast<int>(rng() % 6);
        std::uint8_t attr = attrs[rng() % std::size(attrs)];
        for (int i = 0; i < run && col + i < 80; ++i)
          s.Set(col + i, row, static_cast<std::uint8_t>(rng() % 256), attr);
      }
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

}  // namespace
