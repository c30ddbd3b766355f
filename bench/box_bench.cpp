// quintaro-box beside `dialog --yesno` and `whiptail --yesno` (Debian `dialog` and
// `whiptail`; a side that is not installed is skipped, with a note), the same
// question "Continue?" with the buttons Yes and No, in one run:
//
// - start to first frame: from fork to the question and both buttons on the
//   terminal. Medians.
// - bytes per highlight move: what the terminal receives for one Right arrow that
//   moves the highlight between the buttons, over ten moves; and the bytes of the
//   first frame (everything up to the box drawn).
// - click to answer: from a left click on No to the program gone (whiptail has no
//   mouse: its figure is reported as n/a, the counter left out).
// - peak resident memory (VmHWM) with the box on the screen.
//
// Target: quintaro-box ahead of both on every figure; the *_ratio counters are
// quintaro-box's figure over the other's (below 1 is ahead).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <functional>
#include <string>
#include <vector>

#include "bench/pty_bench_support.h"
#include "tests/e2e/pty_session.h"

namespace {

using namespace pty_bench;

// The first cell (1-based, terminal) where text starts on the screen.
bool Find(const e2e::PtySession& s, const std::string& text, int& col, int& row) {
  for (int r = 0; r < s.rows(); ++r) {
    std::size_t at = s.Row(r).find(text);
    if (at == std::string::npos) continue;
    // Row() is UTF-8: count the cells before the match.
    const std::string before = s.Row(r).substr(0, at);
    int cells = 0;
    for (unsigned char ch : before) cells += (ch & 0xC0) != 0x80;
    col = cells + 1;
    row = r + 1;
    return true;
  }
  return false;
}

struct Contestant {
  std::string name;
  std::string program;  // empty: not installed
  std::vector<std::string> args;
  std::string yes, no;  // the buttons' texts as shown
  bool mouse = true;
  // The arrows as the terminal sends them in the keypad mode the program asks
  // for: ncurses and newt switch the cursor keys to application mode (SS3).
  bool ss3_arrows = false;
  std::map<std::string, std::string> env;

