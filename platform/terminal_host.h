// The terminal host: the emulated PC on a real terminal (raw mode, alternate
// screen), restored on every way out.
#pragma once

#include <string>

#include "platform/host.h"

namespace pc {

class TerminalHost : public Host {
 public:
  // False, with the reason, when standard input and output are not a usable
  // terminal (not a tty, or TERM=dumb).
  static bool Usable(std::string& why);

  TerminalHost();  // takes over the terminal
  ~TerminalHost() override;

  std::int64_t MonotonicMicros() override;
  LocalTime Now() override;
  bool WaitForInput(std::int64_t timeout_us, std::deque<InputItem>& out) override;
  void Present(const Frame& frame) override;
  void Sleep(std::int64_t micros) override;
  void Bell() override;
  void SetMouseReporting(bool on, bool motion) override;
  bool MouseAvailable() override;
  void KeepAfterEnd(const std::vector<std::string>& cp437_lines) override;
  [[noreturn]] void End(int code) override;

 private:
  void Restore();
  bool active_ = false;
  std::vector<std::string> kept_;
};

}  // namespace pc
