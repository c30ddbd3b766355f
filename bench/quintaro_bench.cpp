// The whole set-up program in a pseudo-terminal, side by side in the same run with
// `dialog --inputbox` showing a field of the same 45 characters (Debian `dialog`;
// its side is skipped, with a note, where it is not installed):
//
// - start to first frame: from fork to the configuration screen fully drawn, with
//   the control tables in place (dialog: to its input box drawn). Target: at most
//   half of dialog's time. For scale, the same wait for the same text printed by
//   printf(1), a small C program: what starting any program costs in this harness.
// - bytes of that first frame against its minimum, computed from the screen as the
//   terminal shows it: the UTF-8 bytes of every cell plus one colour change (the
//   shortest SGR from the previous attribute) per run of equal attributes. Target:
//   within 1.2 times the minimum.
// - click on YES to the closing screen drawn (dialog: click on OK to the program
//   gone). Target: under 5 ms.
// - peak resident memory (VmHWM) of the whole run, read at the closing screen
//   (dialog: with its box on the screen). Target: below dialog's.
//
// Times are medians over the iterations; the counters carry both sides and the
// ratio, the label the target.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/pty_bench_support.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_e2e_support.h"
#include "tests/e2e/quintaro_screens.h"

namespace {

using namespace pty_bench;

const std::string kDialog = InPath("dialog");
constexpr const char* kNoDialog = "dialog not installed (apt-get install dialog): its side skipped";

// A home with both control tables, as every run after the first finds it.
class PreparedHome {
 public:
  PreparedHome() {
    char tmpl[] = "/tmp/quintaro-bench-XXXXXX";
    if (::mkdtemp(tmpl)) dir_ = tmpl;
    std::filesystem::create_directory(dir_ + "/CTL");
    e2e::WriteBytes(dir_ + "/CTL/_VER.DBF", e2e::VersionTable(e2e::LocalDate()));
    e2e::WriteBytes(dir_ + "/CTL/_GSET.DBF", e2e::SettingsTable(e2e::LocalDate()));
  }
  ~PreparedHome() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

e2e::SessionOptions Quintaro(const PreparedHome& home) {
  e2e::SessionOptions o;
  o.program = QUINTARO_BINARY;
  o.home = home.dir();
  return o;
}

e2e::SessionOptions Dialog() {
  e2e::SessionOptions o;
  o.program = kDialog;
  // A box 51 wide holds an input field of 45 characters.
  o.args = {"--inputbox", "Path to USERLOG.BBS:", "8", "51", "C:\\TBBS\\"};
  return o;
}

// The configuration screen complete: the backdrop's last row, the title, the box,
// the field and the cursor in it (the frame is drawn in one write, but the test
// does not rely on that).
bool ConfigurationDrawn(const e2e::PtySession& s) {
  return s.PcText(29, 12, 8) == "C:\\TBBS\\" && s.PcText(8, 12, 20) == "Path to USERLOG.BBS:" &&
         s.PcText(1, 25, 8) == "QUINTARO" && s.PcText(80, 24, 1) == e2e::Utf8Of("\xB0") &&
         s.pc_cursor_col() == 29 && s.pc_cursor_row() == 12;
}

bool DialogDrawn(const e2e::PtySession& s) {
  return s.Contains("Path to USERLOG.BBS:") && s.Contains("C:\\TBBS\\") && s.Contains("<Cancel>");
}

// The shortest SGR that changes the terminal's pen from attribute `from` (-1: not
// known) to `to`: only the parts that differ, "ESC [" ... "m".
std::size_t SgrBytes(int from, int to) {
  std::vector<std::size_t> parts;
  if (from < 0 || (from & 0x0F) != (to & 0x0F)) parts.push_back(2);          // 3x or 9x
  if (from < 0 || (from & 0x70) != (to & 0x70)) parts.push_back(2);          // 4x
  if (from < 0 ? (to & 0x80) != 0 : (from & 0x80) != (to & 0x80)) parts.push_back(to & 0x80 ? 1 : 2);
  if (parts.empty()) return 0;
  std::size_t n = 3 + parts.size() - 1;
  for (std::size_t p : parts) n += p;
  return n;
}

// The minimum bytes of a full frame of what the session shows.
std::size_t MinimumFrameBytes(const e2e::PtySession& s) {
  std::size_t bytes = 0;
  int pen = -1;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      bytes += s.PcCell(col, row).text.size();
      int attr = s.PcAttr(col, row);
      if (attr != pen) {
        bytes += SgrBytes(pen, attr);
        pen = attr;
      }
    }
  }
  return bytes;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  PreparedHome home;
  std::vector<double> ours, theirs, floor, frame_bytes, total_bytes, dialog_bytes;
  double minimum = 0;
  const std::string printf_path = "/usr/bin/printf";
  for (auto _ : state) {
    if (::access(printf_path.c_str(), X_OK) == 0) {
      e2e::SessionOptions o;
      o.program = printf_path;
      o.args = {"Path to USERLOG.BBS: C:\\TBBS\\"};
      Clock::time_point t0 = Clock::now();
      e2e::PtySession s(o);
      if (s.WaitForText("C:\\TBBS\\")) floor.push_back(MsSince(t0));
      s.WaitExit();
    }
    {
      Clock::time_point t0 = Clock::now();
      e2e::PtySession s(Quintaro(home));
      if (!s.WaitUntil([&] { return ConfigurationDrawn(s); })) {
        state.SkipWithError("the configuration screen was not drawn");
        return;
      }
      double ms = MsSince(t0);
      ours.push_back(ms);
      state.SetIterationTime(ms / 1000);
      const std::string& out = s.output();
      std::size_t full = out.find("\x1b[2J");  // the renderer's full redraw starts here
      frame_bytes.push_back(static_cast<double>(out.size() - (full == std::string::npos ? 0 : full)));
      total_bytes.push_back(static_cast<double>(out.size()));
      minimum = static_cast<double>(MinimumFrameBytes(s));
      s.Type(e2e::key::CtrlBreak);
      s.WaitExit();
    }
    if (!kDialog.empty()) {
      Clock::time_point t0 = Clock::now();
      e2e::PtySession s(Dialog());
      if (!s.WaitUntil([&] { return DialogDrawn(s); })) {
        state.SkipWithError("dialog did not draw its box");
        return;
      }
      theirs.push_back(MsSince(t0));
      dialog_bytes.push_back(static_cast<double>(s.output_size()));
      s.Type(e2e::key::Esc);
      s.WaitExit();
    }
  }
  state.counters["quintaro_ms"] = Median(ours);
  if (!floor.empty()) state.counters["printf_ms"] = Median(floor);
  state.counters["frame_bytes"] = Median(frame_bytes);
  state.counters["total_bytes"] = Median(total_bytes);
  state.counters["min_bytes"] = minimum;
  state.counters["bytes_ratio"] = minimum > 0 ? Median(frame_bytes) / minimum : 0;
  if (kDialog.empty()) {
    state.SetLabel(std::string("target bytes_ratio <= 1.2; ") + kNoDialog);
    return;
  }
  state.counters["dialog_ms"] = Median(theirs);
  state.counters["dialog_bytes"] = Median(dialog_bytes);
  state.counters["time_ratio"] = Median(ours) / Median(theirs);
  state.SetLabel("targets: time_ratio <= 0.5, bytes_ratio <= 1.2");
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClickYesToClosingScreen(benchmark::State& state) {
  PreparedHome home;
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    {
      e2e::PtySession s(Quintaro(home));
      if (!s.WaitUntil([&] { return ConfigurationDrawn(s); })) {
        state.SkipWithError("the configuration screen was not drawn");
        return;
      }
      s.Type(e2e::key::Enter);
      if (!s.WaitForText(e2e::kExitQuestion)) {
        state.SkipWithError("no exit question");
        return;
      }
      s.Settle(50);  // the question's mouse regions are in place before it waits
      Clock::time_point t0 = Clock::now();
      s.Click(36, 21);  // YES
      if (!s.WaitUntil([&] { return s.PcText(30, 25, 21) == ">>> PRESS ANY KEY <<<"; })) {
        state.SkipWithError("no closing screen");
        return;
      }
      double ms = MsSince(t0);
      ours.push_back(ms);
      state.SetIterationTime(ms / 1000);
      s.Type("x");
      s.WaitExit();
    }
    if (!kDialog.empty()) {
      e2e::PtySession s(Dialog());
      if (!s.WaitUntil([&] { return DialogDrawn(s); })) {
        state.SkipWithError("dialog did not draw its box");
        return;
      }
      s.Settle(50);
      int ok_col = -1, ok_row = -1;
      for (int row = 0; row < s.rows() && ok_row < 0; ++row) {
        std::string text;
        for (int col = 0; col < s.cols(); ++col) {
          text = s.At(col, row).text + s.At(col + 1, row).text;
          if (text == "OK") {
            ok_col = col + 1;
            ok_row = row + 1;
            break;
          }
        }
      }
      Clock::time_point t0 = Clock::now();
      s.Click(ok_col, ok_row);
      if (s.WaitExit(3000) < 0) {
        state.SkipWithError("dialog did not act on the click");
        return;
      }
      theirs.push_back(MsSince(t0));
    }
  }
  state.counters["quintaro_ms"] = Median(ours);
  if (kDialog.empty()) {
    state.SetLabel(std::string("target quintaro_ms < 5; ") + kNoDialog);
    return;
  }
  state.counters["dialog_ms"] = Median(theirs);
  state.SetLabel("target: quintaro_ms < 5 (dialog: click on OK to exit)");
}
BENCHMARK(BM_ClickYesToClosingScreen)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeakResidentMemory(benchmark::State& state) {
  PreparedHome home;
  for (auto _ : state) {
    e2e::PtySession s(Quintaro(home));
    // Through every screen to the closing one, and read there, before the last key.
    bool through = s.WaitUntil([&] { return ConfigurationDrawn(s); });
    s.Type(e2e::key::Enter);
    through = through && s.WaitForText(e2e::kExitQuestion);
    s.Type("y");
    through = through && s.WaitForText(e2e::kClosingPrompt);
    if (!through) {
      state.SkipWithError("the program did not reach its closing screen");
      return;
    }
    double ours = VmHwmKiB(s.pid());
    s.Type("x");
    s.WaitExit();
    state.counters["quintaro_hwm_kib"] = ours;
    if (kDialog.empty()) {
      state.SetLabel(std::string("target: below dialog's; ") + kNoDialog);
      continue;
    }
    e2e::PtySession d(Dialog());
    if (!d.WaitUntil([&] { return DialogDrawn(d); })) {
      state.SkipWithError("dialog did not draw its box");
      return;
    }
    d.Settle(50);
    double theirs = VmHwmKiB(d.pid());
    d.Type(e2e::key::Esc);
    d.WaitExit();
    state.counters["dialog_hwm_kib"] = theirs;
    state.counters["hwm_ratio"] = theirs > 0 ? ours / theirs : 0;
    state.SetLabel("target: hwm_ratio < 1");
  }
}
BENCHMARK(BM_PeakResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
