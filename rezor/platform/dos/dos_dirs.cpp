// The DOS directory services: attributes, make directory, delete, rename, the
// directory lock, the current drive and directory, and full-path expansion. They
// hold no state of their own but the one locked directory: each resolves its
// names through the walk (dos_walk.cpp) and acts on the entry found; a delete
// makes the handles' read buffers stale.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // renameat2

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/dos_internal.h"
#include "rezor/platform/dos/dos_names.h"
#include "rezor/platform/dos/faults.h"
#include "rezor/platform/pc/ascii.h"

namespace rezor::pc {

using faults::DosCall;
using dosname::Op;
using dosfs::AttributesOf;
using dosfs::Found;
using dosfs::Resolve;

std::uint16_t DosGetAttributes(std::string_view name, std::uint16_t& attributes) {
  if (const std::uint16_t e = faults::Check(DosCall::GetAttributes)) return e;
  Found found;
  if (const std::uint16_t e = Resolve(name, found, kDosFileNotFound)) return e;
  if (found.is_root) return kDosPathNotFound;
  if (!found.exists) return kDosFileNotFound;
  attributes =
      AttributesOf(found.host_name, found.st, dosfs::ReadOnly(found.dir.get(), found.host_name, found.st));
  return kDosOk;
}

std::uint16_t DosMakeDir(std::string_view name) {
  if (const std::uint16_t e = faults::Check(DosCall::MakeDir)) return e;
  Found found;
  if (const std::uint16_t e = Resolve(name, found, kDosPathNotFound)) return e;
  if (found.exists || found.is_root) return kDosAccessDenied;
  if (::mkdirat(found.dir.get(), found.host_name.c_str(), 0777) != 0) {
    return dosname::DosErrorOf(errno, Op::Name);
  }
  return kDosOk;
}

std::uint16_t DosDelete(std::string_view name) {
  if (const std::uint16_t e = faults::Check(DosCall::Delete)) return e;
  Found found;
  // The entry of that name goes, a link included; never what a link points to.
  if (const std::uint16_t e = Resolve(name, found, kDosFileNotFound, dosfs::Last::Entry)) return e;
  if (found.is_root || (found.exists && S_ISDIR(found.st.st_mode))) return kDosAccessDenied;
  if (!found.exists) return kDosFileNotFound;
  if (::unlinkat(found.dir.get(), found.host_name.c_str(), 0) != 0) {
    return dosname::DosErrorOf(errno, Op::Name);
  }
  dosfs::InvalidateReadBuffers();  // a buffer of the deleted file must not be read again
  return kDosOk;
}

std::uint16_t DosRename(std::string_view old_name, std::string_view new_name) {
  if (const std::uint16_t e = faults::Check(DosCall::Rename)) return e;
  Found from;
  if (const std::uint16_t e = Resolve(old_name, from, kDosFileNotFound)) return e;
  if (!from.exists) return kDosFileNotFound;
  if (from.is_root || !S_ISREG(from.st.st_mode)) return kDosAccessDenied;
  if (dosname::Parse(new_name).drive != 'C') return kDosNotSameDevice;
  Found to;
  // The new name as an entry: a link there, even one that points nowhere, is an
  // entry that exists; following it would put the file where the link points.
  if (const std::uint16_t e = Resolve(new_name, to, kDosPathNotFound, dosfs::Last::Entry)) return e;
  // DOS never replaces: an existing entry of the new name, in any case, is 5.
  if (to.exists || to.is_root) return kDosAccessDenied;
  int r = ::renameat2(from.dir.get(), from.host_name.c_str(), to.dir.get(),
                      to.host_name.c_str(), RENAME_NOREPLACE);
  if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace rename: the look-up above is the check.
    r = ::renameat(from.dir.get(), from.host_name.c_str(), to.dir.get(), to.host_name.c_str());
  }
  if (r != 0) {
    if (errno == EXDEV) return kDosNotSameDevice;
    return dosname::DosErrorOf(errno, Op::Name);
  }
  return kDosOk;
}

namespace {
int g_lock_fd = -1;  // the directory this process has locked, or -1
}  // namespace

std::uint16_t DosLockDir(std::string_view name) {
  if (const std::uint16_t e = faults::Check(DosCall::LockDir)) return e;
  Found found;
  if (const std::uint16_t e = Resolve(name, found, kDosPathNotFound)) return e;
  if (!found.exists || !S_ISDIR(found.st.st_mode)) return kDosPathNotFound;
  // flock needs a descriptor that reads, so a directory that may not be read
  // cannot be locked.
  dosfs::Fd dir(found.is_root ? ::openat(found.dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : ::openat(found.dir.get(), found.host_name.c_str(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.ok()) return kDosInvalidFunction;
  int r;
  do {
    r = ::flock(dir.get(), LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) return errno == EWOULDBLOCK ? std::uint16_t{kDosLockViolation} : std::uint16_t{kDosInvalidFunction};
  DosUnlockDir();
  g_lock_fd = dir.release();
  return kDosOk;
}

void DosUnlockDir() {
  if (g_lock_fd >= 0) ::close(g_lock_fd);  // the lock ends with its descriptor
  g_lock_fd = -1;
}

std::uint8_t DosCurrentDrive() { return 2; }

std::uint16_t DosCurrentDir(std::uint8_t drive, std::string& dir) {
  if (drive != 0 && drive != 3) return kDosInvalidDrive;
  dir.clear();  // the program never changes directory: always the root
  return kDosOk;
}

std::string DosFullPath(std::string_view name) {
  const dosname::ParsedName parsed = dosname::Parse(name);
  std::string out;
  out += parsed.drive;
  out += ":\\";
  for (std::size_t i = 0; i < parsed.components.size(); ++i) {
    if (i > 0) out += '\\';
    out += pc::UpperAscii(parsed.components[i]);
  }
  return out;
}

}  // namespace rezor::pc
