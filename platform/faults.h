// Test-only fault switch: makes a named DOS call fail with a given DOS error, for
// paths a test cannot reach honestly. Nothing outside the tests arms it: no
// environment variable, file or input reaches these functions.
#pragma once

#include <cstdint>

namespace pc::faults {

enum class DosCall : std::uint8_t {
  Open, Create, Read, Write, Seek, Close, Duplicate, Commit, FindFirst, GetAttributes,
  MakeDir, CountryCode, Delete, Rename,
};

// The call fails with error after `skip` successful calls, `times` times in a row.
void Arm(DosCall call, std::uint16_t error, int skip = 0, int times = 1);
// The next write (after `skip` writes) writes at most `max_bytes` and reports that
// count, as a full disk does.
void ArmShortWrite(std::uint16_t max_bytes, int skip = 0);
// The call (after `skip` calls of its kind) throws Killed instead of running: the
// program stops right there, as under SIGKILL or a power cut, with no exit step
// run and nothing more written. What the disk then holds is what a kill leaves.
struct Killed {};
void ArmKill(DosCall call, int skip = 0);
void DisarmAll();

// Called by the DOS services: the error to fail with, or 0; throws Killed when
// a kill is armed for this call.
std::uint16_t Check(DosCall call);
// Called by DosWrite: the byte limit for this write, or -1.
int ShortWriteLimit();

}  // namespace pc::faults
