// DOS file services over a Linux directory. This unit owns the root (the host
// directory that is C:\) and the handle table. A DOS name is read as text first
// (dos_names), then walked down from the root one component at a time with
// directory descriptors: each component is matched against the directory's entries
// (the exact name first, else one that differs only in case), every step opens with
// O_NOFOLLOW, and ".." has already been resolved as text. So the kernel never
// follows a symbolic link for us; a link is followed here, by reading it, and only
// while its target stays inside the root. Nothing a DOS name says can leave it.
//
// Choices DOS leaves open on this host:
// - Trailing blanks and dots of a component are dropped, as DOS does ("FOO." and
//   "FOO " name "FOO"); a component of nothing but dots and blanks is invalid.
// - Several host names that differ only in case (foo, FOO): the exact spelling wins,
//   else the first in byte order.
// - A link whose target leaves the root looks like a locked entry: 5 as the last
//   component, 3 in the middle; find-first skips it. A link inside the root works.
// - Hidden: host names beginning with "."; system: anything that is neither a file
//   nor a directory (devices, pipes, sockets), which DOS calls cannot open.
// - Read-only: no write bit for the caller's class (owner, group or other) in the
//   mode, whoever the caller is, so root sees a 0444 file as read-only as DOS would,
//   and, as under DOS, such a file is not opened for writing nor re-created.
// - The root has no directory entry: its attributes cannot be read (3).
// - Device names (CON, NUL, ...) are ordinary names, and names are not cut to 8.3.
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>  // renameat2
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dos_names.h"
#include "platform/faults.h"

namespace pc {
namespace {

using faults::DosCall;
using dosname::Op;

// Link hops allowed in one name before it counts as a loop.
constexpr int kMaxLinkHops = 16;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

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

std::string g_root = ".";
int g_root_fd = -1;         // O_PATH descriptor of the root
bool g_root_opened = false;  // tried once; -1 then means the root is gone
std::string g_root_real;     // its canonical host path, for absolute link targets
OpenFile g_files[kDosHandleTable];

int RootFd() {
  if (!g_root_opened) DosSetRoot(g_root);
  return g_root_fd;
}

Fd Reopen(int fd) { return Fd(::openat(fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC)); }

// One step of a walk: a DOS component (matched ignoring case) or a host name taken
// from a link target (matched exactly).
struct Step {
  std::string name;
  bool exact = false;
};

// Where a name led: the directory that holds the entry and the entry's host name
// (empty: the name is the root itself). For a missing last component, the name to
// create, exactly as the program passed it.
struct Found {
  Fd dir;
  std::vector<std::string> dir_path;  // host names from the root down to `dir`
  std::string host_name;
  bool exists = false;
  bool is_root = false;
  struct stat st {};
};

// Finds `step` in the directory `dir`: 0 with the host name and its lstat, ENOENT,
// or another errno.
int Lookup(int dir, const Step& step, std::string& host, struct stat& st) {
  host = step.name;
  if (!step.exact) {
    const int list_fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd >= 0) {
      DIR* d = ::fdopendir(list_fd);
      if (!d) {
        ::close(list_fd);
        return errno;
      }
      bool exact = false;
      std::string best;
      while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n == "." || n == "..") continue;
        if (n == step.name) {
          exact = true;
          break;
        }
        if (dosname::EqualIgnoringCase(n, step.name) && (best.empty() || n < best)) {
          best = n;
        }
      }
      ::closedir(d);
      if (!exact) {
        if (best.empty()) return ENOENT;
        host = best;
      }
    }
    // A directory we may search but not list: only the exact spelling can be found.
  }
  if (::fstatat(dir, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return 0;
}

// Splits a link target into steps from the root, or false when it leaves the root.
bool LinkTargetSteps(const std::string& target, std::vector<std::string> base,
                     std::vector<std::string>& out) {
  std::string_view rest = target;
  if (!rest.empty() && rest.front() == '/') {
    // Absolute: acceptable only when it names a place under the root.
    if (g_root_real.empty()) return false;
    const std::string_view root = g_root_real;
    if (rest.substr(0, root.size()) != root) return false;
    rest.remove_prefix(root.size());
    if (!rest.empty() && rest.front() != '/' && root != "/") return false;
    base.clear();
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == '/') {
      const std::string_view piece = rest.substr(start, i - start);
      start = i + 1;
      if (piece.empty() || piece == ".") continue;
      if (piece == "..") {
        if (base.empty()) return false;
        base.pop_back();
        continue;
      }
      base.emplace_back(piece);
    }
  }
  out = std::move(base);
  return true;
}

