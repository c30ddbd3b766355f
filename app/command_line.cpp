/*
 * Decides from the arguments alone whether the program starts, and otherwise hands back the text
 * to print and the exit code. With no argument the result keeps its defaults, which mean run. Any
 * argument clears run first; help and version then fill out and leave the exit code at 0, while
 * everything else fills err and sets kExitUsage. Nothing is printed here: main writes both
 * strings.
 */
#include "app/command_line.h"

#include <string>
#include <string_view>

namespace quintaro {

namespace {

// The argument as it may be shown: a control byte would act on the terminal.
std::string Printable(std::string_view text) {
  std::string shown(text);
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would count as -61, fall
  // below 0x20 and turn accented letters into question marks.
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

}  // namespace

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
  CommandLineResult r;
  // An argument vector may be empty (argc 0), so the test is not for 1 alone; past it argv[1] is
  // known to exist.
  if (argc <= 1) return r;
  r.run = false;
  std::string_view arg = argv[1];
  if (argc == 2 && arg == "--help") {
    r.out =
        "Usage: quintaro\n"
        "Set-up utility of the QUINTARO add-on. Start it in the add-on's directory;\n"
        "it keeps its control tables in CTL/ there. It takes no arguments.\n"
        "\n"
        "Type the path of the directory that holds USERLOG.BBS and press Enter: the\n"
        "path is stored and the program asks \"Are you sure you want to exit?\".\n"
        "To leave, answer YES (Enter or Y), then press any key. NO (N or Esc) goes\n"
        "back to the path; only Enter leaves the path field.\n"
        "Ctrl-\\ is Ctrl-Break: it ends the program at once (exit code 255).\n"
        "\n"
        "Environment:\n"
        "  NO_COLOR               set: a monochrome (mode 7) screen\n"
        "  COLORTERM              truecolor: the exact VGA palette (not under screen)\n"
        "  COUNTRY                a DOS country code (e.g. 049): date and number layout\n"
        "  LC_ALL, LC_TIME, LANG  otherwise the locale's territory gives the country\n"
        "  TERM                   the terminal, as its terminfo entry describes it;\n"
        "                         dumb is refused (exit code 69)\n"
        "  ESCDELAY               milliseconds before a lone ESC counts as the Esc key\n"
        "                         (0-10000, default 100)\n"
        "\n"
        "Exit codes:\n"
        "  0      normal end after the closing screen; --help, --version\n"
        "  1-255  halted on an error: its number modulo 256 (255 for a low byte of 0)\n"
        "  255    also Ctrl-Break (Ctrl-\\ or SIGINT), SIGTERM, SIGHUP\n"
        "  64     an argument on the command line\n"
        "  69     no usable terminal (standard input or output, or TERM=dumb)\n"
        "  74     --help or --version could not be written\n";
    return r;
  }
  if (argc == 2 && arg == "--version") {
    r.out = "quintaro " QUINTARO_VERSION "\n";
    return r;
  }
  // The argument at fault: after --help or --version, the one that follows it.
  const bool known = arg == "--help" || arg == "--version";
  // "--help now" blames "now", and "now --help" blames "now" too, since only the first argument
  // decides known. An empty argument is reported as unexpected: wrong[0] is read only after the
  // empty test.
  const std::string_view wrong = known && argc > 2 ? std::string_view(argv[2]) : arg;
  r.exit_code = kExitUsage;
  r.err = "quintaro: ";
  if (known)
    r.err += std::string(arg) + " takes no argument: '" + Printable(wrong) + "'\n";
  else if (!wrong.empty() && wrong[0] == '-')
    r.err += "unknown option '" + Printable(wrong) + "'\n";
  else
    r.err += "unexpected argument '" + Printable(wrong) + "'\n";
  r.err += "usage: quintaro (no arguments; --help, --version)\n";
  return r;
}

}  // namespace quintaro
