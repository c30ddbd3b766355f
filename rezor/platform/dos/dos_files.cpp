// The DOS handle table and its buffered file I/O. This unit owns the twenty
// handles, what a handle and its duplicates share (position and read buffer), and
// the write generation that tells a buffer it is stale: open, create, read, write,
// seek, close, duplicate and commit. Names are found by the walk (dos_walk.cpp).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/dos_internal.h"
#include "rezor/platform/dos/dos_names.h"
#include "rezor/platform/dos/faults.h"
#include "rezor/platform/pc/machine.h"

namespace rezor::pc {
namespace {

using faults::DosCall;
using dosname::Op;
using dosfs::Found;
using dosfs::ReadOnly;
using dosfs::Resolve;

// What a handle and its duplicates share, as one DOS file: the position and a read
// buffer. The position is kept here rather than in the host descriptor, so a seek
// costs no system call and a record write is one pwrite. Reads are served from a
// buffer of the bytes at and after the last read, like the DOS disk buffers; any
// write through any handle makes every other handle's buffer stale (a write
// through this one updates its own), so the program never reads its own old data.
// Another process writing the file meanwhile is not seen until the next refill;
// nothing in this system shares its tables while it runs.
//
// The buffer fills a whole buffer-full only while reads run in one direction: a
// read that starts where the last one ended (the first read of a file counts as
// such) fills the bytes from it on, a read that ends where the last one began
// fills the bytes before its end. Any other read that misses transfers just the
// bytes asked for, and the buffer then holds those: a table read at random would
// otherwise pay a buffer-full for every record.
constexpr std::size_t kReadBufferBytes = 16384;
std::uint64_t g_write_generation = 0;

struct Description {
  off_t position = 0;
  std::vector<unsigned char> buffer;
  off_t buffer_start = 0;
  std::size_t buffer_bytes = 0;
  std::uint64_t generation = ~std::uint64_t{0};  // never current before a fill
  off_t read_start = 0, read_end = 0;  // the bytes the last read asked for

