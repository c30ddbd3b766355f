// DOS services over the Linux file system. The directory the program starts in is
// drive C:'s root; DOS names are resolved one component at a time,
// case-insensitively, with "\" (or "/") as separator; ".." never climbs above the
// root and no drive but C: exists, so no DOS name reaches outside the home.
// Every call returns 0 or a DOS error code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rezor::pc {

using DosHandle = std::uint16_t;

// DOS error codes the services return.
enum DosError : std::uint16_t {
  kDosOk = 0,
  kDosInvalidFunction = 1,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosInvalidAccess = 12,   // open mode other than read, write, read/write
  kDosInvalidDrive = 15,
  kDosNotSameDevice = 17,   // a rename to another drive or host file system
  kDosNoMoreFiles = 18,
  kDosWriteProtected = 19,  // read-only file system
  kDosSeekError = 25,       // a seek before the start or past 4 GiB
  kDosWriteFault = 29,
  kDosReadFault = 30,
  kDosGeneralFailure = 31,
  kDosLockViolation = 33,
  kDosFileExists = 80,
};

// File attribute bits.
constexpr std::uint16_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                        kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20;

// Open access modes (low bits of AL); sharing bits are accepted and ignored.
constexpr std::uint8_t kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2;

// Seek origins.
constexpr std::uint8_t kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2;

// The host directory that is C:\ (set by the program at start and by tests),
// opened at once and held by descriptor: every name is found from that directory,
// whatever later becomes of its path (renamed, replaced by a link). An empty
// host_dir is the process's current directory, the one the program started in,
// taken as the directory itself rather than by a path that names it.
void DosSetRoot(const std::string& host_dir);
const std::string& DosRoot();

std::uint16_t DosOpen(std::string_view name, std::uint8_t mode, DosHandle& handle);
// Creates or truncates; the new name is used exactly as passed for the last
// component (existing directories are matched case-insensitively).
std::uint16_t DosCreate(std::string_view name, std::uint16_t attributes, DosHandle& handle);
std::uint16_t DosRead(DosHandle handle, void* buffer, std::uint16_t count, std::uint16_t& done);
// A write that stops early (disk full, file too large) returns 0 with done < count.
// One that would pass the host's file-size limit writes nothing (done 0): cut at
// the limit, a record rewritten in place would be left half old, half new.
std::uint16_t DosWrite(DosHandle handle, const void* buffer, std::uint16_t count,
                       std::uint16_t& done);
std::uint16_t DosSeek(DosHandle handle, std::int32_t offset, std::uint8_t origin,
                      std::uint32_t& position);
std::uint16_t DosClose(DosHandle handle);
std::uint16_t DosDuplicate(DosHandle handle, DosHandle& copy);  // function 45h
std::uint16_t DosCommit(DosHandle handle);                       // function 68h

struct DosFindData {
  std::uint8_t attributes = 0;
  std::uint16_t time = 0, date = 0;  // DOS packed forms
  std::uint32_t size = 0;
  std::string name;                  // as stored on the host
};
// Find first (function 4Eh): the pattern's last component may hold * and ?.
// Normal files always match; hidden, system and directory entries only when their
// bits are in the attributes asked for. 18 (no more files) when nothing matches.
std::uint16_t DosFindFirst(std::string_view pattern, std::uint16_t attributes,
                           DosFindData& found);
std::uint16_t DosGetAttributes(std::string_view name, std::uint16_t& attributes);
std::uint16_t DosMakeDir(std::string_view name);
// Delete a file (function 41h): 2 when there is none, 5 for a directory. The
// entry itself goes, as rm removes it: a symbolic link of that name is removed,
// never the file it points to.
std::uint16_t DosDelete(std::string_view name);
// Rename a file (function 56h), also into another directory of the drive: 2 when
// the old name is no file, 5 when it is a directory or the new name exists (DOS
// never replaces; a symbolic link of the new name exists, wherever it points),
// 17 for another drive. The new last component is used exactly as passed, as
// DosCreate uses it.
std::uint16_t DosRename(std::string_view old_name, std::string_view new_name);

// Not a DOS service: an exclusive lock between processes on a directory of the
// drive (the host's flock on the directory), for work there that two copies of a
// program must not do at once. Never waits: 0 when this process holds it now, 33
// (lock violation) while another process holds it, 3 when there is no such
// directory, 1 when the host cannot lock it (a file system without locks, a
// directory that cannot be opened for reading): the caller then goes on without.
// One lock at a time; it ends with DosUnlockDir, DosCloseAll or the process.
std::uint16_t DosLockDir(std::string_view name);
void DosUnlockDir();

std::uint8_t DosCurrentDrive();  // 0 = A:, so 2 = C:
// Current directory of a drive (0 = default, 3 = C:) without drive and leading "\".
std::uint16_t DosCurrentDir(std::uint8_t drive, std::string& dir);
// Full-path expansion: "C:\" + the path from the root, "." and ".." resolved,
// upper case, "\" separators. Other drive letters are kept (and later fail).
std::string DosFullPath(std::string_view name);

struct DosVersionInfo {
  std::uint8_t major = 6, minor = 22;
};
DosVersionInfo DosVersion();

void DosGetDate(int& year, int& month, int& day, int& weekday);
void DosGetTime(int& hour, int& minute, int& second, int& hundredths);
// Country-dependent information (function 38h): the country code of the host
// locale (LC_ALL, LC_TIME, then LANG). 0 and the code on success.
std::uint16_t DosCountryCode(std::uint16_t& country);
// The environment the program was started with; empty when the name is unset.
std::string DosGetEnv(std::string_view name);

// A process's handle table (FILES=20): handles 0-4 are the standard devices,
// which the text layer owns here, so files get 5 to 19.
constexpr int kDosHandleTable = 20;
constexpr DosHandle kDosFirstFileHandle = 5;

// Closes every handle and ends the directory lock (power on, end of a test).
void DosCloseAll();
int DosOpenHandles();

}  // namespace rezor::pc
