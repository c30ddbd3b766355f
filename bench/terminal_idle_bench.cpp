// The whole program in a pseudo-terminal: CPU time and wake-ups (voluntary
// context switches from /proc) over 5 s at a key wait without a time-out, and
// the bytes a character typed at the cursor costs on the real wire.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_screens.h"

namespace {

struct ProcessCounters {
  double cpu_seconds = 0;
  long voluntary = 0, involuntary = 0;
};

ProcessCounters Read(pid_t pid) {
  ProcessCounters c;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // Fields after the command name in parentheses: utime and stime are 14 and 15.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  c.cpu_seconds = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) c.voluntary = std::stol(line.substr(24));
    if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) c.involuntary = std::stol(line.substr(27));
  }
  return c;
}

void BM_IdleAtKeyWait(benchmark::State& state) {
  for (auto _ : state) {
    e2e::SessionOptions o;
    o.program = QUINTARO_BINARY;
    e2e::PtySession s(o);
    if (!s.WaitForText(e2e::kQuintaroKeyWait)) {
      state.SkipWithError("the program did not reach its key wait");
      return;
    }
    s.Settle(300);  // past the start-up query's answer
    ProcessCounters before = Read(s.pid());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    ProcessCounters after = Read(s.pid());
    state.counters["cpu_ms"] = (after.cpu_seconds - before.cpu_seconds) * 1000;
    state.counters["voluntary_switches"] = static_cast<double>(after.voluntary - before.voluntary);
    state.counters["involuntary_switches"] = static_cast<double>(after.involuntary - before.involuntary);
    state.counters["output_bytes_idle"] = 0;
    std::size_t out_before = s.output_size();
    s.Pump(50);
    state.counters["output_bytes_idle"] = static_cast<double>(s.output_size() - out_before);
    e2e::EndNormally(s);
    s.WaitExit();
  }
}
BENCHMARK(BM_IdleAtKeyWait)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CharTypedOnTheWire(benchmark::State& state) {
  for (auto _ : state) {
    e2e::SessionOptions o;
    o.program = TERM_PROBE_BINARY;
    e2e::PtySession s(o);
    if (!s.WaitForText("PROBE READY")) {
      state.SkipWithError("the probe did not start");
      return;
    }
    s.Type("t");  // typing mode: characters go to the cursor
    s.Settle(200);
    s.Type("a");
    s.Settle(200);
    std::size_t before = s.output_size();
    s.Type("b");
    s.Settle(200);
    state.counters["bytes"] = static_cast<double>(s.output_size() - before);
    s.Type("\x1b");
    s.Settle(300);  // past the lone Esc's 100 ms
    s.Type("q");
    s.WaitExit();
  }
}
BENCHMARK(BM_CharTypedOnTheWire)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