// Walks `steps` down from the root. 0 and `out` filled, or a DOS error. A missing
// last step is not an error here: out.exists tells.
std::uint16_t Walk(std::deque<Step> steps, Found& out) {
  const int root = RootFd();
  if (root < 0) return kDosPathNotFound;
  Fd cur = Reopen(root);
  if (!cur.ok()) return dosname::DosErrorOf(errno, Op::Name);
  std::vector<std::string> path;
  int hops = 0;
  while (!steps.empty()) {
    const Step step = std::move(steps.front());
    steps.pop_front();
    const bool last = steps.empty();
    std::string host;
    struct stat st {};
    const int err = Lookup(cur.get(), step, host, st);
    if (err == ENOENT) {
      if (!last) return kDosPathNotFound;
      out.dir = std::move(cur);
      out.dir_path = std::move(path);
      out.host_name = step.name;
      out.exists = false;
      return kDosOk;
    }
    if (err != 0) return dosname::DosErrorOf(err, Op::Name);
    if (S_ISLNK(st.st_mode)) {
      std::vector<std::string> target_steps;
      std::string target(PATH_MAX, '\0');
      const ssize_t n = ::readlinkat(cur.get(), host.c_str(), target.data(), target.size());
      if (n < 0) return dosname::DosErrorOf(errno, Op::Name);
      target.resize(static_cast<std::size_t>(n));
      if (++hops > kMaxLinkHops) return kDosPathNotFound;
      if (!LinkTargetSteps(target, path, target_steps)) {
        return last ? kDosAccessDenied : kDosPathNotFound;
      }
      // Start again from the root along the target, then the rest of the name.
      for (auto it = target_steps.rbegin(); it != target_steps.rend(); ++it) {
        steps.push_front(Step{std::move(*it), true});
      }
      cur = Reopen(root);
      if (!cur.ok()) return dosname::DosErrorOf(errno, Op::Name);
      path.clear();
      if (steps.empty()) break;  // the link names the root
      continue;
    }
    if (last) {
      out.dir = std::move(cur);
      out.dir_path = std::move(path);
      out.host_name = std::move(host);
      out.exists = true;
      out.st = st;
      return kDosOk;
    }
    if (!S_ISDIR(st.st_mode)) return kDosPathNotFound;
    Fd next(::openat(cur.get(), host.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.ok()) {
      // Replaced by a link or a file since the lookup: not followed.
      return errno == ELOOP ? std::uint16_t{kDosPathNotFound} : dosname::DosErrorOf(errno, Op::Name);
    }
    cur = std::move(next);
    path.push_back(std::move(host));
  }
  // No components: the root itself.
  if (::fstat(cur.get(), &out.st) != 0) return dosname::DosErrorOf(errno, Op::Name);
  out.dir = std::move(cur);
  out.dir_path.clear();
  out.host_name.clear();
  out.exists = true;
  out.is_root = true;
  return kDosOk;
}

// Reads a DOS name and walks it. missing_error: the error for an invalid last
// component (2 where a file is looked for, 3 where one is to be made).
std::uint16_t Resolve(std::string_view name, Found& out, std::uint16_t invalid_last_error) {
  const dosname::ParsedName parsed = dosname::Parse(name);
  if (parsed.drive != 'C') return kDosInvalidDrive;
  if (!parsed.valid) return parsed.invalid_is_last ? invalid_last_error : std::uint16_t{kDosPathNotFound};
  std::deque<Step> steps;
  for (const std::string& c : parsed.components) steps.push_back(Step{c, false});
  const std::uint16_t err = Walk(std::move(steps), out);
  if (err != kDosOk) return err;
  if (parsed.trailing_separator && (!out.exists || !S_ISDIR(out.st.st_mode))) {
    return kDosPathNotFound;
  }
  return kDosOk;
}

bool InGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  gid_t groups[NGROUPS_MAX];
  const int n = ::getgroups(NGROUPS_MAX, groups);
  return std::find(groups, groups + std::max(n, 0), gid) != groups + std::max(n, 0);
}

