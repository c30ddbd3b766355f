// DOS names walked down to host entries. This unit owns the root (the host
// directory that is C:\, its descriptor and canonical path) and the walk: a DOS
// name is read as text first (dos_names), then walked down from the root one
// component at a time with directory descriptors: each component is matched
// against the directory's entries (the exact name first, else one that differs
// only in case), every step opens with O_NOFOLLOW, and ".." has already been
// resolved as text. So the kernel never follows a symbolic link for us; a link is
// followed here, by reading it, and only while its target stays inside the root.
// Nothing a DOS name says can leave it. It also says which DOS attributes a host
// entry shows. The handle table is dos_files.cpp, find-first dos_find.cpp, the
// directory services dos_dirs.cpp.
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
// - Read-only: a file with no write bit at all in its mode, for every user, root
//   included, as DOS would see it; any other file is read-only when the host says
//   this process may not write it (faccessat with the effective ids), so root may
//   write another owner's 0644 table. As under DOS, a read-only file is not opened
//   for writing nor re-created.
// - The root has no directory entry: its attributes cannot be read (3).
// - Device names (CON, NUL, ...) are ordinary names, and names are not cut to 8.3.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/dos_internal.h"
#include "rezor/platform/dos/dos_names.h"

namespace rezor::pc {
namespace {

using dosname::Op;

// Link hops allowed in one name before it counts as a loop.
constexpr int kMaxLinkHops = 16;

std::string g_root = ".";
int g_root_fd = -1;         // O_PATH descriptor of the root
bool g_root_opened = false;  // tried once; -1 then means the root is gone
std::string g_root_real;     // its canonical host path, for absolute link targets

int RootFd() {
  if (!g_root_opened) DosSetRoot("");
  return g_root_fd;
}

}  // namespace

void DosSetRoot(const std::string& host_dir) {
  if (g_root_fd >= 0) ::close(g_root_fd);
  g_root = host_dir.empty() ? "." : host_dir;
  g_root_opened = true;
  // The directory itself from now on: a path looked up again later could by then
  // name another directory (the start directory renamed, a link in its place).
  g_root_fd = ::open(g_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  g_root_real.clear();
  if (g_root_fd < 0) return;
  // Where that directory is now, read from the descriptor; it only tells an
  // absolute link target that points inside, which is then walked from the
  // descriptor like any other name.
  const std::string self = "/proc/self/fd/" + std::to_string(g_root_fd);
  std::string real(PATH_MAX, '\0');
  const ssize_t n = ::readlink(self.c_str(), real.data(), real.size());
  if (n > 0 && real[0] == '/') {
    real.resize(static_cast<std::size_t>(n));
    g_root_real = std::move(real);
  } else if (char* path = ::realpath(g_root.c_str(), nullptr)) {
    g_root_real = path;
    std::free(path);
  }
}

const std::string& DosRoot() { return g_root; }

namespace dosfs {
namespace {

Fd Reopen(int fd) { return Fd(::openat(fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC)); }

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

}  // namespace

std::uint16_t Walk(std::deque<Step> steps, Found& out, Last last_link) {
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
    if (S_ISLNK(st.st_mode) && !(last && last_link == Last::Entry)) {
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

// Reads a DOS name and walks it. invalid_last_error: the error for an invalid last
// component (2 where a file is looked for, 3 where one is to be made).
std::uint16_t Resolve(std::string_view name, Found& out, std::uint16_t invalid_last_error,
                      Last last) {
  const dosname::ParsedName parsed = dosname::Parse(name);
  if (parsed.drive != 'C') return kDosInvalidDrive;
  if (!parsed.valid) return parsed.invalid_is_last ? invalid_last_error : std::uint16_t{kDosPathNotFound};
  std::deque<Step> steps;
  for (const std::string& c : parsed.components) steps.push_back(Step{c, false});
  const std::uint16_t err = Walk(std::move(steps), out, last);
  if (err != kDosOk) return err;
  if (parsed.trailing_separator && (!out.exists || !S_ISDIR(out.st.st_mode))) {
    return kDosPathNotFound;
  }
  return kDosOk;
}

bool ReadOnly(int dir, const std::string& name, const struct stat& st) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  if (::faccessat(dir, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0) return false;
  // Only a refusal of the right makes a file read-only; a read-only file system is
  // the write's own error (19), a failed check proves nothing.
  return errno == EACCES || errno == EPERM;
}

std::uint8_t AttributesOf(std::string_view host_name, const struct stat& st, bool read_only) {
  std::uint8_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    a = kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    a = kAttrArchive;
    if (read_only) a |= kAttrReadOnly;
  } else {
    a = kAttrSystem;
  }
  if (!host_name.empty() && host_name.front() == '.') a |= kAttrHidden;
  return a;
}

}  // namespace dosfs
}  // namespace rezor::pc
