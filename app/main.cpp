// quintaro: checks the command line, then starts on the terminal (the terminal's
// check, the emulated PC, the current directory as C:\, the toolkit) and runs the
// set-up program.
#include <cstdio>

#include "app/command_line.h"
#include "app/program.h"
#include "rezor/toolkit/program.h"

static_assert(quintaro::kExitUnavailable == rezor::kProgramUnavailable,
              "no usable terminal ends the program and the toolkit alike");

int main(int argc, char** argv) {
  quintaro::CommandLineResult cl = quintaro::ParseCommandLine(argc, argv);
  if (!cl.run) {
    std::fputs(cl.out.c_str(), stdout);
    std::fputs(cl.err.c_str(), stderr);
    // --help to a full disk or a closed pipe fails, as ls --help >/dev/full does.
    return std::fflush(stdout) == 0 ? cl.exit_code : (std::perror("quintaro: write error"), 74);
  }
  rezor::Program program;
  // Row 1 of every screen holds only backdrop, row 25 the title line: a terminal
  // one row short leaves out row 1.
  rezor::ProgramOptions options;
  options.short_terminal_row = rezor::pc::ShortTerminalRow::First;
  options.title = "QUINTARO";
  if (int code = program.Start("quintaro", options)) return code;
  quintaro::RunProgram();
}
