#include "app/command_line.h"

#include <string_view>

namespace quintaro {

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
  CommandLineResult r;
  if (argc <= 1) return r;
  r.run = false;
  std::string_view arg = argv[1];
  if (argc == 2 && arg == "--help") {
    r.out =
        "Usage: quintaro\n"
        "Set-up utility of the QUINTARO add-on. Start it in the add-on's directory;\n"
        "it keeps its control tables in CTL/ there. It takes no arguments.\n"
        "Ctrl-\\ is Ctrl-Break: it ends the program at once (exit code 255).\n";
    return r;
  }
  if (argc == 2 && arg == "--version") {
    r.out = "quintaro 1.00\n";
    return r;
  }
  r.exit_code = kExitUsage;
  r.err = "usage: quintaro (no arguments; --help, --version)\n";
  return r;
}

}  // namespace quintaro
