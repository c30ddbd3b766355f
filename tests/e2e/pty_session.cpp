// The pseudo-terminal session behind the end-to-end tests.
#include "tests/e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "rezor/platform/pc/cp437.h"

namespace e2e {

namespace key {
namespace {
// n must be 1 to 12, since it indexes kTilde without a check. mod is xterm's modifier parameter,
// which is 1 plus a bit mask: 1 plain, 2 Shift, 3 Alt, 5 Ctrl.
std::string Fn(int n, int mod) {
  // xterm: F1-F4 as SS3 P-S (CSI 1;mod P-S with a modifier), F5-F12 as CSI n~.
  static constexpr int kTilde[] = {0, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  // ShiftF(1) comes out as ESC [1;2P, while a plain F1 is ESC O P.
  if (n >= 1 && n <= 4) {
    char f = static_cast<char>('P' + n - 1);
    return mod == 1 ? std::string("\x1bO") + f : "\x1b[1;" + std::to_string(mod) + f;
  }
  // The codes skip 16 and 22, so they are looked up, not computed: CtrlF(5) takes kTilde[5] = 15
  // and becomes ESC [15;5~.
  std::string s = "\x1b[" + std::to_string(kTilde[n]);
  if (mod != 1) s += ";" + std::to_string(mod);
  return s + "~";
}
}  // namespace
std::string F(int n) { return Fn(n, 1); }
std::string ShiftF(int n) { return Fn(n, 2); }
std::string CtrlF(int n) { return Fn(n, 5); }
std::string AltF(int n) { return Fn(n, 3); }
std::string Alt(char c) { return std::string("\x1b") + c; }
}  // namespace key

namespace {

// Steady time, so a change of the wall clock neither shortens nor stretches a deadline.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void AppendUtf8(std::string& out, std::uint32_t cp) { rezor::pc::AppendUtf8(out, cp); }

// Whether the process or any of its threads or descendants is runnable (state R
// in /proc): it still has output to make. Read before the terminal is looked at
// again, so a writer blocked on a full terminal shows as bytes waiting instead.
bool AnyRunnable(pid_t pid, int depth = 0) {
  namespace fs = std::filesystem;
  // With an error code the iterator starts at its end when the process is already gone, so that
  // case reads as not runnable instead of throwing.
  std::error_code ec;
  std::string base = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : fs::directory_iterator(base, ec)) {
    std::FILE* f = std::fopen((task.path() / "stat").c_str(), "r");
    if (!f) continue;
    char buf[512];
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // pid (comm) state ...: the name may hold blanks and parentheses.
    const char* close = std::strrchr(buf, ')');
    if (close && close[1] == ' ' && close[2] == 'R') return true;
    // The kernel keeps a children list per thread, hence the look inside the task loop. The depth
    // limit bounds the recursion: the program is depth 0 and its descendants are examined down to
    // depth 4.
    if (depth < 4) {
      std::FILE* c = std::fopen((task.path() / "children").c_str(), "r");
      if (!c) continue;
      long child;
      bool runnable = false;
      while (!runnable && std::fscanf(c, "%ld", &child) == 1)
        runnable = AnyRunnable(static_cast<pid_t>(child), depth + 1);
      std::fclose(c);
      if (runnable) return true;
    }
  }
  return false;
}

// ANSI colour index 0-15 to PC colour: the same bit swap both ways.
int PcFromAnsi(int i) {
  // ANSI has red in bit 0 and blue in bit 2, the PC the other way round; green stays in the middle
  // and bit 3 is brightness. ANSI 1 (red) becomes 4, 3 becomes 6, 9 becomes 12.
  int base = i & 7;
  int pc = ((base & 1) << 2) | (base & 2) | ((base & 4) >> 2);
  return pc | (i & 8);
}

// Gives 0-15 for a PC colour, -1 for the terminal's default and -2 for a colour with no PC
// counterpart. Callers must expect both negative values; PcAttr folds them into one.
int PcFromColor(const VTermColor& c, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) return -1;
  // Palette entries from 16 up are not compared with the VGA table, whatever colour they stand
  // for.
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx < 16 ? PcFromAnsi(c.indexed.idx) : -2;
  std::uint32_t rgb = (std::uint32_t{c.rgb.red} << 16) | (std::uint32_t{c.rgb.green} << 8) | c.rgb.blue;
  static constexpr std::uint32_t kVga[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // The table is already in PC order, so its index is the answer without the bit swap: 0xAA0000
  // gives 4.
  for (int i = 0; i < 16; ++i) {
    if (kVga[i] == rgb) return i;
  }
  return -2;  // a colour outside the VGA palette
}

}  // namespace

// libvterm takes plain function pointers with a user pointer, so these are static functions that
// get the session back from that pointer. The struct is the session's friend because they touch
// its private fields.
struct SessionCallbacks {
  static void Output(const char* s, std::size_t len, void* user) {
    auto* self = static_cast<PtySession*>(user);
    // When da2 is set, Feed sends the configured answer itself. libvterm's own one, which starts
    // with ESC [>, has to be dropped here or the program would get two.
    const bool replaced_da2 = !self->options_.da2.empty() && std::string_view(s, len).substr(0, 3) == "\x1b[>";
    if (self->options_.answer_queries && self->master_ >= 0 && !replaced_da2) {
      ssize_t r = ::write(self->master_, s, len);
      (void)r;
    }
  }
  // Keeps the latest value of the properties the tests ask about. They change only while Feed
  // passes output to libvterm, so they are as old as the last read.
  static int TermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<PtySession*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: self->cursor_visible_ = val->boolean; break;
      case VTERM_PROP_ALTSCREEN: self->alt_screen_ = val->boolean; break;
      case VTERM_PROP_CURSORSHAPE: self->cursor_shape_ = val->number; break;
      case VTERM_PROP_MOUSE: self->mouse_mode_ = val->number; break;
      default: break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<PtySession*>(user)->bells_;
    return 1;
  }
};

