// The terminal host. What it owns while the program runs, and puts back on every
// way out: the terminal's termios (raw: no line editing, no echo, no signals from
// keys, no flow control, CR not turned into LF, so Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-V
// and Ctrl-Z reach the program as keys), the alternate screen, the cursor's
// visibility and shape, mouse reporting, bracketed paste, the keyboard protocol
// (kitty's, or xterm's modifyOtherKeys), the SGR state, and standard error, which
// is held in memory while the alternate screen is up and shown after it is left.
//
// Signals are terminal_signals.cpp's: a handler notes a flag and wakes the wait,
// and the host acts on it at its next call (HandleSignals); a crash signal or
// SIGTSTP puts the terminal back at once through the actions given here.
//
// In order: the state the signal handlers reach and the async-signal-safe steps
// that give the terminal back and take it again (TerminalState to AtExit); taking
// the terminal and giving it back (Usable, the constructor, UpdateLeaveBytes,
// Restore); the clocks; frames and resizes (Flush, Resized); signals and input
// (HandleSignals, ReadInput, the hidden screen's input, WaitForInput,
// WaitForDecoded); the other Host calls (Present to End), with the mouse modes
// sent only when they change.
#include "rezor/platform/hosts/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "rezor/platform/hosts/terminal_signals.h"
#include "rezor/platform/pc/cp437.h"
#include "rezor/platform/pc/exit_chain.h"

namespace rezor::pc {
namespace {

// What the signal handlers need, kept outside the object so they reach it with
// plain loads.
struct TerminalState {
  termios saved{};
  termios raw{};
  int saved_stderr = -1;  // the real standard error while it is captured
  int capture_fd = -1;    // where standard error goes meanwhile
  char leave[512] = {};   // bytes that put the terminal's modes back
  std::size_t leave_len = 0;
  char enter[256] = {};   // bytes that set them again (after a stop)
  std::size_t enter_len = 0;
  // The terminal's output, opened again as a description of its own so that it
  // can be non-blocking without making the shell's descriptor so.
  int out_fd = STDOUT_FILENO;
  bool stderr_is_terminal = false;  // the captured standard error goes to out_fd
  volatile sig_atomic_t stalled = 0;  // a write gave up: the terminal does not read
};
TerminalState g;
volatile sig_atomic_t g_active = 0;

// Waits up to this long at the end for the terminal's answer to the start-up
// query, so that a late answer does not land in the shell's input.
constexpr int kAnswerWaitMs = 100;

// How long a terminal may take no byte before a write on the way out gives up:
// a stalled link or a paused multiplexer must not keep an ending program alive.
constexpr int kStallMs = 1000;

void WriteRaw(int fd, const char* data, std::size_t len) {
  while (len > 0) {
    ssize_t n = ::write(fd, data, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    len -= static_cast<std::size_t>(n);
  }
}

std::int64_t MonotonicMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// As much as the terminal takes now, without waiting.
std::size_t WriteAvailable(const char* data, std::size_t len) {
  std::size_t done = 0;
  while (done < len) {
    ssize_t n = ::write(g.out_fd, data + done, len - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return len;  // a terminal gone: nothing to wait for
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done == len) g.stalled = 0;
  return done;
}

// Everything, unless the terminal takes nothing for kStallMs; after one such
// stall the later writes on the way out only take what fits at once.
// Async-signal-safe (write, poll, clock_gettime).
void WriteTerminal(const char* data, std::size_t len) {
  std::int64_t deadline = MonotonicMs() + kStallMs;
  while (len > 0) {
    ssize_t n = ::write(g.out_fd, data, len);
    if (n > 0) {
      data += n;
      len -= static_cast<std::size_t>(n);
      deadline = MonotonicMs() + kStallMs;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN || g.stalled) return;
    const std::int64_t left = deadline - MonotonicMs();
    pollfd p{g.out_fd, POLLOUT, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) == 0) {
      g.stalled = 1;
      return;
    }
  }
  g.stalled = 0;
}

// The terminal's output opened again (the same device, found through /proc or
// its name), non-blocking. Without either, standard output itself, blocking.
void OpenTerminalOutput() {
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) != 0) return;
  char name[256] = "/proc/self/fd/1";
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1 && ::ttyname_r(STDOUT_FILENO, name, sizeof name) != 0) return;
    const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == out.st_rdev && ::isatty(fd)) {
      g.out_fd = fd;
      struct stat err {};
      g.stderr_is_terminal = ::fstat(STDERR_FILENO, &err) == 0 && S_ISCHR(err.st_mode) &&
                             err.st_rdev == out.st_rdev;
      return;
    }
    ::close(fd);
  }
}

