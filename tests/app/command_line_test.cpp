// The command line.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how ParseCommandLine turns an argument vector into a result: whether to run, the exit
// code, and the texts for output and errors. In these cases only the bare program name lets the
// run go on; a lone --help or --version fills out with code 0, and a wrong argument fills err with
// code 64. The parser is called directly on literal arrays, so no emulated machine is needed.
TEST(CommandLine, Arguments) {
  struct Case {
    std::vector<const char*> argv;
    bool run;
    int code;
    // Only whether each text is non-empty; the wording is pinned by the tests below.
    bool out, err;
  } cases[] = {
      {{"quintaro"}, true, 0, false, false},
      {{"quintaro", "--help"}, false, 0, true, false},
      {{"quintaro", "--version"}, false, 0, true, false},
      {{"quintaro", "x"}, false, 64, false, true},
      {{"quintaro", "--help", "x"}, false, 64, false, true},
  };
  for (const Case& c : cases) {
    // The count includes the program name, and no null pointer follows the last argument here, so
    // the parser must stay within argc.
    auto r = quintaro::ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(r.run, c.run) << c.argv.size();
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(!r.out.empty(), c.out);
    EXPECT_EQ(!r.err.empty(), c.err);
  }
}

// --help tells a new user how to leave, and names the environment the program
// reads and the exit codes it ends with; --version prints the version alone.
TEST(CommandLine, HelpNamesTheWayOutTheEnvironmentAndTheExitCodes) {
  const char* help_argv[] = {"quintaro", "--help"};
  const std::string help = quintaro::ParseCommandLine(2, help_argv).out;
  // The newline and two blanks tie each code to the start of a line, so "1-255" cannot pass for
  // "255".
  const char* const fragments[] = {
      // leaving the program
      "press Enter", "Are you sure you want to exit?", "YES (Enter or Y)", "Ctrl-\\ is Ctrl-Break",
      // the environment
      "NO_COLOR", "COLORTERM", "COUNTRY", "LC_ALL", "LC_TIME", "LANG", "TERM", "ESCDELAY",
      // the exit codes
      "\n  0  ", "\n  1-255  ", "\n  255  ", "\n  64  ", "\n  69  ",
  };
  for (const char* f : fragments) EXPECT_NE(help.find(f), std::string::npos) << "--help lacks: " << f;
  std::size_t start = 0;
  // The length leaves out the newline; text after the last newline is not measured.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 79u) << "fits an 80-column terminal: " << help.substr(start, end - start);

  const char* version_argv[] = {"quintaro", "--version"};
  const quintaro::CommandLineResult version = quintaro::ParseCommandLine(2, version_argv);
  EXPECT_EQ(version.out, "quintaro 1.0.0\n");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.err.empty());
}

// A wrong argument is named in the message, before the usage line.
TEST(CommandLine, AWrongArgumentIsNamed) {
  struct Case {
    std::vector<const char*> argv;
    // The first line of err without its newline. Control bytes are shown as '?': in the last case
    // ESC and BEL are replaced, and the printable bytes between them stay.
    const char* first_line;
  } cases[] = {
      {{"quintaro", "--colour"}, "quintaro: unknown option '--colour'"},
      {{"quintaro", "-x"}, "quintaro: unknown option '-x'"},
      {{"quintaro", "setup"}, "quintaro: unexpected argument 'setup'"},
      {{"quintaro", "--help", "now"}, "quintaro: --help takes no argument: 'now'"},
      {{"quintaro", "--version", "-v"}, "quintaro: --version takes no argument: '-v'"},
      {{"quintaro", "a\x1b]0;t\x07"}, "quintaro: unexpected argument 'a?]0;t?'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    auto r = quintaro::ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(r.exit_code, 64);
    // Comparing the whole text also proves that nothing follows the usage line.
    EXPECT_EQ(r.err, std::string(c.first_line) + "\nusage: quintaro (no arguments; --help, --version)\n");
  }
}

TEST(CommandLine, VersionPrintsOneLineAndNotTheUsage) {
  const char* argv[] = {"quintaro", "--version"};
  auto r = quintaro::ParseCommandLine(2, argv);
  EXPECT_EQ(r.out, "quintaro 1.0.0\n");
  EXPECT_TRUE(r.err.empty());
}

}  // namespace