namespace {
// The handlers go by position: properties are fourth, the bell fifth. The others stay null because
// cells are fetched on demand in At. libvterm keeps the pointer, so the table must outlive the
// sessions.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, SessionCallbacks::TermProp, SessionCallbacks::Bell,
    nullptr, nullptr, nullptr};
}  // namespace

// Everything the program can look at early (window size, line settings, view pipe) is set up
// before the fork. The argument and environment arrays are built before it too, so the child has
// only system calls left to make.
PtySession::PtySession(SessionOptions options)
    : options_(std::move(options)), cols_(options_.cols), rows_(options_.rows) {
  if (options_.home.empty()) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // literal.
    char tmpl[] = "/tmp/quintaro-e2e-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    home_ = tmpl;
    // Only a directory made here is ever removed by the destructor; a home passed in by the caller
    // stays.
    own_home_ = true;
  } else {
    home_ = options_.home;
  }

  // O_NOCTTY keeps the terminal from becoming the test runner's own controlling terminal, and
  // O_CLOEXEC keeps this descriptor out of the program.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  const char* slave_name = ::ptsname(master_);
  // The slave end stays open here for the whole session. RestoreProblems and UnreadInput still
  // need it after the program has ended, and without it reads on the master would fail with a
  // hang-up once the last program closed its side.
  slave_ = ::open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal's slave");
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols_);
  ws.ws_row = static_cast<unsigned short>(rows_);
  ::ioctl(master_, TIOCSWINSZ, &ws);
  ::tcgetattr(slave_, &initial_);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

  // libvterm takes rows before columns, unlike the rest of this class.
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, SessionCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_reset(screen_, 1);

  // The view the terminal host shows comes through a pipe of its own, as
  // "view <shown> <origin col> <origin row>" lines (QUINTARO_VIEW_FD).
  int view_pipe[2];
  if (::pipe2(view_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The read end must not block, because ReadView reads until nothing is left.
  view_fd_ = view_pipe[0];
  ::fcntl(view_fd_, F_SETFL, ::fcntl(view_fd_, F_GETFL) | O_NONBLOCK);

  // The environment: pinned, nothing inherited but PATH.
  std::map<std::string, std::string> env = {{"LANG", "C.UTF-8"},
                                            {"TERM", "xterm-256color"},
                                            {"HOME", home_},
                                            {"QUINTARO_VIEW_FD", std::to_string(kViewFd)}};
  // The order decides who wins: pinned values, then PATH, then the caller's env over both, and
  // last unset, which removes a name even if env has just added it.
  if (const char* path = std::getenv("PATH")) env["PATH"] = path;
  for (const auto& [k, v] : options_.env) env[k] = v;
  for (const std::string& k : options_.unset) env.erase(k);
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // Pointers are taken only once env_strings is complete; growing the vector afterwards could move
  // the strings and leave them dangling. The same holds for args below.
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  // execve does not search PATH, and it runs after the change to the home directory, so a relative
  // program path would be looked up from there.
  std::vector<std::string> args = {options_.program};
  args.insert(args.end(), options_.args.begin(), options_.args.end());
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(slave_, 0);
    ::dup2(slave_, 1);
    ::dup2(slave_, 2);
    // dup2 onto the same number does nothing and would leave close-on-exec set, so in that case
    // the flag is cleared by hand.
    if (view_pipe[1] == kViewFd)
      ::fcntl(kViewFd, F_SETFD, 0);
    else
      ::dup2(view_pipe[1], kViewFd);  // dup2 leaves close-on-exec off
    if (::chdir(home_.c_str()) != 0) ::_exit(126);
    // Signals as a shell would leave them for a new program.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH, SIGTSTP}) ::signal(sig, SIG_DFL);
    // The signal mask survives execve, so a signal blocked in the test runner would otherwise stay
    // blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(view_pipe[1]);
}

// A program still running is killed and then reaped, so no zombie is left. Once exited_ is set the
// process number may belong to another process and must not be signalled.
PtySession::~PtySession() {
  if (pid_ > 0 && !exited_) {
    ::kill(pid_, SIGKILL);
    int status;
    ::waitpid(pid_, &status, 0);
  }
  if (vt_) vterm_free(vt_);
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (view_fd_ >= 0) ::close(view_fd_);
  if (own_home_ && !options_.keep_home) {
    // The error code keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
}

// Takes each piece of output through three steps: keep it raw for Modes and output(), answer the
// queries libvterm leaves to the session, then let libvterm draw it.
void PtySession::Feed(const char* data, std::size_t len) {
  // Stepping back three bytes finds a four-byte query such as ESC [?u even when it is split over
  // two reads. An earlier whole one cannot fit into three bytes, so it is not answered again.
  std::size_t scanned = output_.size() >= 3 ? output_.size() - 3 : 0;
  output_.append(data, len);
  if (options_.kitty_keyboard && output_.find("\x1b[?u", scanned) != std::string::npos) {
    Type("\x1b[?0u");  // kitty answers its query before the device attributes
  }
  if (!options_.xtversion.empty() && output_.find("\x1b[>0q", scanned) != std::string::npos)
    Type("\x1bP>|" + options_.xtversion + "\x1b\\");
  if (!options_.da2.empty() && output_.find("\x1b[>c", scanned) != std::string::npos)
    Type("\x1b[>" + options_.da2 + "c");
  vterm_input_write(vt_, data, len);
}

// Waits up to wait_ms for the first byte, then takes all that is there. True means output was
// read; 0 makes it a mere look. The view pipe is read on both ways out, so a view change without
// any output is noticed too.
bool PtySession::ReadAvailable(int wait_ms) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, wait_ms) <= 0) {
    ReadView();
    return false;
  }
  bool any = false;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(master_, buf, sizeof buf);
    // The master does not block, so the usual end of this loop is EAGAIN on an emptied terminal.
    if (n <= 0) break;
    Feed(buf, static_cast<std::size_t>(n));
    any = true;
  }
  // The host reports a view before it sends the frame that shows it, so the
  // origin read here is the one of the frames read so far (or a later one).
  ReadView();
  return any;
}

