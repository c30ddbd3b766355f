// The screen toolkit's hot paths on the scripted host: saving and restoring the
// whole screen, drawing the configuration box, writing a row of text.
#include <benchmark/benchmark.h>

#include "rezor/platform/hosts/scripted_host.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/screen/boxes.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/windows.h"
#include "rezor/toolkit/startup.h"

namespace {

struct Machine {
  Machine() {
    rezor::pc::SetHost(&host);
    rezor::pc::PowerOn();
    rezor::StartToolkit();
  }
  rezor::pc::ScriptedHost host;
};

void BM_PushPopFullScreen(benchmark::State& state) {
  Machine m;
  for (auto _ : state) {
    rezor::PushWindow(1, 1, 80, 25);
    rezor::PopWindow();
  }
  state.SetItemsProcessed(state.iterations() * 2000);  // cells saved and restored
}
BENCHMARK(BM_PushPopFullScreen);

void BM_DrawConfigurationBox(benchmark::State& state) {
  Machine m;
  for (auto _ : state) rezor::DrawBox(3, 10, 76, 14, 130, "\xB5 Configuration \xC6");
}
BENCHMARK(BM_DrawConfigurationBox);

void BM_WriteAtFullRow(benchmark::State& state) {
  Machine m;
  std::string row(80, '\xB0');
  for (auto _ : state) rezor::WriteAt(1, 5, row);
}
BENCHMARK(BM_WriteAtFullRow);

}  // namespace

BENCHMARK_MAIN();
