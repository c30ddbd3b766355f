// hello_rezor: the smallest program on the toolkit. It starts the terminal host,
// the emulated PC with the current directory as drive C: and the toolkit, shows a
// message box and ends when it is answered: exit code 0 for OK (Enter, O or a
// click on it), 1 for Esc; 69 when there is no usable terminal.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "msgbox/message_box.h"
#include "platform/dos.h"
#include "platform/exit_chain.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/terminal_host.h"
#include "toolkit/startup.h"

int main() {
  std::string why;
  if (!pc::TerminalHost::Usable(why)) {
    std::fprintf(stderr, "hello_rezor: %s\n", why.c_str());
    return 69;
  }
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) {
    std::perror("hello_rezor: current directory");
    return 69;
  }
  pc::TerminalHost host;
  pc::SetHost(&host);
  pc::PowerOn();
  pc::DosSetRoot(cwd);
  rezor::StartToolkit();
  const std::uint8_t answer =
      rezor::MessageBox("centertextHello from a program on the installed toolkit.", "buttons=OK");
  // Halt runs the layers' exit steps and restores the terminal.
  pc::Halt(answer == 27 ? 1 : 0);
}
