// The terminal host: the emulated PC on a real terminal. It owns the terminal
// while the program runs (raw mode, alternate screen, mouse and paste modes, the
// keyboard protocol the terminal offers), shows frames through the differ, decodes
// input, turns signals into the PC's events, and puts everything back on every way
// out: a normal end, a halt, Ctrl-Break, SIGTERM or SIGHUP, and (best effort) a
// crash signal.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rezor/platform/hosts/terminal_keys.h"
#include "rezor/platform/hosts/terminal_render.h"
#include "rezor/platform/pc/host.h"

namespace rezor::pc {

class TerminalHost : public Host {
 public:
  // False, with the reason, when standard input and output are not a usable
  // terminal (not a tty, TERM=dumb, or an entry that cannot address the cursor).
  static bool Usable(std::string& why);

  TerminalHost();  // takes over the terminal
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  std::int64_t MonotonicMicros() override;
  LocalTime Now() override;
  bool WaitForInput(std::int64_t timeout_us, std::deque<InputItem>& out) override;
  void Present(const Frame& frame) override;
  void Sleep(std::int64_t micros) override;
  void Bell() override;
  void SetMouseReporting(bool on, bool motion) override;
  bool MouseAvailable() override;
  void KeepAfterEnd(const std::vector<std::string>& cp437_lines) override;
  // How the notice of a terminal too small for the screen names the program.
  void SetProgramName(std::string name) { renderer_.SetProgramName(std::move(name)); }
  [[noreturn]] void End(int code) override;

  // The terminal's profile, read from terminfo at start-up.
  const TerminalCaps& caps() const { return caps_; }

 protected:
  // What still reaches the program while the screen is hidden: Ctrl-Break. A
  // program with another key that ends it adds that key.
  virtual bool KeptWhileHidden(const InputItem& item) const;

 private:
  // Acts on what the signal handlers noted; may end the program (SIGTERM, SIGHUP).
  void HandleSignals(std::deque<InputItem>& out);
  void Resized();
  // A resize: the new size taken, the last frame shown again at once.
  void ResizedAndRedrawn();
  // After a frame: the mouse decoder follows the view's origin (and the view is
  // reported where QUINTARO_VIEW_FD asks).
  void ViewShown(int rows);
  void ReadInput(std::deque<InputItem>& out);
  // WaitForInput before the input of a hidden screen is dropped.
  bool WaitForDecoded(std::int64_t timeout_us, std::deque<InputItem>& out);
  // The terminal is too small even for the view: the notice stands in its place.
  bool ScreenHidden() const;
  // Drops the keys and mouse reports from out[from] on while the screen is hidden:
  // they would act on a screen the user cannot see. What KeptWhileHidden names stays.
  void DiscardWhileHidden(std::deque<InputItem>& out, std::size_t from) const;
  // Writes what is waiting, after the mouse modes wanted now, if they changed.
  void Flush();
  // The last frame into out_, or marked due while out_ still waits.
  void RenderFrame();
  void SendMouseModes();
  void UpdateLeaveBytes();
  void Restore();
  [[noreturn]] void Terminate();

  TerminalCaps caps_;
  TerminalCharset charset_ = TerminalCharset::Utf8;
  TerminalRenderer renderer_;
  TerminalKeyDecoder decoder_;
  std::string out_;  // bytes waiting for the next write
  // The last frame shown, so a resize can redraw it at once.
  std::vector<std::uint8_t> frame_cells_;
  Frame frame_{};
  bool have_frame_ = false;
  bool mouse_available_ = false;
  bool mouse_on_ = false, mouse_motion_ = false;            // as the terminal was told
  bool want_mouse_on_ = false, want_mouse_motion_ = false;  // as the driver wants them
  bool kitty_on_ = false;
  bool modify_other_keys_ = false;
  bool ending_ = false;     // the exit chain runs: signals no longer end it again
  bool leaving_ = false;    // the terminal is being put back
  bool frame_due_ = false;  // frame_ is newer than what out_ holds
  bool hangup_ = false;     // the terminal went away
  bool awaiting_answer_ = false;  // the start-up query is not answered yet
  std::vector<std::string> kept_;
  int view_fd_ = -1;
  bool view_reported_ = false;
  TerminalView reported_view_{};
};

}  // namespace rezor::pc
