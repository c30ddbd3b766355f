// What a frame costs on the wire and in time: the full first frame, a one-cell
// change elsewhere against its minimum (move to the cell, the attribute, the
// character, move back to the PC cursor), a character typed at the cursor, and
// the time to present a frame through the differ.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rezor/platform/hosts/terminal_render.h"
#include "rezor/platform/pc/host.h"

namespace {

// A screen like the program's: a shaded backdrop, a title line, a framed box
// with text and an input field.
struct Screen {
  std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(80 * 25 * 2);
  rezor::pc::Frame frame;
  Screen(bool busy) {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) Set(c, r, busy ? 0xB0 : ' ', busy ? 0x17 : 0x07);
    if (busy) {
      for (int c = 0; c < 80; ++c) Set(c, 0, ' ', 0x70);
      const char title[] = " QUINTARO Setup  Version 1.00";
      for (int i = 0; title[i]; ++i) Set(i, 0, static_cast<std::uint8_t>(title[i]), 0x70);
      for (int r = 6; r <= 14; ++r) {
        for (int c = 10; c <= 69; ++c) {
          bool edge_r = r == 6 || r == 14, edge_c = c == 10 || c == 69;
          std::uint8_t ch = edge_r && edge_c ? 0xC9 : edge_r ? 0xCD : edge_c ? 0xBA : ' ';
          Set(c, r, ch, 0x1F);
        }
      }
      const char label[] = "Path to USERLOG.BBS:";
      for (int i = 0; label[i]; ++i) Set(12 + i, 9, static_cast<std::uint8_t>(label[i]), 0x1E);
      for (int i = 0; i < 45; ++i) Set(12 + i, 11, i < 8 ? "C:\\TBBS\\"[i] : ' ', 0x70);
    }
    frame.cells = cells.data();
    frame.cursor_col = 20;
    frame.cursor_row = 11;
  }
  void Set(int c, int r, std::uint8_t ch, std::uint8_t attr) {
    cells[static_cast<std::size_t>((r * 80 + c) * 2)] = ch;
    cells[static_cast<std::size_t>((r * 80 + c) * 2 + 1)] = attr;
  }
};

void BM_FullFirstFrame(benchmark::State& state) {
  Screen s(state.range(0) != 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    rezor::pc::TerminalRenderer r;
    r.SetTerminalSize(80, 25);
    std::string out;
    r.Render(s.frame, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullFirstFrame)->ArgName("busy")->Arg(0)->Arg(1);

// The busy first frame on a terminal whose locale is not UTF-8: frames in DEC line
// drawing, with the G0 switches they need. Arg: 1 Latin-1, 3 ASCII.
void BM_FullFirstFrameNarrow(benchmark::State& state) {
  Screen s(true);
  const auto charset = static_cast<rezor::pc::TerminalCharset>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    rezor::pc::TerminalRenderer r(rezor::pc::ColorDepth::Ansi16, charset);
    r.SetTerminalSize(80, 25);
    std::string out;
    r.Render(s.frame, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullFirstFrameNarrow)->ArgName("charset")->Arg(1)->Arg(3);

// One cell changes far from the cursor, in an attribute the terminal is not in.
void BM_OneCellElsewhere(benchmark::State& state) {
  Screen s(true);
  rezor::pc::TerminalRenderer r;
  r.SetTerminalSize(80, 25);
  std::string out;
  r.Render(s.frame, out);
  std::size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    s.Set(70, 20, flip ? 'X' : 'Y', 0x4E);
    out.clear();
    r.Render(s.frame, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // The minimum: CUP to row 21 column 71, the attribute's colours, the
  // character, CUP back to row 12 column 21.
  const std::size_t minimum = std::string("\x1b[21;71H").size() + std::string("\x1b[93;41m").size() + 1 +
                              std::string("\x1b[12;21H").size();
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["minimum"] = static_cast<double>(minimum);
  state.counters["ratio"] = static_cast<double>(bytes) / static_cast<double>(minimum);
}
BENCHMARK(BM_OneCellElsewhere);

// The field editor writes the typed character at the cursor and moves it on.
void BM_CharTypedAtCursor(benchmark::State& state) {
  Screen s(true);
  rezor::pc::TerminalRenderer r;
  r.SetTerminalSize(80, 25);
  std::string out;
  s.frame.cursor_col = 12;
  r.Render(s.frame, out);
  s.Set(12, 11, 'C', 0x70);
  s.frame.cursor_col = 13;
  out.clear();
  r.Render(s.frame, out);  // the first one may set the field's colour
  std::size_t bytes = 0;
  int col = 13, pass = 0;
  for (auto _ : state) {
    s.Set(col, 11, static_cast<std::uint8_t>('a' + (col + pass) % 26), 0x70);
    s.frame.cursor_col = col + 1;
    out.clear();
    r.Render(s.frame, out);
    bytes = out.size();
    if (++col >= 56) {
      state.PauseTiming();
      col = 13;
      ++pass;
      s.frame.cursor_col = col;
      out.clear();
      r.Render(s.frame, out);
      state.ResumeTiming();
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CharTypedAtCursor);

void BM_PresentUnchanged(benchmark::State& state) {
  Screen s(true);
  rezor::pc::TerminalRenderer r;
  r.SetTerminalSize(80, 25);
  std::string out;
  r.Render(s.frame, out);
  for (auto _ : state) {
    out.clear();
    r.Render(s.frame, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PresentUnchanged);

void BM_PresentFullRedraw(benchmark::State& state) {
  Screen s(true);
  rezor::pc::TerminalRenderer r(state.range(0) ? rezor::pc::ColorDepth::TrueColor : rezor::pc::ColorDepth::Ansi16);
  r.SetTerminalSize(120, 40);
  std::string out;
  for (auto _ : state) {
    r.Invalidate();
    out.clear();
    r.Render(s.frame, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PresentFullRedraw)->ArgName("truecolor")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