// An unfinished line stays in view_text_ until its rest arrives. When several lines have come, the
// last one counts; a line of another form is dropped.
void PtySession::ReadView() {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(view_fd_, buf, sizeof buf);
    if (n <= 0) break;
    view_text_.append(buf, static_cast<std::size_t>(n));
  }
  for (std::size_t nl; (nl = view_text_.find('\n')) != std::string::npos; view_text_.erase(0, nl + 1)) {
    int shown = 0, col = 0, row = 0;
    if (std::sscanf(view_text_.c_str(), "view %d %d %d", &shown, &col, &row) == 3) {
      view_known_ = true;
      view_shown_ = shown != 0;
      view_col_ = col;
      view_row_ = row;
    }
  }
}

// Writes all the bytes, going on after a partial write.
void PtySession::Type(std::string_view bytes) {
  std::size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = ::write(master_, bytes.data() + off, bytes.size() - off);
    if (n < 0 && errno == EAGAIN) {
      // The terminal's input is full. The program may itself be stuck writing output nobody takes,
      // so reading here lets it go on and come back to its input; merely waiting could leave both
      // sides stuck.
      ReadAvailable(10);
      continue;
    }
    if (n <= 0) return;
    off += static_cast<std::size_t>(n);
  }
}

// The origin counts from 0 and col from 1, so their sum is the 1-based position an SGR report
// needs. With an origin column of 10, column 5 is sent as 15.
void PtySession::MousePress(int col, int row, int button) {
  Type("\x1b[<" + std::to_string(button) + ";" + std::to_string(origin_col() + col) + ";" +
       std::to_string(origin_row() + row) + "M");
}

