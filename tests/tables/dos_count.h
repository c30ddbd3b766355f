// Counts of the DOS calls that move file data, taken by wrapping the DOS services
// at link time (see CMakeLists.txt), so that tests can check how many seeks and
// transfers an operation costs.
#pragma once

namespace tables_test {

struct DosCounts {
  int seeks = 0, reads = 0, writes = 0, commits = 0;
  int total() const { return seeks + reads + writes + commits; }
};

extern DosCounts g_dos_counts;
inline void ResetDosCounts() { g_dos_counts = DosCounts{}; }

}  // namespace tables_test
