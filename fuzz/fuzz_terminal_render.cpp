// Screen memory to terminal bytes: frames of any cells, attributes, cursor
// positions and shapes, through the renderer's differ, on terminals of any size,
// read back by a model terminal that knows only the sequences the renderer may
// send. Screen memory holds whatever a table or the operator put there, so this
// is where a byte of theirs could become a control sequence.
//
// Input: flags (bit 0 monochrome, bit 1 true colour, bits 2-3 the terminal's
// charset: UTF-8, ISO 8859-1, ISO 8859-15, ASCII), terminal columns and rows
// (60 + n % 100, 20 + n % 40), then edits of four bytes:
//   b0 & 80: the frame is shown (cursor column b1 % 80, row b2 % rows, shape
//            chosen by b3); b0 & 40: the terminal is resized to 60 + b1 % 100,
//            20 + b2 % 40; otherwise the cell ((b0 & 7) x 256 + b1) % 2000
//            gets character b2 and attribute b3.
//
// Invariants: the model terminal sees no byte or sequence outside the renderer's
// set (no raw control byte, no escape other than CSI, no scrolling, no byte the
// charset does not have); when the terminal is large enough it shows exactly the
// frame: every glyph (on a narrow charset the glyph that code's stand-in shows
// there), every colour, the cursor where the PC cursor is and in its style.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "rezor/platform/hosts/terminal_render.h"
#include "rezor/platform/pc/cp437.h"
#include "tests/platform/terminal_model.h"

namespace {

constexpr int kRows = 25;
// Cursor shapes and the DECSCUSR the terminal must get for each (0: hidden):
// start line bit 5 hides it, up to three scan lines are the underline cursor (3),
// more (or a start after the end) the block (1).
struct Shape {
  std::uint16_t shape;
  int decscusr;
};
constexpr Shape kShapes[] = {{0x0607, 3}, {0x0007, 1}, {0x2607, 0}, {0x0C0D, 3},
                             {0x0B0C, 3}, {0x0407, 1}, {0x2000, 0}, {0x0000, 3}};

constexpr rezor::pc::TerminalCharset kCharsets[] = {rezor::pc::TerminalCharset::Utf8, rezor::pc::TerminalCharset::Latin1,
                                             rezor::pc::TerminalCharset::Latin9, rezor::pc::TerminalCharset::Ascii};

testing_support::ModelEncoding EncodingOf(rezor::pc::TerminalCharset charset) {
  switch (charset) {
    case rezor::pc::TerminalCharset::Utf8: return testing_support::ModelEncoding::Utf8;
    case rezor::pc::TerminalCharset::Ascii: return testing_support::ModelEncoding::Ascii;
    default: return testing_support::ModelEncoding::Latin1;  // 8859-15 differs only in which glyph
  }
}

// What a terminal of the charset shows for a code page byte: its stand-in's
// bytes, in the G0 set they need, read by a model terminal of one cell.
std::string GlyphShown(std::uint8_t code, rezor::pc::TerminalCharset charset) {
  if (charset == rezor::pc::TerminalCharset::Utf8) return std::string(rezor::pc::Cp437Utf8(code));
  const rezor::pc::NarrowGlyph g = rezor::pc::Cp437Narrow(code, charset);
  testing_support::TerminalModel cell(1, 1, EncodingOf(charset));
  std::string bytes = g.set == rezor::pc::G0Set::LineDrawing ? "\x1b(0" : "";
  cell.Feed(bytes + std::string(1, static_cast<char>(g.byte)));
  return cell.At(0, 0).glyph;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Bytes in(data, size);
  const std::uint8_t flags = in.Byte();
  const bool mono = flags & 1;
  const rezor::pc::ColorDepth depth = (flags & 2) ? rezor::pc::ColorDepth::TrueColor : rezor::pc::ColorDepth::Ansi16;
  int cols = 60 + in.Byte(20) % 100, rows = 20 + in.Byte(5) % 40;

  const rezor::pc::TerminalCharset charset = kCharsets[(flags >> 2) & 3];
  rezor::pc::TerminalRenderer renderer(depth, charset);
  renderer.SetTerminalSize(cols, rows);
  // The model terminal is made anew on a resize, as the renderer then draws all.
  auto model = std::make_unique<testing_support::TerminalModel>(cols, rows, EncodingOf(charset));
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(kRows) * 160);
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  rezor::pc::Frame frame;
  frame.cells = cells.data();
  frame.rows = kRows;
  frame.monochrome = mono;

  // A few frames per input: each check reads the whole screen.
  int frames_left = 16;
  while (in.left() >= 4 && frames_left > 0) {
    const std::uint8_t b0 = in.Byte(), b1 = in.Byte(), b2 = in.Byte(), b3 = in.Byte();
    if (b0 & 0x80) {
      --frames_left;
      frame.cursor_col = b1 % 80;
      frame.cursor_row = b2 % kRows;
      const Shape& shape = kShapes[b3 % std::size(kShapes)];
      frame.cursor_shape = shape.shape;
      std::string out;
      renderer.Render(frame, out);
      model->Feed(out);
      FUZZ_CHECK(model->faults().empty(), model->faults().empty() ? "" : model->faults().front());
      if (cols < 80 || rows < kRows) continue;  // the notice is shown instead
      for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 80; ++c) {
          const std::uint8_t ch = cells[static_cast<std::size_t>((r * 80 + c) * 2)];
          const std::uint8_t attr = cells[static_cast<std::size_t>((r * 80 + c) * 2 + 1)];
          const auto& cell = model->At(renderer.origin_col() + c, renderer.origin_row() + r);
          const bool invisible = testing_support::ShowsNothing(attr, mono);
          FUZZ_CHECK(cell.glyph == (invisible ? " " : GlyphShown(ch, charset)),
                     "cell " + std::to_string(c) + "," + std::to_string(r));
          FUZZ_CHECK(cell.pen == testing_support::ExpectedPen(attr, mono, depth == rezor::pc::ColorDepth::TrueColor),
                     "colours of cell " + std::to_string(c) + "," + std::to_string(r));
        }
      }
      FUZZ_CHECK(model->cursor_visible() == (shape.decscusr != 0));
      if (shape.decscusr != 0) {
        FUZZ_CHECK(model->col() == renderer.origin_col() + frame.cursor_col);
        FUZZ_CHECK(model->row() == renderer.origin_row() + frame.cursor_row);
        FUZZ_CHECK(model->cursor_style() == shape.decscusr);
      }
    } else if (b0 & 0x40) {
      const int new_cols = 60 + b1 % 100, new_rows = 20 + b2 % 40;
      if (new_cols == cols && new_rows == rows) continue;
      cols = new_cols;
      rows = new_rows;
      renderer.SetTerminalSize(cols, rows);
      model = std::make_unique<testing_support::TerminalModel>(cols, rows, EncodingOf(charset));
    } else {
      const std::size_t cell = static_cast<std::size_t>(((b0 & 7) << 8 | b1) % 2000);
      cells[cell * 2] = b2;
      cells[cell * 2 + 1] = b3;
    }
  }
  return 0;
}