// In SGR form a final small m marks the release, and the button number is still sent.
void PtySession::MouseRelease(int col, int row, int button) {
  Type("\x1b[<" + std::to_string(button) + ";" + std::to_string(origin_col() + col) + ";" +
       std::to_string(origin_row() + row) + "m");
}

void PtySession::MouseMove(int col, int row, int held_button) {
  // 32 flags motion and 3 stands for no button: a plain move sends 35, a drag with the left button
  // 32.
  int code = 32 + (held_button < 0 ? 3 : held_button);
  Type("\x1b[<" + std::to_string(code) + ";" + std::to_string(origin_col() + col) + ";" +
       std::to_string(origin_row() + row) + "M");
}

// After running() has collected the exit status the number may be reused, so nothing is sent any
// more.
void PtySession::Signal(int sig) {
  if (pid_ > 0 && !exited_) ::kill(pid_, sig);
}

void PtySession::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  // libvterm gets the new size before the kernel tells the program, so the redraw lands on a grid
  // that already fits.
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the program
}

void PtySession::Pump(int ms) {
  std::int64_t until = NowMs() + ms;
  // ReadAvailable returns as soon as output has come, so the time left is worked out again each
  // round. Unlike Settle, this does not stop early when the output goes quiet.
  for (std::int64_t left = ms; left > 0; left = until - NowMs()) ReadAvailable(static_cast<int>(left));
}

// Reaching the time-out is not reported; a test that depends on the result has to check the screen
// itself.
void PtySession::Settle(int quiet_ms, int timeout_ms) {
  std::int64_t until = NowMs() + timeout_ms;
  while (NowMs() < until) {
    if (ReadAvailable(quiet_ms)) continue;
    if (pid_ > 0 && !exited_ && AnyRunnable(pid_)) continue;
    // The program may have written and gone to sleep between the quiet wait and the look at /proc.
    // This last look without waiting catches that output.
    if (!ReadAvailable(0)) return;
  }
}

bool PtySession::WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  // A frame is one write() but may arrive in pieces (the pseudo-terminal hands
  // over about 4 KB at a time), and a busy machine may run the writer late: a
  // state that holds on a first piece is taken only once the output has been
  // quiet and no process of the program's is left with work to do. On the
  // time-out the state as it stands is the answer.
  std::int64_t until = NowMs() + timeout_ms;
  for (;;) {
    if (done()) {
      // Quiet may have read more and changed the screen, so the condition is asked again before it
      // counts.
      if (Quiet() && done()) return true;
      if (NowMs() >= until) return done();
      continue;
    }
    if (NowMs() >= until) return false;
    // Short waits, so the deadline is checked about every 20 ms even if no output comes.
    ReadAvailable(20);
  }
}

// One round of the test Settle repeats. A true answer costs at least kQuietMs, which is therefore
// the least a successful WaitUntil takes.
bool PtySession::Quiet() {
  if (ReadAvailable(kQuietMs)) return false;
  if (pid_ > 0 && !exited_ && AnyRunnable(pid_)) return false;
  return !ReadAvailable(0);
}

bool PtySession::WaitForText(std::string_view utf8, int timeout_ms) {
  return WaitUntil([&] { return Contains(utf8); }, timeout_ms);
}

Cell PtySession::At(int col, int row) const {
  Cell cell;
  VTermScreenCell c;
  VTermPos pos{row, col};
  // A position outside the terminal gives a blank with default colours, not an error. PcCell
  // relies on this when a smaller terminal shows only part of the 80 x 25 screen.
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_ || !vterm_screen_get_cell(screen_, pos, &c)) {
    cell.text = " ";
    return cell;
  }
  cell.text.clear();
  // A cell can hold a base character followed by combining marks; a zero ends the list.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) AppendUtf8(cell.text, c.chars[i]);
  if (cell.text.empty()) cell.text = " ";
  cell.fg = PcFromColor(c.fg, false);
  cell.bg = PcFromColor(c.bg, true);
  cell.bold = c.attrs.bold;
  cell.underline = c.attrs.underline != 0;
  cell.blink = c.attrs.blink;
  cell.reverse = c.attrs.reverse;
  return cell;
}