// Standard error back to the terminal, with what was written to it meanwhile.
void ReleaseStderr() {
  if (g.saved_stderr < 0) return;
  ::dup2(g.saved_stderr, STDERR_FILENO);
  ::close(g.saved_stderr);
  g.saved_stderr = -1;
  if (g.capture_fd >= 0) {
    ::lseek(g.capture_fd, 0, SEEK_SET);
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(g.capture_fd, buf, sizeof buf);
      if (n <= 0) break;
      if (g.stderr_is_terminal)
        WriteTerminal(buf, static_cast<std::size_t>(n));
      else
        WriteRaw(STDERR_FILENO, buf, static_cast<std::size_t>(n));
    }
    ::close(g.capture_fd);
    g.capture_fd = -1;
  }
}

// Terminal modes back, from a signal handler or the normal path alike; true when
// they had been taken. The termios change does not wait for the output to drain
// (a terminal that does not read would hold it for ever); raw mode leaves the
// output flags as they were, so the bytes still queued come out the same.
bool LeaveTerminal() {
  if (!g_active) return false;
  g_active = 0;
  WriteTerminal(g.leave, g.leave_len);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g.saved);
  return true;
}

// The modes taken again when the program continues after a stop.
void RetakeTerminal() {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g.raw);
  WriteTerminal(g.enter, g.enter_len);
  g_active = 1;
}

void SetBytes(char* dst, std::size_t cap, std::size_t& len, const std::string& s) {
  len = 0;  // a handler that runs meanwhile writes nothing rather than half
  std::size_t n = std::min(cap, s.size());
  s.copy(dst, n);
  len = n;
}

// Mouse reporting: 1000 presses and releases, 1002 drags, 1003 all motion, 1006
// the SGR form (no limit at column 223, releases tell their button).
constexpr char kMouseOff[] = "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l";

void AtExit() {
  // exit() called from elsewhere: the terminal must still be put back.
  LeaveTerminal();
  ReleaseStderr();
}

}  // namespace

bool TerminalHost::Usable(std::string& why) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    why = "standard input and output must be a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::strcmp(term, "dumb") == 0 || !CapsFromEnvironment().addressable) {
    why = "the terminal type (TERM) cannot show a full screen";
    return false;
  }
  return true;
}

TerminalHost::TerminalHost() {
  caps_ = CapsFromEnvironment();
  mouse_available_ = caps_.mouse;
  // A locale that is not UTF-8 gets frames in the terminal's line drawing set and
  // the nearest characters its charset has; its typed bytes are read in it too.
  charset_ = CharsetFromEnvironment();
  renderer_ = TerminalRenderer(caps_, charset_);
  decoder_.SetCharset(charset_);
  // The lone-Esc quiet time as curses programs take it.
  decoder_.SetEscQuiet(TerminalKeyDecoder::EscQuietFrom(std::getenv("ESCDELAY")));

  OpenSignalWakePipe();
  OpenTerminalOutput();
  view_fd_ = ViewReportDescriptor();

  ::tcgetattr(STDIN_FILENO, &g.saved);
  g.raw = g.saved;
  g.raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  g.raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
  g.raw.c_cflag |= CS8;
  g.raw.c_cc[VMIN] = 1;
  g.raw.c_cc[VTIME] = 0;

  // Alternate screen, cursor hidden until a frame shows it, bracketed paste, G1 as
  // line drawing where the terminal shifts to it; then ask for the kitty keyboard
  // protocol's state, the terminal's name and version (XTVERSION), the secondary
  // and the primary device attributes: every terminal answers the last, and a
  // terminal that knows the others answers them before it.
  UpdateLeaveBytes();
  const std::string enter(g.enter, g.enter_len);

  TerminalSignalActions actions;
  actions.leave = LeaveTerminal;
  actions.retake = RetakeTerminal;
  actions.release_stderr = ReleaseStderr;
  InstallTerminalSignals(actions);
  // Typed-ahead input dropped as TCSAFLUSH would, without its wait for the
  // output to drain.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g.raw);
  g_active = 1;
  std::atexit(AtExit);
  out_ = enter;
  if (caps_.queries) {
    out_ += "\x1b[?u\x1b[>0q\x1b[>c\x1b[c";
    awaiting_answer_ = true;
  }
  Flush();

  // Standard error written now would scribble over the screen and vanish with
  // the alternate screen: keep it and show it at the end.
  if (::isatty(STDERR_FILENO)) {
    int fd = ::memfd_create("quintaro-stderr", MFD_CLOEXEC);
    if (fd < 0) {
      char tmpl[] = "/tmp/quintaro-stderr-XXXXXX";
      fd = ::mkstemp(tmpl);
      if (fd >= 0) ::unlink(tmpl);
    }
    if (fd >= 0) {
      g.saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
      if (g.saved_stderr >= 0) {
        g.capture_fd = fd;
        ::dup2(fd, STDERR_FILENO);
      } else {
        ::close(fd);
      }
    }
  }
  Resized();
}

