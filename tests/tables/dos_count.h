// Counts of the DOS calls that move file data, taken through the fault switch's
// call observer (installed before main for the whole test program), so that tests can check how
// many seeks and transfers an operation costs; and below them the host reads the
// DOS layer makes, with the bytes each asked for.
#pragma once

#include <cstddef>
#include <vector>

namespace tables_test {

struct DosCounts {
  int seeks = 0, reads = 0, writes = 0, commits = 0;
  int total() const { return seeks + reads + writes + commits; }
  // Host side: one entry per host read, the byte count it asked for.
  std::vector<std::size_t> host_reads;
};

extern DosCounts g_dos_counts;
inline void ResetDosCounts() { g_dos_counts = DosCounts{}; }

}  // namespace tables_test