bool ReadOnlyByMode(const struct stat& st) {
  if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) == 0;
  if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) == 0;
  return (st.st_mode & S_IWOTH) == 0;
}

std::uint8_t AttributesOf(std::string_view host_name, const struct stat& st) {
  std::uint8_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    a = kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    a = kAttrArchive;
    if (ReadOnlyByMode(st)) a |= kAttrReadOnly;
  } else {
    a = kAttrSystem;
  }
  if (!host_name.empty() && host_name.front() == '.') a |= kAttrHidden;
  return a;
}

void DosStamp(std::time_t t, std::uint16_t& date, std::uint16_t& time) {
  std::tm tm {};
  if (!::localtime_r(&t, &tm) || tm.tm_year < 80) {
    date = (1 << 5) | 1;  // 1980-01-01, the first day DOS knows
    time = 0;
    return;
  }
  const int year = std::min(tm.tm_year - 80, 127);
  date = static_cast<std::uint16_t>((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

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
  return kDosOk;
}

}  // namespace

void DosSetRoot(const std::string& host_dir) {
  if (g_root_fd >= 0) ::close(g_root_fd);
  g_root = host_dir;
  g_root_opened = true;
  g_root_fd = ::open(host_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  g_root_real.clear();
  if (char* real = ::realpath(host_dir.c_str(), nullptr)) {
    g_root_real = real;
    std::free(real);
  }
}

const std::string& DosRoot() { return g_root; }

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
  if (access != kOpenRead && ReadOnlyByMode(found.st)) return kDosAccessDenied;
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
  if (found.exists && ReadOnlyByMode(found.st)) return kDosAccessDenied;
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

std::uint16_t DosFindFirst(std::string_view pattern, std::uint16_t attributes,
                           DosFindData& found) {
  if (const std::uint16_t e = faults::Check(DosCall::FindFirst)) return e;
  const dosname::ParsedName parsed = dosname::Parse(pattern, true);
  if (parsed.drive != 'C') return kDosInvalidDrive;
  if (!parsed.valid && !parsed.invalid_is_last) return kDosPathNotFound;
  if (parsed.components.empty() || parsed.trailing_separator || parsed.last_is_dot_dir) {
    return kDosPathNotFound;
  }
  // Only the volume label was asked for, and this disk has none.
  if (attributes == kAttrVolume) return kDosNoMoreFiles;
  if (!parsed.valid) return kDosNoMoreFiles;  // no entry can match that last piece
  const std::string& want = parsed.components.back();

  std::deque<Step> dir_steps;
  for (std::size_t i = 0; i + 1 < parsed.components.size(); ++i) {
    dir_steps.push_back(Step{parsed.components[i], false});
  }
  Found dir;
  if (const std::uint16_t e = Walk(std::move(dir_steps), dir)) return e;
  if (!dir.exists || !S_ISDIR(dir.st.st_mode)) return kDosPathNotFound;
  Fd dir_fd;
  std::vector<std::string> dir_path = dir.dir_path;
  if (dir.is_root) {
    dir_fd = std::move(dir.dir);
  } else {
    dir_fd = Fd(::openat(dir.dir.get(), dir.host_name.c_str(),
                         O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir_fd.ok()) return kDosPathNotFound;
    dir_path.push_back(dir.host_name);
  }

  std::vector<std::string> names;
  const int list_fd = ::openat(dir_fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) {
    // A directory we may search but not list: a name without wildcards is found
    // by its exact spelling, as every other service finds it there; a pattern
    // cannot be matched against entries we may not read.
    if (errno != EACCES || dosname::HasWildcards(want)) return dosname::DosErrorOf(errno, Op::Name);
    struct stat st {};
    if (::fstatat(dir_fd.get(), want.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      names.push_back(want);
    } else if (errno != ENOENT) {
      return dosname::DosErrorOf(errno, Op::Name);
    }
  } else {
    DIR* d = ::fdopendir(list_fd);
    if (!d) {
      ::close(list_fd);
      return dosname::DosErrorOf(errno, Op::Name);
    }
    while (const dirent* e = ::readdir(d)) {
      const std::string_view n = e->d_name;
      if (n == "." || n == "..") continue;
      if (dosname::WildcardMatch(want, n)) names.emplace_back(n);
    }
    ::closedir(d);
  }
  // The exact spelling first, then byte order: the host's directory order is
  // arbitrary, and a test must see the same entry every time.
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    if ((a == want) != (b == want)) return a == want;
    return a < b;
  });

  const std::uint16_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
  // An entry that matched but could not be looked at (a directory we may list but
  // not search) is no proof that nothing is there.
  std::uint16_t unreadable = 0;
  for (const std::string& n : names) {
    struct stat st {};
    if (::fstatat(dir_fd.get(), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT && unreadable == 0) unreadable = dosname::DosErrorOf(errno, Op::Name);
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      std::deque<Step> steps;
      for (const std::string& p : dir_path) steps.push_back(Step{p, true});
      steps.push_back(Step{n, true});
      Found target;
      if (Walk(std::move(steps), target) != kDosOk || !target.exists) continue;
      st = target.st;
    }
    const std::uint8_t attr = AttributesOf(n, st);
    if ((attr & special & ~attributes) != 0) continue;
    found.attributes = attr;
    DosStamp(st.st_mtime, found.date, found.time);
    found.size = S_ISREG(st.st_mode)
                     ? static_cast<std::uint32_t>(std::min<long long>(st.st_size, 0xFFFFFFFFLL))
                     : 0;
    found.name = n;
    return kDosOk;
  }
  return unreadable != 0 ? unreadable : std::uint16_t{kDosNoMoreFiles};
}

std::uint16_t DosGetAttributes(std::string_view name, std::uint16_t& attributes) {
  if (const std::uint16_t e = faults::Check(DosCall::GetAttributes)) return e;
  Found found;
  if (const std::uint16_t e = Resolve(name, found, kDosFileNotFound)) return e;
  if (found.is_root) return kDosPathNotFound;
  if (!found.exists) return kDosFileNotFound;
  attributes = AttributesOf(found.host_name, found.st);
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
  if (const std::uint16_t e = Resolve(name, found, kDosFileNotFound)) return e;
  if (found.is_root || (found.exists && S_ISDIR(found.st.st_mode))) return kDosAccessDenied;
  if (!found.exists) return kDosFileNotFound;
  if (::unlinkat(found.dir.get(), found.host_name.c_str(), 0) != 0) {
    return dosname::DosErrorOf(errno, Op::Name);
  }
  ++g_write_generation;  // a buffer of the deleted file must not be read again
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
  if (const std::uint16_t e = Resolve(new_name, to, kDosPathNotFound)) return e;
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
    out += dosname::UpperAscii(parsed.components[i]);
  }
  return out;
}

DosVersionInfo DosVersion() { return DosVersionInfo{6, 22}; }

std::uint16_t DosCountryCode(std::uint16_t& country) {
  if (const std::uint16_t e = faults::Check(DosCall::CountryCode)) return e;
  // The territory that decides date layout: LC_ALL overrides LC_TIME, which
  // overrides LANG, as the C library decides it.
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  country = dosname::CountryCodeOfLocale(locale ? locale : "");
  return kDosOk;
}

std::string DosGetEnv(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v ? std::string(v) : std::string();
}

void DosCloseAll() {
  for (OpenFile& f : g_files) {
    if (f.fd >= 0) ::close(f.fd);
    f = OpenFile{};
  }
}

int DosOpenHandles() {
  int n = 0;
  for (const OpenFile& f : g_files) n += f.fd >= 0 ? 1 : 0;
  return n;
}

}  // namespace pc