// A byte offset in the result is not a column, since characters beyond ASCII take several bytes.
// Use PcText or At for positions.
std::string PtySession::Row(int row) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) s += At(c, row).text;
  return s;
}

std::string PtySession::Screen() const {
  std::string s;
  for (int r = 0; r < rows_; ++r) {
    if (r) s += '\n';
    s += Row(r);
  }
  return s;
}

// Rows are searched one by one, so a text that wraps onto the next row is not found.
bool PtySession::Contains(std::string_view utf8) const {
  for (int r = 0; r < rows_; ++r) {
    if (Row(r).find(utf8) != std::string::npos) return true;
  }
  return false;
}

int PtySession::cursor_col() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

int PtySession::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

// Before the host has reported a view (or for a program that reports none), the
// screen is taken as centred.
int PtySession::origin_col() const { return view_known_ ? view_col_ : std::max(0, (cols_ - 80) / 2); }
// On a 100 x 30 terminal the assumed origin is column (100 - 80) / 2 = 10 and row (30 - 25) / 2 =
// 2. On a smaller one it is 0 until a view is reported.
int PtySession::origin_row() const { return view_known_ ? view_row_ : std::max(0, (rows_ - 25) / 2); }

std::string PtySession::PcText(int col, int row, int count) const {
  std::string s;
  for (int i = 0; i < count; ++i) s += PcCell(col + i, row).text;
  return s;
}

// Background 7 with foreground 1 gives 0x71. The background keeps only three bits because bit 7
// means blink, so a bright background reads as its dark form. Colours outside the palette give -1
// as well.
int PtySession::PcAttr(int col, int row) const {
  Cell c = PcCell(col, row);
  if (c.fg < 0 || c.bg < 0) return -1;
  return (c.bg & 7) << 4 | c.fg | (c.blink ? 0x80 : 0);
}

// Walks all the output from the start on each call, and the last setting of a mode wins. It sees
// only what has been read so far.
TerminalModes PtySession::Modes() const {
  TerminalModes m;
  const std::string& s = output_;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '\x0e' || s[i] == '\x0f') m.shifted_out = s[i] == '\x0e';
    if (s[i] == '\x1b' && s[i + 1] == '(' && i + 2 < s.size()) {
      m.g0_line_drawing = s[i + 2] == '0';
      // Together with the loop's own step this passes the three bytes of the designation.
      i += 2;
      continue;
    }
    if (s[i] != '\x1b' || s[i + 1] != '[') continue;
    std::size_t j = i + 2;
    char prefix = 0;
    if (j < s.size() && (s[j] == '?' || s[j] == '>' || s[j] == '<' || s[j] == '=')) prefix = s[j++];
    // -1 marks a parameter left out, which differs from a written 0. ESC [?1000;1006h yields 1000
    // and 1006, and both modes are set.
    std::vector<int> params{-1};
    std::string inter;
    for (; j < s.size(); ++j) {
      char ch = s[j];
      if (ch >= '0' && ch <= '9') params.back() = (params.back() < 0 ? 0 : params.back()) * 10 + (ch - '0');
      else if (ch == ';' || ch == ':') params.push_back(-1);
      else if (ch >= 0x20 && ch <= 0x2F) inter += ch;
      else break;
    }
    // A sequence cut off by the end of the output changes nothing.
    if (j >= s.size()) break;
    char f = s[j];
    if (prefix == '?' && (f == 'h' || f == 'l')) {
      for (int p : params) {
        if (p >= 0) m.dec[p] = f == 'h';
      }
    } else if (prefix == '>' && f == 'u') {
      ++m.kitty_pushes;
    } else if (prefix == '<' && f == 'u') {
      // A pop without a number takes one entry. The count is held at 0 so that a surplus pop
      // cannot hide a later push.
      m.kitty_pushes -= std::max(1, params[0]);
      m.kitty_pushes = std::max(0, m.kitty_pushes);
    } else if (prefix == '>' && f == 'm' && params[0] == 4) {
      // ESC [>4;2m turns it on; ESC [>4m, with no second parameter, turns it off.
      m.modify_other_keys = params.size() > 1 && params[1] > 0;
    } else if (prefix == 0 && f == 'm' && inter.empty()) {
      // Only a lone 0 or an empty parameter counts as a reset; 0;31 resets but leaves a colour
      // behind.
      m.sgr_reset = params.size() == 1 && params[0] <= 0;
    } else if (prefix == 0 && f == 'q' && inter == " ") {
      m.cursor_style = std::max(0, params[0]);
    }
    // Stands on the final byte, and the loop steps past it.
    i = j;
  }
  return m;
}

