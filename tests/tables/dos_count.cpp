#include "tests/tables/dos_count.h"

#include "rezor/platform/dos/faults.h"

namespace tables_test {
DosCounts g_dos_counts;

namespace {

using rezor::pc::faults::DosCall;

class Counter final : public rezor::pc::faults::CallObserver {
 public:
  void DosCallMade(DosCall call) override {
    switch (call) {
      case DosCall::Seek: ++g_dos_counts.seeks; break;
      case DosCall::Read: ++g_dos_counts.reads; break;
      case DosCall::Write: ++g_dos_counts.writes; break;
      case DosCall::Commit: ++g_dos_counts.commits; break;
      default: break;
    }
  }
  void HostRead(std::size_t bytes) override { g_dos_counts.host_reads.push_back(bytes); }
};
Counter g_counter;

// Counting is on for the whole test program, from before main; nothing here
// removes the observer.
const bool g_installed = [] {
  rezor::pc::faults::SetCallObserver(&g_counter);
  return true;
}();

}  // namespace

}  // namespace tables_test
