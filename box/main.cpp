// quintaro-box: a message box for shell scripts, on the same toolkit and terminal
// host as the set-up program. It shows the box, waits for the answer (keys, mouse,
// time-out), and after the terminal is restored prints the chosen button's text
// and exits with its number.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "box/box_command_line.h"
#include "msgbox/grammar.h"
#include "msgbox/message_box.h"
#include "platform/bios.h"
#include "platform/exit_chain.h"
#include "platform/host.h"
#include "platform/terminal_host.h"
#include "toolkit/startup.h"

namespace {

using namespace quintaro;

// The terminal host, which can hand the box a few keys before the terminal's
// own: the Right arrows that move the highlight to the default button. They
// arrive with the box's first poll, before its first frame is shown, so the
// terminal never sees the first button highlighted.
class BoxHost : public pc::TerminalHost {
 public:
  void Prepend(int rights) { rights_ = rights; }
  bool WaitForInput(std::int64_t timeout_us, std::deque<pc::InputItem>& out) override {
    if (rights_ > 0) {
      constexpr std::uint16_t kRightArrow = 0x4D00;  // scan code 77, no character
      for (; rights_ > 0; --rights_) out.push_back({pc::InputItem::Kind::Key, kRightArrow});
      return true;
    }
    return TerminalHost::WaitForInput(timeout_us, out);
  }

 private:
  int rights_ = 0;
};

// Where the answer goes: the caller's standard output, kept aside when it was
// not the terminal; written by an exit handler, so after the host has restored
// the terminal, whichever way the program ends.
int g_answer_fd = STDOUT_FILENO;
std::string g_answer;

void WriteAnswer() {
  std::size_t done = 0;
  while (done < g_answer.size()) {
    ssize_t n = ::write(g_answer_fd, g_answer.data() + done, g_answer.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

// A script captures the answer with $(...) or pipes into the box: the box then
// talks to the controlling terminal, and the answer still reaches the caller.
void UseControllingTerminal() {
  const bool in_tty = ::isatty(STDIN_FILENO), out_tty = ::isatty(STDOUT_FILENO);
  if (in_tty && out_tty) return;
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return;  // TerminalHost::Usable says why
  if (!out_tty) {
    g_answer_fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    ::dup2(tty, STDOUT_FILENO);
  }
  if (!in_tty) ::dup2(tty, STDIN_FILENO);
  ::close(tty);
}

// The toolkit's start on the box's own host, the start directory as drive C:.
void StartBox(pc::Host& host) {
  rezor::StartOnHost(host, rezor::MachineFromEnvironment(), "");
}

// Esc and the time-out both answer 27; the time-out has passed when a deadline
// set before the box was drawn (so never later than the box's own) has expired.
[[noreturn]] void RunBox(BoxHost& host, const BoxCommand& command) {
  StartBox(host);
  if (!command.title.empty())
    rezor::SetMessageTitle(rezor::MessageTop, rezor::MessageFrame, command.title);
  const rezor::MessageText parsed = rezor::ParseMessage(command.message);
  const std::uint32_t deadline =
      rezor::Deadline(pc::TimerTicks(), parsed.timeout_on ? parsed.timeout_seconds : 0);
  host.Prepend(command.default_button - 1);
  const std::uint8_t answer = rezor::MessageBox(command.message, command.options);

  const rezor::ButtonRow row =
      rezor::BuildButtonRow(rezor::ParseOptions(command.options).button_list, 0, rezor::RaisedButtons);
  for (int k = 0; k < row.count; ++k) {
    if (static_cast<std::uint8_t>(row.entries[static_cast<std::size_t>(k)].hot_key) == answer) {
      g_answer = command.labels[static_cast<std::size_t>(k)] + "\n";
      pc::Halt(k + 1);
    }
  }
  const bool timed_out = parsed.timeout_on && rezor::DeadlineExpired(pc::TimerTicks(), deadline);
  pc::Halt(timed_out ? kExitTimeout : kExitCancel);
}

}  // namespace

int main(int argc, char** argv) {
  const BoxCommand command = ParseBoxCommandLine(argc, argv);
  if (!command.run) {
    std::fputs(command.out.c_str(), stdout);
    std::fputs(command.err.c_str(), stderr);
    return command.exit_code;
  }
  UseControllingTerminal();
  std::string why;
  if (!pc::TerminalHost::Usable(why)) {
    std::fprintf(stderr, "quintaro-box: %s\n", why.c_str());
    return kExitUnavailable;
  }
  std::atexit(WriteAnswer);
  BoxHost host;
  RunBox(host, command);
}
