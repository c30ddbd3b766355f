// From a key written to the pseudo-terminal to the last byte of the updated
// screen: a character typed into formdemo's name field, next to the floor of the
// same harness (this program re-run as a raw-mode echo of its input) and, when it
// is installed, `dialog --inputbox`. The three are sampled in turn in one run, so
// that load on the machine falls on all of them alike. Also the bytes each typed
// character costs on the wire.
//
// bench_key_latency_bench [--samples=N]   (default 200 per program)
#include <benchmark/benchmark.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/pty_bench_support.h"
#include "tests/e2e/pty_session.h"

namespace {

using namespace pty_bench;

int g_samples = 200;
std::string g_self;  // this program, for the echo

// The floor: what a program that does nothing but echo costs in this harness.
int RawEcho() {
  termios t{};
  if (::tcgetattr(0, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(0, TCSANOW, &t);
  }
  char buf[256];
  for (;;) {
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n <= 0) return 0;
    if (::write(1, buf, static_cast<std::size_t>(n)) != n) return 1;
  }
}

// The program under test and the keys of one round of samples: typed characters
// (measured) and a key that brings the cursor back (not measured).
struct Subject {
  const char* name;
  std::unique_ptr<e2e::PtySession> session;
  std::string back;  // sent after a round, outside the timing
  std::vector<double> us;
  std::vector<double> bytes;
};

// One key: the time from its write to the last read that brought bytes, the
// program then being quiet for a while (at least the harness's 20 ms poll).
bool Measure(Subject& s, char key) {
  e2e::PtySession& p = *s.session;
  const std::size_t before = p.output_size();
  std::size_t seen = before;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  p.Type(std::string(1, key));
  bool ok = p.WaitUntil(
      [&] {
        Clock::time_point now = Clock::now();
        if (p.output_size() != seen) {
          seen = p.output_size();
          last = now;
        }
        return seen != before && now - last > std::chrono::milliseconds(15);
      },
      2000);
  if (!ok) return false;
  s.us.push_back(std::chrono::duration<double, std::micro>(last - start).count());
  s.bytes.push_back(static_cast<double>(seen - before));
  return true;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

std::unique_ptr<e2e::PtySession> Start(const std::string& program, std::vector<std::string> args) {
  e2e::SessionOptions o;
  o.program = program;
  o.args = std::move(args);
  return std::make_unique<e2e::PtySession>(o);
}

void BM_KeyToScreen(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Subject> subjects;
    subjects.push_back({"floor", Start(g_self, {"--raw-echo"}), "", {}, {}});
    subjects.push_back({"formdemo", Start(FORMDEMO_BINARY, {}), "\x1b[H", {}, {}});  // Home
    e2e::PtySession& demo = *subjects.back().session;
    if (!demo.WaitForText("Space: Size") ||
        !demo.WaitUntil([&] { return demo.pc_cursor_col() == 24 && demo.pc_cursor_row() == 4; })) {
      state.SkipWithError("formdemo did not reach its first field");
      return;
    }
    const std::string dialog = InPath("dialog");
    if (!dialog.empty()) {
      // Backspaces empty the input line again.
      subjects.push_back({"dialog", Start(dialog, {"--inputbox", "Your name", "8", "40"}),
                          std::string(12, '\x7f'), {}, {}});
      if (!subjects.back().session->WaitForText("Your name")) {
        state.SkipWithError("dialog did not show its input box");
        return;
      }
    }
    for (Subject& s : subjects) s.session->Settle(200);

    // Rounds of twelve lower-case letters: the name field ("@!", 20 wide) shows
    // them in upper case where the cursor stands and moves on. Rounds take the
    // two halves of the alphabet in turn, so that every letter changes its cell.
    const std::string halves[] = {"abcdefghijkl", "mnopqrstuvwx"};
    // One round unmeasured first: the first change brings the field's colours.
    for (Subject& s : subjects) {
      s.session->Type(halves[0]);
      s.session->Settle(50);
      if (!s.back.empty()) s.session->Type(s.back);
      s.session->Settle(50);
    }
    for (int done = 0, round = 1; done < g_samples; ++round) {
      for (char key : halves[round % 2]) {
        for (Subject& s : subjects) {
          if (!Measure(s, key)) {
            state.SkipWithError((std::string(s.name) + " did not answer a key").c_str());
            return;
          }
        }
        if (++done == g_samples) break;
      }
      for (Subject& s : subjects) {
        if (!s.back.empty()) s.session->Type(s.back);
        s.session->Settle(50);
      }
    }
    if (demo.PcText(24, 4, 1) != "A" && demo.PcText(24, 4, 1) != "M") {
      state.SkipWithError("formdemo's name field does not show the typed letters");
      return;
    }

    const double floor_p95 = Percentile(subjects[0].us, 0.95);
    for (const Subject& s : subjects) {
      const std::string n = s.name;
      state.counters[n + "_median_us"] = Percentile(s.us, 0.5);
      state.counters[n + "_p95_us"] = Percentile(s.us, 0.95);
      state.counters[n + "_bytes_per_char"] = Percentile(s.bytes, 0.5);
      double total = 0;
      for (double b : s.bytes) total += b;
      state.counters[n + "_bytes_per_char_mean"] = total / static_cast<double>(s.bytes.size());
      if (n != "floor") state.counters[n + "_p95_over_floor_us"] = Percentile(s.us, 0.95) - floor_p95;
    }
    state.counters["samples"] = g_samples;
  }
}
BENCHMARK(BM_KeyToScreen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--raw-echo") == 0) return RawEcho();
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  g_self.assign(self, static_cast<std::size_t>(n));
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--samples=", 10) == 0) {
      g_samples = std::max(1, std::atoi(argv[i] + 10));
      continue;
    }
    args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