TerminalHost::~TerminalHost() {
  Restore();
  RemoveTerminalSignals();
}

void TerminalHost::UpdateLeaveBytes() {
  std::string leave = "\x1b[0m";
  // Out of line drawing: a frame may have been cut off inside it, and the shell's
  // text must not come out as it.
  if (charset_ != TerminalCharset::Utf8) leave += caps_.leave_acs;
  if (caps_.mouse) leave += kMouseOff;
  leave += caps_.paste_off;
  if (kitty_on_) leave += "\x1b[<u";
  if (modify_other_keys_) leave += "\x1b[>4m";
  leave += caps_.cursor_reset;
  leave += caps_.cursor_show;
  // Without an alternate screen the frame would stay with the shell's prompt in
  // it: the screen is cleared, in the default colours. Also before leaving one:
  // GNU screen (by default) and xterm with titeInhibit ignore the entry's smcup
  // and rmcup, and on a terminal that honours them the clear is not seen.
  leave += caps_.clear;
  leave += caps_.leave_alt;
  SetBytes(g.leave, sizeof g.leave, g.leave_len, leave);
  std::string enter = caps_.enter_alt + caps_.cursor_hide + caps_.paste_on;
  if (charset_ != TerminalCharset::Utf8) enter += caps_.enable_acs;
  if (kitty_on_) enter += "\x1b[>1u";
  if (modify_other_keys_) enter += "\x1b[>4;2m";
  SetBytes(g.enter, sizeof g.enter, g.enter_len, enter);
}

void TerminalHost::Restore() {
  if (!g_active) {
    ReleaseStderr();
    return;
  }
  // A terminal that has not answered the start-up query yet may still do so;
  // read its answer here rather than leave it to the shell.
  if (awaiting_answer_) {
    std::deque<InputItem> ignored;
    std::int64_t until = MonotonicMicros() + kAnswerWaitMs * 1000;
    while (awaiting_answer_ && !hangup_) {
      std::int64_t left = until - MonotonicMicros();
      if (left <= 0) break;
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>((left + 999) / 1000)) <= 0) break;
      ReadInput(ignored);
    }
  }
  // The leaving bytes switch mouse reporting off.
  mouse_on_ = mouse_motion_ = want_mouse_on_ = want_mouse_motion_ = false;
  leaving_ = true;
  Flush();
  LeaveTerminal();
  // Input typed but not read (and late answers) belong to no one now.
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  ReleaseStderr();
  std::string kept;
  for (const std::string& line : kept_) {
    std::size_t len = line.find_last_not_of(' ');
    len = len == std::string::npos ? 0 : len + 1;
    AppendCp437Text(kept, std::string_view(line).substr(0, len), charset_, caps_);
    kept += "\r\n";
  }
  WriteTerminal(kept.data(), kept.size());
}

std::int64_t TerminalHost::MonotonicMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

LocalTime TerminalHost::Now() {
  timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  ::localtime_r(&ts.tv_sec, &tm);
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  t.weekday = tm.tm_wday;
  return t;
}

// A frame is one write when the terminal takes it. What it does not take waits
// in out_ for the terminal to read (WaitForDecoded watches for that), and frames
// meanwhile are not rendered: the latest is, once out_ is empty. So a terminal
// that stops reading holds neither the program nor more than a frame's bytes.
// On the way out nothing waits longer than a stall.
void TerminalHost::Flush() {
  SendMouseModes();
  if (out_.empty()) return;
  if (!g_active) {
    out_.clear();
    return;
  }
  if (ending_ || leaving_) {
    WriteTerminal(out_.data(), out_.size());
    out_.clear();
    return;
  }
  out_.erase(0, WriteAvailable(out_.data(), out_.size()));
  if (out_.empty() && frame_due_) {
    frame_due_ = false;
    RenderFrame();
    out_.erase(0, WriteAvailable(out_.data(), out_.size()));
  }
}