std::size_t PtySession::UnreadOutput() const {
  int n = 0;
  if (::ioctl(master_, FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<std::size_t>(n);
}

// A writer blocked on a full terminal is asleep and so counts as idle, as does a program that has
// ended.
bool PtySession::WaitIdle(int timeout_ms) {
  const std::int64_t until = NowMs() + timeout_ms;
  // Idle at two looks 10 ms apart: a signal just sent may not have woken it yet.
  for (int idle = 0; idle < 2;) {
    if (NowMs() >= until) return false;
    // Any runnable look starts the count again, so the two idle looks must follow one another.
    idle = pid_ > 0 && !exited_ && AnyRunnable(pid_) ? 0 : idle + 1;
    ::usleep(10 * 1000);
  }
  return true;
}

// Since nothing is read, a program with more to write than the terminal holds cannot finish, and
// the answer is then -1.
int PtySession::WaitExitUnread(int timeout_ms) {
  const std::int64_t until = NowMs() + timeout_ms;
  while (running()) {
    if (NowMs() >= until) return -1;
    ::usleep(10 * 1000);
  }
  return exit_code_;
}

// The one place that sets exited_. The exit status can be collected only once, so it is stored
// here for later calls; until then the process number stays reserved.
bool PtySession::running() {
  if (exited_ || pid_ <= 0) return false;
  int status;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    exited_ = true;
    // Follows the shell's convention: ended by SIGTERM (15) gives 143.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

int PtySession::WaitExit(int timeout_ms) {
  std::int64_t until = NowMs() + timeout_ms;
  while (running()) {
    if (NowMs() >= until) return -1;
    // Reading while waiting keeps the program from blocking on a full terminal before it can exit.
    ReadAvailable(10);
  }
  // What the program wrote last is still in the pseudo-terminal.
  while (ReadAvailable(20)) {
  }
  return exit_code_;
}

// Combines three sources: the line settings compared with those saved before the program started,
// libvterm's state, and the modes found in the raw output. Call it after WaitExit, so that the
// program's last output has been read.
std::string PtySession::RestoreProblems() {
  std::string problems;
  termios now{};
  ::tcgetattr(slave_, &now);
  if (now.c_iflag != initial_.c_iflag) problems += "termios c_iflag differs\n";
  if (now.c_oflag != initial_.c_oflag) problems += "termios c_oflag differs\n";
  if (now.c_cflag != initial_.c_cflag) problems += "termios c_cflag differs\n";
  if (now.c_lflag != initial_.c_lflag) problems += "termios c_lflag differs\n";
  if (std::memcmp(now.c_cc, initial_.c_cc, sizeof now.c_cc) != 0) problems += "termios c_cc differs\n";
  if (alt_screen_) problems += "still on the alternate screen\n";
  if (!cursor_visible_) problems += "cursor hidden\n";
  if (mouse_mode_ != 0) problems += "mouse reporting on\n";
  TerminalModes m = Modes();
  for (int mode : {1000, 1002, 1003, 1006, 2004, 1049}) {
    auto it = m.dec.find(mode);
    // A mode the program never touched is not in the map and counts as put back.
    if (it != m.dec.end() && it->second) problems += "mode ?" + std::to_string(mode) + " left set\n";
  }
  if (m.dec.count(25) && !m.dec[25]) problems += "cursor left hidden\n";
  if (m.kitty_pushes != 0) problems += "kitty keyboard flags not popped\n";
  if (m.modify_other_keys) problems += "modifyOtherKeys left on\n";
  if (!m.sgr_reset) problems += "SGR not reset\n";
  if (m.cursor_style != 0) problems += "cursor style not put back\n";
  if (m.g0_line_drawing) problems += "G0 left as line drawing\n";
  if (m.shifted_out) problems += "left shifted out to G1\n";
  return problems;
}

int PtySession::UnreadInput() const {
  int n = 0;
  // -1 tells a failed query apart from an empty input queue.
  return ::ioctl(slave_, FIONREAD, &n) == 0 ? n : -1;
}

std::string Utf8Of(std::string_view cp437) {
  std::string s;
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (char c : cp437) s += rezor::pc::Cp437Utf8(static_cast<std::uint8_t>(c));
  return s;
}

}  // namespace e2e
