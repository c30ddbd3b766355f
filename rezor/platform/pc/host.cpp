// The installed host. There is exactly one per process (or per test).
#include "rezor/platform/pc/host.h"

#include <cstdio>
#include <cstdlib>

namespace rezor::pc {
namespace {
Host* g_host = nullptr;
}

Host& CurrentHost() {
  if (!g_host) {
    std::fputs("quintaro: no host installed\n", stderr);
    std::abort();
  }
  return *g_host;
}

void SetHost(Host* host) { g_host = host; }

}  // namespace rezor::pc