void TerminalHost::RenderFrame() {
  if (!out_.empty()) {
    frame_due_ = true;
    return;
  }
  frame_.cells = frame_cells_.data();
  renderer_.Render(frame_, out_);
  ViewShown(frame_.rows);
}

void TerminalHost::Resized() {
  winsize ws{};
  int cols = 80, rows = 25;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
  }
  renderer_.SetTerminalSize(cols, rows);
  renderer_.Invalidate();
}

void TerminalHost::Terminate() {
  // SIGTERM, SIGHUP or a terminal that went away: the same end as Ctrl-Break,
  // through the exit chain, with exit code 255.
  ending_ = true;
  Halt(255);
}

void TerminalHost::HandleSignals(std::deque<InputItem>& out) {
  if (TakeContinuedSignal()) {
    if (mouse_on_) {
      out_ += "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
      if (mouse_motion_) out_ += "\x1b[?1003h";
    }
  }
  if (TakeResizeSignal()) ResizedAndRedrawn();
  if (TakeInterruptSignal()) {
    InputItem item;
    item.kind = InputItem::Kind::Break;
    out.push_back(item);
  }
  if (!ending_ && TakeEndSignal()) Terminate();
}

void TerminalHost::ResizedAndRedrawn() {
  Resized();
  if (have_frame_) {
    RenderFrame();
    Flush();
  }
}

void TerminalHost::ViewShown(int rows) {
  decoder_.SetScreenOrigin(renderer_.origin_col(), renderer_.origin_row(), rows);
  const TerminalView& v = renderer_.view();
  if (view_fd_ < 0 || (view_reported_ && v.SamePlace(reported_view_))) return;
  reported_view_ = v;
  view_reported_ = true;
  ReportView(view_fd_, v);
}

void TerminalHost::ReadInput(std::deque<InputItem>& out) {
  // A resize noted meanwhile is applied first: the bytes read now were typed on
  // the new view, so a click maps through its origin.
  if (TakeResizeSignal()) ResizedAndRedrawn();
  char buf[4096];
  ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    hangup_ = true;
    return;
  }
  decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), MonotonicMicros(), out);
  if (decoder_.TakeKittyReply() && !kitty_on_) {
    // Kitty's protocol, "disambiguate" only: Esc, Alt and Ctrl keys arrive as
    // CSI u, so a lone ESC needs no quiet time.
    kitty_on_ = true;
    out_ += "\x1b[>1u";
    decoder_.SetUnambiguous(true);
    UpdateLeaveBytes();
  }
  if (decoder_.TakeDeviceAttributes()) {
    awaiting_answer_ = false;
    if (!kitty_on_ && !modify_other_keys_ && decoder_.identity().IsXterm()) {
      // xterm's modifyOtherKeys level 2: Ctrl and Alt with any key arrive encoded.
      // Only for a terminal that says it is xterm: others that take TERM=xterm*
      // read the request as SGR and underline everything.
      modify_other_keys_ = true;
      out_ += "\x1b[>4;2m";
      UpdateLeaveBytes();
    }
  }
  Flush();
}

bool TerminalHost::ScreenHidden() const { return renderer_.too_small(); }

bool TerminalHost::KeptWhileHidden(const InputItem& item) const { return item.kind == InputItem::Kind::Break; }

void TerminalHost::DiscardWhileHidden(std::deque<InputItem>& out, std::size_t from) const {
  if (!ScreenHidden()) return;
  auto dropped = [this](const InputItem& item) { return !KeptWhileHidden(item); };
  auto first = out.begin() + static_cast<std::ptrdiff_t>(from);
  out.erase(std::remove_if(first, out.end(), dropped), out.end());
}

bool TerminalHost::WaitForInput(std::int64_t timeout_us, std::deque<InputItem>& out) {
  const std::int64_t start = MonotonicMicros();
  for (;;) {
    std::int64_t left = timeout_us;
    if (timeout_us > 0) left = std::max<std::int64_t>(0, start + timeout_us - MonotonicMicros());
    const std::size_t before = out.size();
    WaitForDecoded(left, out);
    DiscardWhileHidden(out, before);
    if (out.size() > before) return true;
    // Only dropped input came: a bounded wait goes on for the time left.
    if (timeout_us >= 0 && MonotonicMicros() - start >= timeout_us) return false;
  }
}

