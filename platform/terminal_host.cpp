// A plain terminal host: raw mode, the alternate screen, the whole screen drawn at
// every wait, and the terminal put back at the end.
#include "platform/terminal_host.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/keys.h"
#include "platform/video.h"

namespace pc {
namespace {
// Terminal settings from before raw mode, filled by the constructor and written back by Restore.
// There is one copy for the whole process, so a second host made while the first is active would
// save the raw settings.
termios g_saved;

// A write may take only part of the string, so the loop goes on from the first byte not yet
// accepted.
void WriteAll(const std::string& s) {
  std::size_t off = 0;
  while (off < s.size()) {
    ssize_t n = ::write(STDOUT_FILENO, s.data() + off, s.size() - off);
    if (n <= 0) return;
    off += static_cast<std::size_t>(n);
  }
}

// PC colours have blue in bit 0 and red in bit 2, ANSI the reverse: PC 1 (blue) becomes 4, PC 3
// (cyan) becomes 6.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

bool TerminalHost::Usable(std::string& why) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    why = "standard input and output must be a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (!term || !*term || std::strcmp(term, "dumb") == 0) {
    why = "the terminal type (TERM) cannot show a full screen";
    return false;
  }
  return true;
}

TerminalHost::TerminalHost() {
  ::tcgetattr(STDIN_FILENO, &g_saved);
  termios raw = g_saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  // Clearing ICRNL keeps Enter as 0x0D; clearing IXON lets Ctrl-S and Ctrl-Q through.
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  WriteAll("\x1b[?1049h\x1b[?25l\x1b[2J");
  active_ = true;
}

TerminalHost::~TerminalHost() { Restore(); }

void TerminalHost::Restore() {
  // End and the destructor both come here; the flag makes a second call do nothing.
  if (!active_) return;
  active_ = false;
  WriteAll("\x1b[0m\x1b[?25h\x1b[?1049l");
  // Printed after leaving the alternate screen, so the lines stay visible on the normal one.
  for (const std::string& line : kept_) WriteAll(line + "\r\n");
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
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

bool TerminalHost::WaitForInput(std::int64_t timeout_us, std::deque<InputItem>& out) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  // Rounds up, so 1 us waits 1 ms instead of spinning on 0; a negative timeout waits without
  // limit.
  int ms = timeout_us < 0 ? -1 : static_cast<int>((timeout_us + 999) / 1000);
  if (::poll(&p, 1, ms) <= 0) return false;
  unsigned char buf[256];
  ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
  for (ssize_t i = 0; i < n; ++i) {
    InputItem item;
    if (buf[i] == 0x1C) {
      item.kind = InputItem::Kind::Break;
    } else {
      item.key = KeyForChar(buf[i] == 0x7F ? 0x08 : buf[i]);
    }
    out.push_back(item);
  }
  return n > 0;
}

void TerminalHost::Present(const Frame& f) {
  std::string s = "\x1b[H";
  int last = -1;
  for (int r = 0; r < f.rows; ++r) {
    s += "\x1b[" + std::to_string(r + 1) + ";1H";
    for (int c = 0; c < kColumns; ++c) {
      std::uint8_t ch = f.cells[(r * kColumns + c) * 2], a = f.cells[(r * kColumns + c) * 2 + 1];
      // Colours are sent only on a change; -1 equals no attribute byte, so the first cell sets
      // them.
      if (a != last) {
        int fg = a & 0x0F, bg = (a >> 4) & 7;
        // Attribute 0x1F gives 97;44, bright white on blue. Bit 7 is dropped.
        s += "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + kAnsiOfPc[fg & 7]) + ";" +
             std::to_string(40 + kAnsiOfPc[bg]) + "m";
        last = a;
      }
      s.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : ' ');
    }
  }
  s += "\x1b[0m\x1b[" + std::to_string(f.cursor_row + 1) + ";" + std::to_string(f.cursor_col + 1) + "H";
  s += (f.cursor_shape & 0x2000) ? "\x1b[?25l" : "\x1b[?25h";
  WriteAll(s);
}

void TerminalHost::Sleep(std::int64_t micros) {
  timespec ts{static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000};
  ::nanosleep(&ts, nullptr);
}

void TerminalHost::Bell() { WriteAll("\a"); }
void TerminalHost::SetMouseReporting(bool, bool) {}
bool TerminalHost::MouseAvailable() { return false; }
void TerminalHost::KeepAfterEnd(const std::vector<std::string>& lines) { kept_ = lines; }

void TerminalHost::End(int code) {
  // std::exit does not destroy automatic objects, so the destructor cannot be relied on here.
  Restore();
  std::exit(code);
}

}  // namespace pc
