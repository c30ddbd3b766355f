// The command line: the program takes no arguments; --help and --version print a
// short text. Nothing here touches a file or a terminal setting.
#pragma once

#include <string>

namespace quintaro {

constexpr int kExitUsage = 64;        // EX_USAGE: an argument the program does not take
constexpr int kExitUnavailable = 69;  // EX_UNAVAILABLE: no usable terminal

struct CommandLineResult {
  bool run = true;   // go on and start the program
  int exit_code = 0; // when not running
  std::string out;   // for standard output
  std::string err;   // for standard error
};

CommandLineResult ParseCommandLine(int argc, const char* const* argv);

}  // namespace quintaro