  e2e::SessionOptions Options() const {
    e2e::SessionOptions o;
    o.program = program;
    o.args = args;
    o.env = env;
    return o;
  }
  bool Drawn(const e2e::PtySession& s) const {
    return s.Contains("Continue?") && s.Contains(yes) && s.Contains(no);
  }
};

std::vector<Contestant> Contestants() {
  return {
      {"box", QUINTARO_BOX_BINARY, {"Continue?", "Yes", "No"}, " Yes ", " No ", true, false, {}},
      // The same under NO_COLOR: a monochrome screen, whose buttons cast no shadow.
      {"box_mono", QUINTARO_BOX_BINARY, {"Continue?", "Yes", "No"}, " Yes ", " No ", true, false,
       {{"NO_COLOR", "1"}}},
      {"dialog", InPath("dialog"), {"--yesno", "Continue?", "5", "30"}, "Yes", "No", true, true, {}},
      {"whiptail", InPath("whiptail"), {"--yesno", "Continue?", "8", "30"}, "<Yes>", "<No>", false,
       true, {}},
  };
}

// Which sides were left out, for the label.
std::string Missing(const std::vector<Contestant>& all) {
  std::string note;
  for (const Contestant& c : all)
    if (c.program.empty()) note += "; " + c.name + " not installed (apt-get install " + c.name + "): skipped";
  return note;
}

// Ratio counters: quintaro-box's figure over each other side's.
void Ratios(benchmark::State& state, const std::vector<Contestant>& all, const std::string& figure) {
  const std::string ours = "box_" + figure;
  for (const Contestant& c : all) {
    if (c.name.starts_with("box") || !state.counters.count(c.name + "_" + figure)) continue;
    double theirs = state.counters[c.name + "_" + figure];
    if (theirs <= 0) continue;
    state.counters[c.name + "_" + figure + "_ratio"] = state.counters[ours] / theirs;
    if (state.counters.count("box_mono_" + figure))
      state.counters[c.name + "_" + figure + "_mono_ratio"] = state.counters["box_mono_" + figure] / theirs;
  }
}

void End(e2e::PtySession& s) {
  s.Type(e2e::key::Esc);
  if (s.WaitExit(2000) < 0) s.Signal(SIGKILL);
}

void BM_StartToFirstFrame(benchmark::State& state) {
  const std::vector<Contestant> all = Contestants();
  std::vector<std::vector<double>> times(all.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Contestant& c = all[i];
      if (c.program.empty()) continue;
      Clock::time_point t0 = Clock::now();
      e2e::PtySession s(c.Options());
      if (!s.WaitUntil([&] { return c.Drawn(s); })) {
        state.SkipWithError((c.name + " did not draw its box").c_str());
        return;
      }
      double ms = MsSince(t0);
      times[i].push_back(ms);
      if (c.name == "box") state.SetIterationTime(ms / 1000);
      End(s);
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i)
    if (!times[i].empty()) state.counters[all[i].name + "_ms"] = Median(times[i]);
  Ratios(state, all, "ms");
  state.SetLabel("target: every ratio < 1" + Missing(all));
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BytesPerHighlightMove(benchmark::State& state) {
  const std::vector<Contestant> all = Contestants();
  constexpr int kMoves = 10;
  for (auto _ : state) {
    for (const Contestant& c : all) {
      if (c.program.empty()) continue;
      e2e::PtySession s(c.Options());
      if (!s.WaitUntil([&] { return c.Drawn(s); })) {
        state.SkipWithError((c.name + " did not draw its box").c_str());
        return;
      }
      s.Settle(100);
      const std::size_t before = s.output_size();
      // Everything up to the box drawn: the terminal set up and the first frame.
      state.counters[c.name + "_first_bytes"] = static_cast<double>(before);
      // Right and Left in turn: the highlight moves every time, also where the
      // row does not wrap.
      for (int move = 0; move < kMoves; ++move) {
        const bool right = move % 2 == 0;
        s.Type(c.ss3_arrows ? (right ? "\x1bOC" : "\x1bOD") : (right ? e2e::key::Right : e2e::key::Left));
        s.Settle(60);
      }
      state.counters[c.name + "_bytes"] = static_cast<double>(s.output_size() - before) / kMoves;
      End(s);
    }
  }
  Ratios(state, all, "bytes");
  Ratios(state, all, "first_bytes");
  state.SetLabel("target: every ratio < 1" + Missing(all));
}
BENCHMARK(BM_BytesPerHighlightMove)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ClickToAnswer(benchmark::State& state) {
  const std::vector<Contestant> all = Contestants();
  std::vector<std::vector<double>> times(all.size());
  std::string notes;
  for (auto _ : state) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Contestant& c = all[i];
      if (c.program.empty() || !c.mouse) continue;
      e2e::PtySession s(c.Options());
      // The harness follows quintaro-box's mouse modes; dialog sets its modes in
      // one combined sequence, so there the settled screen is taken as ready.
      if (!s.WaitUntil([&] { return c.Drawn(s) && (c.program != QUINTARO_BOX_BINARY || s.mouse_mode() != 0); })) {
        state.SkipWithError((c.name + " did not draw its box with the mouse on").c_str());
        return;
      }
      s.Settle(50);
      int col = 0, row = 0;
      Find(s, c.no, col, row);
      Clock::time_point t0 = Clock::now();
      s.Click(col + static_cast<int>(c.no.size()) / 2, row);
      // Until the process is gone, reading its output meanwhile; WaitExit's
      // reading of the last output after the end is not counted.
      while (s.running() && MsSince(t0) < 3000) s.Pump(1);
      double ms = MsSince(t0);
      if (s.WaitExit(100) < 0) {
        state.SkipWithError((c.name + " did not act on the click").c_str());
        return;
      }
      times[i].push_back(ms);
      if (c.name == "box") state.SetIterationTime(ms / 1000);
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!times[i].empty()) state.counters[all[i].name + "_ms"] = Median(times[i]);
    if (!all[i].program.empty() && !all[i].mouse) notes += "; " + all[i].name + ": n/a (no mouse)";
  }
  Ratios(state, all, "ms");
  state.SetLabel("target: every ratio < 1" + notes + Missing(all));
}
BENCHMARK(BM_ClickToAnswer)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeakResidentMemory(benchmark::State& state) {
  const std::vector<Contestant> all = Contestants();
  for (auto _ : state) {
    for (const Contestant& c : all) {
      if (c.program.empty()) continue;
      e2e::PtySession s(c.Options());
      if (!s.WaitUntil([&] { return c.Drawn(s); })) {
        state.SkipWithError((c.name + " did not draw its box").c_str());
        return;
      }
      s.Settle(50);
      state.counters[c.name + "_hwm_kib"] = VmHwmKiB(s.pid());
      End(s);
    }
  }
  Ratios(state, all, "hwm_kib");
  state.SetLabel("target: every ratio < 1" + Missing(all));
}
BENCHMARK(BM_PeakResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
