#include "box/box_host.h"

#include <signal.h>
#include <unistd.h>

#include "rezor/platform/pc/exit_chain.h"

namespace quintaro {
namespace {

constexpr std::uint16_t kRightArrow = 0x4D00;  // scan code 77, no character
constexpr std::uint16_t kEscKey = 0x011B;
constexpr std::uint8_t kCtrlC = 3;
// The code SIGINT's end is reported by if raising it fails.
constexpr int kInterruptedCode = 130;

volatile sig_atomic_t g_interrupted = 0;

bool IsCtrlC(const rezor::pc::InputItem& item) {
  return item.kind == rezor::pc::InputItem::Kind::Key && (item.key & 0xFF) == kCtrlC;
}

}  // namespace

void EndByInterruptIfAsked() {
  if (!g_interrupted) return;
  ::signal(SIGINT, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  // What the terminal does for Ctrl-C when it is not raw: SIGINT to its
  // foreground process group, so a script's shell stops along with the box
  // (a shell that only saw its child die of SIGINT would go on).
  const pid_t group = ::tcgetpgrp(STDIN_FILENO);
  if (group > 0) ::kill(-group, SIGINT);
  ::raise(SIGINT);
}

void BoxHost::SetTimeout(int seconds) {
  timeout_us_ = seconds < 0 ? -1 : std::int64_t{seconds} * 1000000;
  deadline_us_ = seconds < 0 ? -1 : MonotonicMicros() + timeout_us_;
}

bool BoxHost::WaitForInput(std::int64_t timeout_us, std::deque<rezor::pc::InputItem>& out) {
  if (rights_ > 0) {
    for (; rights_ > 0; --rights_) out.push_back({rezor::pc::InputItem::Kind::Key, kRightArrow});
    return true;
  }
  if (deadline_us_ >= 0 && !timed_out_) {
    const std::int64_t left = deadline_us_ - MonotonicMicros();
    if (left <= 0) {
      timed_out_ = true;
      out.push_back({rezor::pc::InputItem::Kind::Key, kEscKey});
      return true;
    }
    if (timeout_us < 0 || timeout_us > left) timeout_us = left;
  }
  const std::size_t from = out.size();
  const bool got = TerminalHost::WaitForInput(timeout_us, out);
  // Someone is answering: the time-out counts again from here.
  if (out.size() > from && deadline_us_ >= 0 && !timed_out_) deadline_us_ = MonotonicMicros() + timeout_us_;
  for (std::size_t i = from; i < out.size(); ++i) {
    if (IsCtrlC(out[i])) {
      g_interrupted = 1;
      rezor::pc::Halt(kInterruptedCode);  // the exit chain, the terminal back, then SIGINT
    }
  }
  return got;
}

bool BoxHost::KeptWhileHidden(const rezor::pc::InputItem& item) const {
  return IsCtrlC(item) || TerminalHost::KeptWhileHidden(item);
}

}  // namespace quintaro
