// The terminal host as the box uses it: a time-out that reaches every wait (the
// buttons', an input field's, a form's) as an Esc the box can tell from a typed
// one; Ctrl-C, which ends the box as it ends any command (the terminal given
// back, then SIGINT with its default action, so the calling shell stops); and a
// few keys handed to the box before the terminal's own.
#pragma once

#include <cstdint>
#include <deque>

#include "rezor/platform/hosts/terminal_host.h"

namespace quintaro {

class BoxHost : public rezor::pc::TerminalHost {
 public:
  // seconds < 0: no time-out. Counts from now, and again from each key or
  // mouse report: the box ends after that long without an answer begun.
  void SetTimeout(int seconds);
  bool TimedOut() const { return timed_out_; }
  // Right arrows delivered first (the default button of the toolkit's own box).
  void Prepend(int rights) { rights_ = rights; }
  bool WaitForInput(std::int64_t timeout_us, std::deque<rezor::pc::InputItem>& out) override;

 protected:
  // Ctrl-C stops the box even while a too small terminal shows only the notice.
  bool KeptWhileHidden(const rezor::pc::InputItem& item) const override;

 private:
  std::int64_t timeout_us_ = -1;
  std::int64_t deadline_us_ = -1;
  bool timed_out_ = false;
  int rights_ = 0;
};

// Registered with atexit before the host takes the terminal: after the host has
// given it back, a box ended by Ctrl-C ends by SIGINT, sent to the terminal's
// foreground process group as the terminal itself would send it.
void EndByInterruptIfAsked();

}  // namespace quintaro
