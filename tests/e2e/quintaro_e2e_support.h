// What the end-to-end tests of the set-up program need beside the pseudo-terminal
// session: the control tables as their documented byte layout makes them (built
// here independently of the program, so a test compares against the format, not
// against the program's own writer), file snapshots to prove that nothing was
// written, today's date as the header stamps it, a replay of the terminal output
// up to the moment the program left the alternate screen (the last screens of a
// run are otherwise gone when the test looks), and the way to run the program as
// a user without rights.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rezor/platform/pc/cp437.h"
#include "tests/e2e/pty_session.h"
#include "tests/support/dbf_image.h"
#include "tests/support/files.h"

namespace e2e {

// --- files ---

using testing_support::ReadBytes;
using testing_support::WriteBytes;

// A file as it stands: its bytes (none for a directory) and its modification
// time, to the nanosecond.
struct FileSnapshot {
  bool exists = false;
  std::string bytes;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileSnapshot&) const = default;
};

inline FileSnapshot Snapshot(const std::string& path) {
  FileSnapshot s;
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  if (S_ISREG(st.st_mode)) s.bytes = ReadBytes(path);
  s.mtime_ns = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

inline bool IsDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// --- dBASE III tables as documented ---

using testing_support::DbfDate;
using testing_support::DbfField;
using testing_support::DbfImage;  // the layout the table engine writes

inline DbfDate LocalDate() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// CTL\_VER.DBF: NUM N 5.2; num is the record's five characters (" 1.00").
inline std::string VersionTable(DbfDate date, std::vector<std::string> nums = {" 1.00"}) {
  std::vector<std::string> records;
  for (const std::string& n : nums) records.push_back(" " + n);
  return DbfImage({{"NUM", 'N', 5, 2}}, records, date);
}

// CTL\_GSET.DBF: ULOGPATH C 45; path is padded with blanks to 45 characters.
inline std::string SettingsTable(DbfDate date, std::string path = "C:\\TBBS\\", bool with_record = true) {
  path.resize(45, ' ');
  std::vector<std::string> records;
  if (with_record) records.push_back(" " + path);
  return DbfImage({{"ULOGPATH", 'C', 45, 0}}, records, date);
}

// A date no run of the program stamps: a header carrying it was not rewritten.
inline constexpr DbfDate kOldDate{1999, 12, 31};

// --- the screen as it stood when the program left the alternate screen ---

// Feeds the bytes a session received into a terminal of its own, up to the moment
// the program started to put the terminal back. The session's own terminal has
// switched to the normal screen by then; this one still shows the program's last
// frame (the cleared screen at a normal end, the halt screen after an error).
class ReplayedScreen {
 public:
  ReplayedScreen(const PtySession& s) : cols_(s.cols()), rows_(s.rows()) {
    origin_col_ = s.origin_col();
    origin_row_ = s.origin_row();
    const std::string& out = s.output();
    std::size_t cut = out.rfind("\x1b[?2004l");  // bracketed paste off: only on leaving
    if (cut != std::string::npos) {
      std::size_t reset = out.rfind("\x1b[0m", cut);
      if (reset != std::string::npos && cut - reset < 64) cut = reset;
    } else {
      cut = out.size();
    }
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, &Prop, nullptr,
                                                   nullptr, nullptr, nullptr};
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
    vterm_input_write(vt_, out.data(), cut);
    complete_ = cut < out.size();
  }
  ~ReplayedScreen() { vterm_free(vt_); }
  ReplayedScreen(const ReplayedScreen&) = delete;
  ReplayedScreen& operator=(const ReplayedScreen&) = delete;

  // False when the output holds no leaving of the alternate screen.
  bool complete() const { return complete_; }
  bool alt_screen() const { return alt_screen_; }
  bool cursor_visible() const { return cursor_visible_; }

  std::string PcText(int col, int row, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i) s += CellAt(col + i, row).first;
    return s;
  }
  int PcAttr(int col, int row) const { return CellAt(col, row).second; }
  // All 25 rows, for failure messages.
  std::string Text() const {
    std::string s;
    for (int row = 1; row <= 25; ++row) s += PcText(1, row, 80) + "\n";
    return s;
  }
  int pc_cursor_col() const { return Cursor().col - origin_col_ + 1; }
  int pc_cursor_row() const { return Cursor().row - origin_row_ + 1; }

 private:
  static int Prop(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<ReplayedScreen*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
    return 1;
  }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }
  static int Pc(const VTermColor& c, bool background) {
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) return -1;
    if (!VTERM_COLOR_IS_INDEXED(&c) || c.indexed.idx >= 16) return -2;
    int i = c.indexed.idx, base = i & 7;
    return (((base & 1) << 2) | (base & 2) | ((base & 4) >> 2)) | (i & 8);
  }
  // The cell's text and PC attribute (-1 for the terminal's default colours).
  std::pair<std::string, int> CellAt(int col, int row) const {
    VTermScreenCell c;
    VTermPos pos{origin_row_ + row - 1, origin_col_ + col - 1};
    if (!vterm_screen_get_cell(screen_, pos, &c)) return {" ", -1};
    std::string text;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) rezor::pc::AppendUtf8(text, c.chars[i]);
    if (text.empty()) text = " ";
    int fg = Pc(c.fg, false), bg = Pc(c.bg, true);
    int attr = fg < 0 || bg < 0 ? -1 : (bg & 7) << 4 | fg | (c.attrs.blink ? 0x80 : 0);
    return {text, attr};
  }

  int cols_, rows_, origin_col_ = 0, origin_row_ = 0;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool complete_ = false, alt_screen_ = false, cursor_visible_ = true;
};

