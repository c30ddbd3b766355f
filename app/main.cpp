// quintaro: checks the command line and the terminal, powers on the emulated PC on
// the terminal and runs the set-up program in the current directory.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/terminal_host.h"

int main(int argc, char** argv) {
  quintaro::CommandLineResult cl = quintaro::ParseCommandLine(argc, argv);
  if (!cl.run) {
    std::fputs(cl.out.c_str(), stdout);
    std::fputs(cl.err.c_str(), stderr);
    return cl.exit_code;
  }
  std::string why;
  if (!pc::TerminalHost::Usable(why)) {
    std::fprintf(stderr, "quintaro: %s\n", why.c_str());
    return quintaro::kExitUnavailable;
  }
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) {
    std::perror("quintaro: current directory");
    return quintaro::kExitUnavailable;
  }
  pc::TerminalHost host;
  pc::SetHost(&host);
  pc::MachineOptions options;
  const char* no_color = std::getenv("NO_COLOR");
  options.monochrome = no_color && *no_color;
  pc::PowerOn(options);
  pc::DosSetRoot(cwd);
  quintaro::RunProgram();
}