  bool Covers(off_t at, std::size_t count) const {
    return generation == g_write_generation && at >= buffer_start &&
           at + static_cast<off_t>(count) <= buffer_start + static_cast<off_t>(buffer_bytes);
  }
};

struct OpenFile {
  int fd = -1;
  std::uint8_t access = kOpenRead;
  std::shared_ptr<Description> shared = std::make_shared<Description>();
  off_t& position() { return shared->position; }
};

OpenFile g_files[kDosHandleTable];

int FreeSlot() {
  for (int h = kDosFirstFileHandle; h < kDosHandleTable; ++h) {
    if (g_files[h].fd < 0) return h;
  }
  return -1;
}

OpenFile* FileOf(DosHandle handle) {
  if (handle < kDosFirstFileHandle || handle >= kDosHandleTable) return nullptr;
  OpenFile& f = g_files[handle];
  return f.fd >= 0 ? &f : nullptr;
}

// Whether the host's file-size limit (RLIMIT_FSIZE) would stop a write of count
// bytes at `at` before its end. The host would write the bytes below the limit
// and refuse the rest, so a record rewritten in place across the limit would be
// left torn; such a write is refused whole instead, and the caller sees a write
// that stopped early, as on a full disk. (A full disk never tears a rewrite: the
// bytes already have their place.)
// The limit is read when a file is opened or created, not at every write: a
// write is then one host call, as before (the limit is set before a program
// starts, by the shell or prlimit).
rlim_t g_size_limit = RLIM_INFINITY;

void ReadSizeLimit() {
  rlimit limit {};
  g_size_limit = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
}

bool PastSizeLimit(off_t at, std::size_t count) {
  if (g_size_limit == RLIM_INFINITY) return false;
  return static_cast<unsigned long long>(at) + count > g_size_limit;
}

// Opens the entry `found` names as a regular file, never through a link, never
// blocking on a pipe.
std::uint16_t OpenEntry(const Found& found, int flags, mode_t mode, int& fd) {
  fd = ::openat(found.dir.get(), found.host_name.c_str(),
                flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  if (fd < 0) return errno == ELOOP ? std::uint16_t{kDosAccessDenied} : dosname::DosErrorOf(errno, Op::Name);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return kDosAccessDenied;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  ReadSizeLimit();
  return kDosOk;
}

}  // namespace

void dosfs::InvalidateReadBuffers() { ++g_write_generation; }

std::uint16_t DosOpen(std::string_view name, std::uint8_t mode, DosHandle& handle) {
  if (const std::uint16_t e = faults::Check(DosCall::Open)) return e;
  const std::uint8_t access = mode & 0x07;
  int flags = 0;
  switch (access) {
    case kOpenRead: flags = O_RDONLY; break;
    case kOpenWrite: flags = O_WRONLY; break;
    case kOpenReadWrite: flags = O_RDWR; break;
    default: return kDosInvalidAccess;
  }
  Found found;
  if (const std::uint16_t e = Resolve(name, found, kDosFileNotFound)) return e;
  if (!found.exists) return kDosFileNotFound;
  if (found.is_root || !S_ISREG(found.st.st_mode)) return kDosAccessDenied;
  // DOS refuses to write a read-only file to anyone; the host would let root.
  if (access != kOpenRead && ReadOnly(found.dir.get(), found.host_name, found.st)) {
    return kDosAccessDenied;
  }
  const int slot = FreeSlot();
  if (slot < 0) return kDosTooManyOpenFiles;
  int fd = -1;
  if (const std::uint16_t e = OpenEntry(found, flags, 0, fd)) return e;
  g_files[slot] = OpenFile{fd, access};
  handle = static_cast<DosHandle>(slot);
  return kDosOk;
}

std::uint16_t DosCreate(std::string_view name, std::uint16_t attributes, DosHandle& handle) {
  if (const std::uint16_t e = faults::Check(DosCall::Create)) return e;
  if (attributes & (kAttrVolume | kAttrDirectory)) return kDosAccessDenied;
  Found found;
  if (const std::uint16_t e = Resolve(name, found, kDosPathNotFound)) return e;
  if (found.is_root || (found.exists && !S_ISREG(found.st.st_mode))) return kDosAccessDenied;
  if (found.exists && ReadOnly(found.dir.get(), found.host_name, found.st)) return kDosAccessDenied;
  const int slot = FreeSlot();
  if (slot < 0) return kDosTooManyOpenFiles;
  int fd = -1;
  std::uint16_t e = kDosOk;
  if (found.exists) {
    e = OpenEntry(found, O_RDWR | O_TRUNC, 0, fd);
  } else {
    // The handle writes even when the new file is read-only, as under DOS.
    const mode_t mode = (attributes & kAttrReadOnly) ? 0444 : 0666;
    e = OpenEntry(found, O_RDWR | O_CREAT | O_EXCL, mode, fd);
  }
  if (e != kDosOk) return e;
  ++g_write_generation;  // a truncated file: every buffer of it is stale
  g_files[slot] = OpenFile{fd, kOpenReadWrite};
  handle = static_cast<DosHandle>(slot);
  return kDosOk;
}

std::uint16_t DosRead(DosHandle handle, void* buffer, std::uint16_t count, std::uint16_t& done) {
  done = 0;
  if (const std::uint16_t e = faults::Check(DosCall::Read)) return e;
  OpenFile* f = FileOf(handle);
  if (!f) return kDosInvalidHandle;
  if (f->access == kOpenWrite) return kDosAccessDenied;
  auto* p = static_cast<unsigned char*>(buffer);
  Description& d = *f->shared;
  if (count <= kReadBufferBytes) {
    const off_t end = d.position + static_cast<off_t>(count);
    if (!d.Covers(d.position, count)) {
      d.buffer.resize(kReadBufferBytes);
      off_t fill_at = d.position;
      std::size_t fill = count;
      if (d.position == d.read_end) {
        fill = kReadBufferBytes;
      } else if (end == d.read_start) {
        fill_at = std::max<off_t>(0, end - static_cast<off_t>(kReadBufferBytes));
        fill = static_cast<std::size_t>(end - fill_at);
      }
      ssize_t n;
      do {
        faults::NoteHostRead(fill);
        n = ::pread(f->fd, d.buffer.data(), fill, fill_at);
      } while (n < 0 && errno == EINTR);
      if (n < 0) {
        d.buffer_bytes = 0;
        return dosname::DosErrorOf(errno, Op::Read);
      }
      d.buffer_start = fill_at;
      d.buffer_bytes = static_cast<std::size_t>(n);
      d.generation = g_write_generation;
    }
    d.read_start = d.position;
    d.read_end = end;
    // What the buffer holds from the position on; less than asked only at the end.
    const std::size_t from = static_cast<std::size_t>(d.position - d.buffer_start);
    const std::size_t take =
        from < d.buffer_bytes ? std::min<std::size_t>(count, d.buffer_bytes - from) : 0;
    std::copy_n(d.buffer.data() + from, take, p);
    done = static_cast<std::uint16_t>(take);
    d.position += static_cast<off_t>(take);
    return kDosOk;
  }
  d.read_start = d.position;
  d.read_end = d.position + static_cast<off_t>(count);
  while (done < count) {
    faults::NoteHostRead(count - done);
    const ssize_t n = ::pread(f->fd, p + done, count - done, d.position);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? std::uint16_t{kDosOk} : dosname::DosErrorOf(errno, Op::Read);
    }
    if (n == 0) break;  // end of file
    done = static_cast<std::uint16_t>(done + n);
    d.position += n;
  }
  return kDosOk;
}

namespace {
// After a write of bytes at `at` through d: d's own buffer takes the new bytes
// where it holds them, every other buffer becomes stale.
void NoteWrite(Description& d, off_t at, const unsigned char* bytes, std::size_t count) {
  const bool was_current = d.generation == g_write_generation;
  ++g_write_generation;
  if (!was_current) return;
  const off_t end = at + static_cast<off_t>(count);
  const off_t buffer_end = d.buffer_start + static_cast<off_t>(d.buffer_bytes);
  const off_t lo = std::max(at, d.buffer_start), hi = std::min(end, buffer_end);
  if (lo < hi)
    std::copy(bytes + (lo - at), bytes + (hi - at), d.buffer.data() + (lo - d.buffer_start));
  // A write that makes the file longer right behind the buffer is not in it; the
  // buffer still tells the truth about the bytes it holds.
  d.generation = g_write_generation;
}
}  // namespace

std::uint16_t DosWrite(DosHandle handle, const void* buffer, std::uint16_t count,
                       std::uint16_t& done) {
  done = 0;
  if (const std::uint16_t e = faults::Check(DosCall::Write)) return e;
  OpenFile* f = FileOf(handle);
  if (!f) return kDosInvalidHandle;
  if (f->access == kOpenRead) return kDosAccessDenied;
  if (count == 0) {
    // DOS: a write of 0 bytes sets the file's end at the current position.
    if (::ftruncate(f->fd, f->position()) != 0) return dosname::DosErrorOf(errno, Op::Write);
    ++g_write_generation;  // every buffer may hold bytes that are gone now
    return kDosOk;
  }
  std::uint16_t want = count;
  const int limit = faults::ShortWriteLimit();
  if (limit >= 0 && limit < want) want = static_cast<std::uint16_t>(limit);
  const auto* p = static_cast<const unsigned char*>(buffer);
  const off_t start = f->position();
  if (PastSizeLimit(start, want)) return kDosOk;  // nothing written: done is 0
  struct Noted {  // every way out of the loop tells the buffers what was written
    Description& d;
    off_t start;
    const unsigned char* p;
    std::uint16_t& done;
    ~Noted() {
      if (done > 0) NoteWrite(d, start, p, done);
    }
  } noted{*f->shared, start, p, done};
  while (done < want) {
    const ssize_t n = ::pwrite(f->fd, p + done, want - done, f->position());
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk or a file at its size limit ends the write with what is
      // written; the caller sees the short count.
      if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return kDosOk;
      return done > 0 ? std::uint16_t{kDosOk} : dosname::DosErrorOf(errno, Op::Write);
    }
    if (n == 0) break;
    done = static_cast<std::uint16_t>(done + n);
    f->position() += n;
  }
  return kDosOk;
}

