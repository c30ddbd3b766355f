// A program on the toolkit, from its start to its end, in one object:
//
//   int main() {
//     rezor::Program program;
//     if (int code = program.Start("hello")) return code;  // 69: no usable terminal
//     rezor::MessageBox("centertextHello.", "buttons=OK");
//     return 0;  // the layers' exit steps run and the terminal is put back
//   }
//
// Start checks the terminal, takes it over, powers on the emulated PC, makes the
// start directory drive C:'s root and starts the toolkit. The program then ends
// either by returning from main (the Program's end runs the exit steps and gives
// the terminal back) or by halting anywhere (pc::Halt(code) in
// rezor/platform/pc/exit_chain.h, or an error the toolkit halts on): the exit steps run,
// the terminal is put back and the process ends with the code. The program's own
// code never sees the terminal: it draws into screen memory and reads keys.
//
// Every text the toolkit takes and shows is code page 437 bytes, one byte a cell.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "rezor/platform/pc/view_hints.h"

namespace rezor::pc {
class TerminalHost;
}

namespace rezor {

// Exit codes of a start that did not happen (sysexits.h's EX_UNAVAILABLE and
// EX_SOFTWARE).
constexpr int kProgramUnavailable = 69;  // no usable terminal, no start directory
constexpr int kProgramMisused = 70;      // a program already started in this process

struct ProgramOptions {
  // The host directory that becomes C:\; empty: the current directory.
  std::string home;
  // Write "<name>: <reason>" to standard error when the start fails; off, the
  // reason is only in Program::Error().
  bool report = true;
  // The row a terminal one row shorter than the screen leaves out: First for a
  // program whose first row holds only backdrop, Last, or Follow (the default):
  // the last row unless the cursor or the open window needs it. Smaller terminals
  // show the part around the open window. pc::SetShortTerminalRow changes it later.
  pc::ShortTerminalRow short_terminal_row = pc::ShortTerminalRow::Follow;
  // How the notice of a terminal too small for the screen names the program
  // ("QUINTARO needs an 80x24 terminal"); empty: by the name Start is given.
  std::string title;
};

class Program {
 public:
  Program();
  ~Program();  // the end, when Start succeeded and nothing has halted
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // 0 when the program runs on the terminal with the toolkit started. Otherwise
  // nothing was touched and the exit code main should return: kProgramUnavailable
  // when standard input and output are not a terminal, TERM cannot show a full
  // screen ("dumb" or unset) or the start directory cannot be used;
  // kProgramMisused for a second start in one process. `name` begins the report
  // line. NO_COLOR set and not empty starts a monochrome PC.
  int Start(std::string_view name, const ProgramOptions& options = {});

  bool Started() const { return host_ != nullptr; }
  // Why the start failed ("standard input and output must be a terminal", ...).
  const std::string& Error() const { return error_; }

 private:
  int Fail(std::string_view name, const ProgramOptions& options, int code, std::string why);

  std::unique_ptr<pc::TerminalHost> host_;
  std::string error_;
};

}  // namespace rezor