// --- a user without rights ---

// The options that run the program as `nobody` when the tests run as root (root
// may write anywhere, so a read-only home would prove nothing); otherwise the
// program runs as the current user. Empty program: no way to drop the rights
// (then the test skips).
inline SessionOptions WithoutRights(SessionOptions o) {
  if (::geteuid() != 0) return o;
  const passwd* nobody = ::getpwnam("nobody");
  const char* setpriv = "/usr/bin/setpriv";
  if (!nobody || ::access(setpriv, X_OK) != 0) {
    o.program.clear();
    return o;
  }
  o.args.insert(o.args.begin(), {"--reuid=" + std::to_string(nobody->pw_uid),
                                 "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                                 o.program});
  o.program = setpriv;
  return o;
}

// A home directory for the set-up program (its drive C:), removed at the end.
class QuintaroHome {
 public:
  explicit QuintaroHome(const char* prefix = "quintaro-e2e") : dir_(prefix) {}
  const std::string& dir() const { return dir_.path(); }
  std::string Path(const std::string& relative) const { return dir_.Path(relative); }
  std::string Ver() const { return Path("CTL/_VER.DBF"); }
  std::string Gset() const { return Path("CTL/_GSET.DBF"); }

  void MakeCtl() const { ::mkdir(Path("CTL").c_str(), 0755); }
  // Both tables as a previous run would have left them, dated so that any
  // rewrite of a header shows.
  void PrepareTables(const std::string& path = "C:\\TBBS\\") const {
    MakeCtl();
    WriteBytes(Ver(), VersionTable(kOldDate));
    WriteBytes(Gset(), SettingsTable(kOldDate, path));
  }
  // The names in CTL, sorted (run as the test's own user, who may list it).
  std::vector<std::string> CtlEntries() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(Path("CTL"), ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  testing_support::TempDir dir_;
};

#ifdef QUINTARO_BINARY
// The set-up program in that home.
inline SessionOptions Quintaro(const QuintaroHome& home) {
  SessionOptions o;
  o.program = QUINTARO_BINARY;
  o.home = home.dir();
  return o;
}
#endif

}  // namespace e2e