std::uint16_t DosSeek(DosHandle handle, std::int32_t offset, std::uint8_t origin,
                      std::uint32_t& position) {
  if (const std::uint16_t e = faults::Check(DosCall::Seek)) return e;
  OpenFile* f = FileOf(handle);
  if (!f) return kDosInvalidHandle;
  off_t base = 0;
  switch (origin) {
    case kSeekSet: break;
    case kSeekCur: base = f->position(); break;
    case kSeekEnd: {
      struct stat st {};
      base = ::fstat(f->fd, &st) == 0 ? st.st_size : -1;
      break;
    }
    default: return kDosInvalidFunction;
  }
  if (base < 0) return dosname::DosErrorOf(errno, Op::Read);
  const long long target = static_cast<long long>(base) + offset;
  // DOS positions are 32 bits unsigned; the host refuses a negative one. The
  // position stays where it was.
  if (target < 0 || target > 0xFFFFFFFFLL) return kDosSeekError;
  f->position() = static_cast<off_t>(target);
  position = static_cast<std::uint32_t>(target);
  return kDosOk;
}

std::uint16_t DosClose(DosHandle handle) {
  if (const std::uint16_t e = faults::Check(DosCall::Close)) return e;
  OpenFile* f = FileOf(handle);
  if (!f) return kDosInvalidHandle;
  const int fd = std::exchange(f->fd, -1);
  // The handle is gone whatever close says (retrying a close is unsafe on Linux).
  if (::close(fd) != 0 && errno != EINTR) return dosname::DosErrorOf(errno, Op::Write);
  return kDosOk;
}