bool TerminalHost::WaitForDecoded(std::int64_t timeout_us, std::deque<InputItem>& out) {
  Flush();
  const std::size_t before = out.size();
  const std::int64_t start = MonotonicMicros();
  for (;;) {
    HandleSignals(out);
    std::int64_t now = MonotonicMicros();
    decoder_.Expire(now, out);
    if (out.size() > before) return true;
    if (hangup_) {
      if (!ending_) Terminate();
      // Something in the exit steps waits for a key that cannot come.
      if (timeout_us < 0) End(255);
      return false;
    }
    std::int64_t left = -1;
    if (timeout_us >= 0) left = std::max<std::int64_t>(0, start + timeout_us - now);
    if (std::int64_t esc = decoder_.Deadline(); esc >= 0) {
      std::int64_t d = std::max<std::int64_t>(0, esc - now);
      left = left < 0 ? d : std::min(left, d);
    }
    int ms = left < 0 ? -1 : static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, 1 << 30));
    const int wake = SignalWakeFd();
    // The output's descriptor is watched only while bytes wait for it.
    pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}, {g.out_fd, POLLOUT, 0}};
    if (wake < 0) fds[1].fd = -1;
    if (out_.empty()) fds[2].fd = -1;
    int n = ::poll(fds, 3, ms);
    if (n > 0) {
      if (fds[1].revents & POLLIN) DrainSignalWake();
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput(out);
      if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) Flush();
    }
    now = MonotonicMicros();
    decoder_.Expire(now, out);
    if (out.size() > before) {
      HandleSignals(out);
      return true;
    }
    if (timeout_us >= 0 && now - start >= timeout_us) {
      HandleSignals(out);
      return out.size() > before;
    }
  }
}

void TerminalHost::Present(const Frame& frame) {
  if (TakeResizeSignal()) Resized();
  if (!frame.cells) {  // nothing to draw
    Flush();
    return;
  }
  std::size_t bytes = static_cast<std::size_t>(frame.rows) * 160;
  frame_cells_.assign(frame.cells, frame.cells + bytes);
  frame_ = frame;
  have_frame_ = true;
  RenderFrame();
  Flush();
}

void TerminalHost::Sleep(std::int64_t micros) {
  Flush();
  const std::int64_t until = MonotonicMicros() + micros;
  for (;;) {
    if (!ending_ && TakeEndSignal()) Terminate();
    std::int64_t left = until - MonotonicMicros();
    if (left <= 0) return;
    timespec ts{static_cast<time_t>(left / 1000000), static_cast<long>(left % 1000000) * 1000};
    ::nanosleep(&ts, nullptr);  // a signal cuts it short; the loop sleeps on
  }
}

void TerminalHost::Bell() {
  out_ += '\a';
  Flush();
}

void TerminalHost::SetMouseReporting(bool on, bool motion) {
  if (!mouse_available_) return;
  // Only noted here: the pointer guard hides and shows the pointer around every
  // direct screen write, and the terminal needs to hear only where that ends up.
  want_mouse_on_ = on;
  want_mouse_motion_ = on && motion;
}

void TerminalHost::SendMouseModes() {
  const bool on = want_mouse_on_, motion = want_mouse_motion_;
  if (on == mouse_on_ && motion == mouse_motion_) return;
  if (on) {
    // Terminals keep one mouse mode for 1000, 1002 and 1003: resetting 1003
    // switches reporting off altogether, so drags are asked for again after it.
    if (!motion && mouse_motion_) out_ += "\x1b[?1003l";
    out_ += "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
    if (motion) out_ += "\x1b[?1003h";
  } else {
    out_ += kMouseOff;
  }
  mouse_on_ = on;
  mouse_motion_ = motion;
  decoder_.SetMouseReporting(on);
}

bool TerminalHost::MouseAvailable() { return mouse_available_; }

void TerminalHost::KeepAfterEnd(const std::vector<std::string>& lines) { kept_ = lines; }

void TerminalHost::End(int code) {
  Restore();
  RemoveTerminalSignals();
  std::exit(code);
}

}  // namespace rezor::pc
