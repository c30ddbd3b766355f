// What the DOS service units share and no caller sees: how a DOS name is walked
// down to a host entry (dos_walk.cpp), the attributes an entry shows, and the one
// hook into the read buffers (dos_files.cpp) that a service changing the disk
// behind every handle must call. Callers use rezor/platform/dos/dos.h.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rezor::pc::dosfs {

// An owned host file descriptor; -1 when none.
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
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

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

// Whether a walk follows a symbolic link that is the name's last component, or
// stops at the link itself (a delete removes the entry, a rename's new name is
// taken when nothing of that name is there).
enum class Last : bool { Follow, Entry };

// Walks `steps` down from the root. 0 and `out` filled, or a DOS error. A missing
// last step is not an error here: out.exists tells.
std::uint16_t Walk(std::deque<Step> steps, Found& out, Last last = Last::Follow);

// Reads a DOS name and walks it. invalid_last_error: the error for an invalid last
// component (2 where a file is looked for, 3 where one is to be made).
std::uint16_t Resolve(std::string_view name, Found& out, std::uint16_t invalid_last_error,
                      Last last = Last::Follow);

// Read-only as DOS sees it: a file nobody may write (no write bit in its mode),
// for root too, as under DOS; otherwise what the host says of this process's
// right to write the entry `name` of the directory `dir`.
bool ReadOnly(int dir, const std::string& name, const struct stat& st);
// The DOS attribute bits of a host entry; read_only as ReadOnly found it.
std::uint8_t AttributesOf(std::string_view host_name, const struct stat& st, bool read_only);

// Makes every open file's read buffer stale: for a service that changes what the
// disk holds without writing through a handle (a delete).
void InvalidateReadBuffers();

}  // namespace rezor::pc::dosfs
