// The end-to-end harness: a program started in a pseudo-terminal of a given size,
// in a fresh temporary home, with the pinned environment (LANG=C.UTF-8,
// TERM=xterm-256color, no COUNTRY, nothing else inherited). Keys are typed as a
// terminal sends them, mouse reports sent in SGR form, and the screen is read
// through libvterm as a terminal shows it: characters, their PC colours, the
// cursor. At the end: the exit code, and whether the terminal was put back.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// Byte sequences of keys as an xterm sends them.
namespace key {
inline constexpr std::string_view Enter = "\r", Esc = "\x1b", Tab = "\t", ShiftTab = "\x1b[Z",
                                  Backspace = "\x7f", Up = "\x1b[A", Down = "\x1b[B",
                                  Right = "\x1b[C", Left = "\x1b[D", Home = "\x1b[H",
                                  End = "\x1b[F", PgUp = "\x1b[5~", PgDn = "\x1b[6~",
                                  Ins = "\x1b[2~", Del = "\x1b[3~", CtrlLeft = "\x1b[1;5D",
                                  CtrlRight = "\x1b[1;5C", CtrlHome = "\x1b[1;5H",
                                  CtrlEnd = "\x1b[1;5F", CtrlC = "\x03",
                                  CtrlBreak = "\x1c";  // Ctrl-\ stands for Ctrl-Break
std::string F(int n);        // F1-F12
std::string ShiftF(int n);
std::string CtrlF(int n);
std::string AltF(int n);
std::string Alt(char c);     // ESC prefix
}  // namespace key

struct SessionOptions {
  std::string program;                      // path of the program to run
  std::vector<std::string> args;
  int cols = 80, rows = 25;
  std::map<std::string, std::string> env;   // added to (or replacing) the pinned ones
  std::vector<std::string> unset;           // pinned variables to leave out
  std::string home;                         // empty: a fresh temporary directory
  bool keep_home = false;                   // keep a fresh home after the session
  // Pass libvterm's answers (device attributes) back to the program, as a real
  // terminal does.
  bool answer_queries = true;
  // Answer the kitty keyboard protocol's query as kitty does (libvterm does not
  // know the protocol).
  bool kitty_keyboard = false;
  // Answer XTVERSION (CSI > 0 q) with this name(version), as xterm does with
  // "XTerm(388)" (libvterm does not answer it); empty: no answer.
  std::string xtversion;
  // Answer the secondary device attributes with these parameters (xterm: "41;388;0")
  // in place of libvterm's own answer; empty: libvterm's.
  std::string da2;
};

// One screen cell as the terminal shows it.
struct Cell {
  std::string text;   // UTF-8, " " for an empty cell
  int fg = -1;        // PC colour 0-15 (from the ANSI or VGA colour); -1 default
  int bg = -1;        // PC colour 0-7 (8-15 when bright); -1 default
  bool bold = false, underline = false, blink = false, reverse = false;
};

// The program's terminal modes as the output stream left them.
struct TerminalModes {
  std::map<int, bool> dec;        // DEC private modes set/reset (?1049, ?25, ?1000, ...)
  int kitty_pushes = 0;           // kitty keyboard flags pushed minus popped
  bool modify_other_keys = false;
  bool sgr_reset = true;          // the last SGR sent was a reset
  int cursor_style = 0;           // last DECSCUSR (0 = terminal default)
  bool g0_line_drawing = false;   // the last G0 designation was DEC line drawing (ESC ( 0)
  bool shifted_out = false;       // the last of SO and SI was SO: G1 (line drawing) in use
};