std::uint16_t DosDuplicate(DosHandle handle, DosHandle& copy) {
  if (const std::uint16_t e = faults::Check(DosCall::Duplicate)) return e;
  OpenFile* f = FileOf(handle);
  if (!f) return kDosInvalidHandle;
  const int slot = FreeSlot();
  if (slot < 0) return kDosTooManyOpenFiles;
  const int fd = ::fcntl(f->fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return dosname::DosErrorOf(errno, Op::Name);
  g_files[slot] = OpenFile{fd, f->access, f->shared};
  copy = static_cast<DosHandle>(slot);
  return kDosOk;
}

std::uint16_t DosCommit(DosHandle handle) {
  if (const std::uint16_t e = faults::Check(DosCall::Commit)) return e;
  OpenFile* f = FileOf(handle);
  if (!f) return kDosInvalidHandle;
  while (::fsync(f->fd) != 0) {
    if (errno == EINTR) continue;
    if (errno == EINVAL || errno == EROFS) return kDosOk;  // nothing to commit there
    return dosname::DosErrorOf(errno, Op::Write);
  }
  return kDosOk;
}

void DosCloseAll() {
  DosUnlockDir();
  for (OpenFile& f : g_files) {
    if (f.fd >= 0) ::close(f.fd);
    f = OpenFile{};
  }
}

namespace {
// Every power-on closes the handles an earlier run left open.
[[maybe_unused]] const bool g_closes_at_power_on = (AddPowerOnStep(&DosCloseAll), true);
}  // namespace

int DosOpenHandles() {
  int n = 0;
  for (const OpenFile& f : g_files) n += f.fd >= 0 ? 1 : 0;
  return n;
}

}  // namespace rezor::pc
