// Find-first (function 4Eh): the one DOS service that lists a directory. It owns
// the matching of a pattern's last component against the entries, the order the
// candidates are tried in, and the DOS date and time stamp of what it finds.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <deque>
#include <utility>
#include <vector>

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/dos_internal.h"
#include "rezor/platform/dos/dos_names.h"
#include "rezor/platform/dos/faults.h"

namespace rezor::pc {
namespace {

using faults::DosCall;
using dosname::Op;
using dosfs::AttributesOf;
using dosfs::Fd;
using dosfs::Found;
using dosfs::Step;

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

}  // namespace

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
    bool read_only = false;
    if (S_ISLNK(st.st_mode)) {
      std::deque<Step> steps;
      for (const std::string& p : dir_path) steps.push_back(Step{p, true});
      steps.push_back(Step{n, true});
      Found target;
      if (Walk(std::move(steps), target) != kDosOk || !target.exists) continue;
      st = target.st;
      read_only = S_ISREG(st.st_mode) && dosfs::ReadOnly(target.dir.get(), target.host_name, st);
    } else if (S_ISREG(st.st_mode)) {
      read_only = dosfs::ReadOnly(dir_fd.get(), n, st);
    }
    const std::uint8_t attr = AttributesOf(n, st, read_only);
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

}  // namespace rezor::pc