class PtySession {
 public:
  explicit PtySession(SessionOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- input ---
  void Type(std::string_view bytes);
  // Mouse reports at a cell of the emulated screen (1-based), the view's origin added.
  // button: 0 left, 1 middle, 2 right.
  void MousePress(int col, int row, int button = 0);
  void MouseRelease(int col, int row, int button = 0);
  void MouseMove(int col, int row, int held_button = -1);
  void Click(int col, int row) { MousePress(col, row); MouseRelease(col, row); }
  void Signal(int sig);
  void Resize(int cols, int rows);

  // --- output ---
  // Quiet for this long, with nothing of the program's runnable: a frame is whole.
  static constexpr int kQuietMs = 40;

  // Reads what the program wrote for about ms milliseconds.
  void Pump(int ms);
  // Reads until nothing more comes for quiet_ms (at most timeout_ms).
  void Settle(int quiet_ms = 150, int timeout_ms = 5000);
  // Waits until done() holds on a settled screen: the output quiet and nothing
  // of the program's runnable, so a frame that arrives in pieces is read whole.
  bool WaitUntil(const std::function<bool()>& done, int timeout_ms = 5000);
  bool WaitForText(std::string_view utf8, int timeout_ms = 5000);
  bool WaitForScreenText(std::string_view utf8, int timeout_ms = 5000) { return WaitForText(utf8, timeout_ms); }

  // --- the screen, in terminal cells (0-based) ---
  Cell At(int col, int row) const;
  std::string Row(int row) const;     // UTF-8, trailing blanks kept
  std::string Screen() const;         // all rows, '\n' between
  bool Contains(std::string_view utf8) const;
  int cursor_col() const;
  int cursor_row() const;
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // 1 block, 2 underline, 3 bar
  bool alt_screen() const { return alt_screen_; }
  int mouse_mode() const { return mouse_mode_; }      // 0 none, 1 click, 2 drag, 3 move
  int bells() const { return bells_; }
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // --- the same in cells of the emulated 80 x 25 screen (1-based), the view's origin taken off ---
  // The terminal cell of the screen's top-left cell, as the host reported its view:
  // positive when centred, negative when a smaller terminal shows a part further in.
  int origin_col() const;
  int origin_row() const;
  // False while the small-terminal notice stands in place of the screen.
  bool view_shown() const { return !view_known_ || view_shown_; }
  Cell PcCell(int col, int row) const { return At(origin_col() + col - 1, origin_row() + row - 1); }
  std::string PcText(int col, int row, int count) const;
  // The PC attribute the cell shows (background x 16 + foreground, blink bit 7);
  // -1 when its colours are the terminal's defaults.
  int PcAttr(int col, int row) const;
  int pc_cursor_col() const { return cursor_col() - origin_col() + 1; }
  int pc_cursor_row() const { return cursor_row() - origin_row() + 1; }

  // --- raw output ---
  const std::string& output() const { return output_; }
  std::size_t output_size() const { return output_.size(); }
  TerminalModes Modes() const;

  // --- a terminal that stops reading: nothing below reads the program's output ---
  // Bytes the program wrote that wait unread (as far as the pseudo-terminal's
  // line discipline counts them: at most about 4 KB; more waits behind them).
  std::size_t UnreadOutput() const;
  // Until no process of the program's is runnable (false on the time-out).
  bool WaitIdle(int timeout_ms = 5000);
  // Until the program ends: its exit code as WaitExit gives it, -1 when still
  // running after timeout_ms.
  int WaitExitUnread(int timeout_ms);

  // --- the end ---
  bool running();
  // The exit code; 128 + n after signal n; -1 when still running after timeout_ms.
  int WaitExit(int timeout_ms = 5000);
  // What was not put back, one line each; empty when the terminal is as before.
  std::string RestoreProblems();
  // Bytes typed to the terminal that no one has read (left for the shell).
  int UnreadInput() const;
  const std::string& home() const { return home_; }
  pid_t pid() const { return pid_; }

 private:
  friend struct SessionCallbacks;
  void Feed(const char* data, std::size_t len);
  bool ReadAvailable(int wait_ms);
  bool Quiet();
  void ReadView();

  // Well above the descriptors scripts use themselves (whiptail's answer goes
  // through 3: x=$(whiptail ... 3>&1 1>&2 2>&3)).
  static constexpr int kViewFd = 63;

  SessionOptions options_;
  int cols_, rows_;
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  int exit_code_ = -1;
  bool exited_ = false;
  termios initial_{};
  std::string home_;
  bool own_home_ = false;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string output_;
  bool cursor_visible_ = true, alt_screen_ = false;
  int cursor_shape_ = 1, mouse_mode_ = 0, bells_ = 0;
  int view_fd_ = -1;
  std::string view_text_;
  bool view_known_ = false, view_shown_ = true;
  int view_col_ = 0, view_row_ = 0;
};

// The UTF-8 text a terminal shows for code page 437 bytes.
std::string Utf8Of(std::string_view cp437);

}  // namespace e2e
