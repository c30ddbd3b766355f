#include "tests/tables/dos_count.h"

#include <sys/types.h>

#include <cstdint>

#include "platform/dos.h"

namespace tables_test {
DosCounts g_dos_counts;
}

// The linker sends the engine's calls to the Counted* routines and makes the
// originals reachable as Real*.
std::uint16_t RealDosSeek(pc::DosHandle, std::int32_t, std::uint8_t, std::uint32_t&) __asm__(
    "__real__ZN2pc7DosSeekEtihRj");
std::uint16_t RealDosRead(pc::DosHandle, void*, std::uint16_t, std::uint16_t&) __asm__(
    "__real__ZN2pc7DosReadEtPvtRt");
std::uint16_t RealDosWrite(pc::DosHandle, const void*, std::uint16_t, std::uint16_t&) __asm__(
    "__real__ZN2pc8DosWriteEtPKvtRt");
std::uint16_t RealDosCommit(pc::DosHandle) __asm__("__real__ZN2pc9DosCommitEt");

std::uint16_t CountedDosSeek(pc::DosHandle h, std::int32_t offset, std::uint8_t origin,
                             std::uint32_t& position) __asm__("__wrap__ZN2pc7DosSeekEtihRj");
std::uint16_t CountedDosRead(pc::DosHandle h, void* buffer, std::uint16_t count,
                             std::uint16_t& done) __asm__("__wrap__ZN2pc7DosReadEtPvtRt");
std::uint16_t CountedDosWrite(pc::DosHandle h, const void* buffer, std::uint16_t count,
                              std::uint16_t& done) __asm__("__wrap__ZN2pc8DosWriteEtPKvtRt");
std::uint16_t CountedDosCommit(pc::DosHandle h) __asm__("__wrap__ZN2pc9DosCommitEt");

std::uint16_t CountedDosSeek(pc::DosHandle h, std::int32_t offset, std::uint8_t origin,
                             std::uint32_t& position) {
  ++tables_test::g_dos_counts.seeks;
  return RealDosSeek(h, offset, origin, position);
}
std::uint16_t CountedDosRead(pc::DosHandle h, void* buffer, std::uint16_t count,
                             std::uint16_t& done) {
  ++tables_test::g_dos_counts.reads;
  return RealDosRead(h, buffer, count, done);
}
std::uint16_t CountedDosWrite(pc::DosHandle h, const void* buffer, std::uint16_t count,
                              std::uint16_t& done) {
  ++tables_test::g_dos_counts.writes;
  return RealDosWrite(h, buffer, count, done);
}
std::uint16_t CountedDosCommit(pc::DosHandle h) {
  ++tables_test::g_dos_counts.commits;
  return RealDosCommit(h);
}

extern "C" ssize_t __real_pread(int fd, void* buffer, size_t count, off_t at);
extern "C" ssize_t __wrap_pread(int fd, void* buffer, size_t count, off_t at) {
  tables_test::g_dos_counts.host_reads.push_back(count);
  return __real_pread(fd, buffer, count, at);
}
