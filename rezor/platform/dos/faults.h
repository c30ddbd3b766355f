// Test-only fault switch: makes a named DOS call fail with a given DOS error, for
// paths a test cannot reach honestly, and tells an observer of every DOS call and
// host read, so tests and benchmarks count what an operation costs. Nothing
// outside the tests and benchmarks arms it or observes: no environment variable,
// file or input reaches these functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rezor::pc::faults {

enum class DosCall : std::uint8_t {
  Open, Create, Read, Write, Seek, Close, Duplicate, Commit, FindFirst, GetAttributes,
  MakeDir, CountryCode, Delete, Rename, LockDir,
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

// Told of every DOS call as it begins, before an armed fault acts (a failed or
// killed call counts as made), and of every host read the buffered file I/O makes
// below the DOS calls, with the byte count it asks for (an interrupted read that
// is retried counts again). One observer at a time; nullptr removes it.
// DisarmAll leaves it in place.
class CallObserver {
 public:
  virtual void DosCallMade(DosCall call) = 0;
  virtual void HostRead(std::size_t bytes) { static_cast<void>(bytes); }

 protected:
  ~CallObserver() = default;
};
void SetCallObserver(CallObserver* observer);

// Called by the DOS services: the error to fail with, or 0; throws Killed when
// a kill is armed for this call.
std::uint16_t Check(DosCall call);
// Called by the buffered file I/O before each host read of `bytes`.
void NoteHostRead(std::size_t bytes);
// Called by DosWrite: the byte limit for this write, or -1.
int ShortWriteLimit();

}  // namespace rezor::pc::faults
