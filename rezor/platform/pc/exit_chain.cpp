// The exit chain. Steps are removed before they run, so a Halt raised inside a
// step finds only the steps still to come.
#include "rezor/platform/pc/exit_chain.h"

#include <cstdlib>
#include <vector>

#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/machine.h"

namespace rezor::pc {
namespace {
std::vector<ExitStep> g_steps;
}

void RegisterExitStep(ExitStep step) { g_steps.push_back(step); }

void RunExitSteps() {
  while (!g_steps.empty()) {
    ExitStep step = g_steps.back();
    g_steps.pop_back();
    step();
  }
}

void Halt(int code) {
  RunExitSteps();
  PresentFrame();
  CurrentHost().End(code & 0xFF);
  std::abort();  // a host's End does not come back
}

int RegisteredExitSteps() { return static_cast<int>(g_steps.size()); }
void ClearExitSteps() { g_steps.clear(); }

}  // namespace rezor::pc
