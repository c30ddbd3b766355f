// quintaro-box's command line: the message, the buttons and the options, checked
// and turned into the two texts the message box takes (code page 437), before
// anything touches the terminal.
#pragma once

#include <string>
#include <vector>

namespace quintaro {

// Exit codes. A button's number is its place in the row, from 1; the others stay
// clear of the button numbers and of each other. A halt on an error ends with the
// error number as the set-up program does; a button's code always comes with its
// text on standard output, a halt's never.
constexpr int kExitTimeout = 124;      // the time-out passed (as timeout(1) reports it)
constexpr int kExitCancel = 125;       // Esc, or the right button released in the box
constexpr int kExitBreak = 255;        // Ctrl-Break (Ctrl-\), SIGINT, SIGTERM, SIGHUP
constexpr int kExitUsage = 64;         // EX_USAGE
constexpr int kExitUnavailable = 69;   // EX_UNAVAILABLE: no usable terminal

// The longest time-out the message box counts.
constexpr int kMaxTimeout = 32767;

struct BoxCommand {
  bool run = true;    // false: print out/err and end with exit_code
  int exit_code = 0;
  std::string out, err;

  std::string message;   // code page 437, directives included
  std::string options;   // "BUTTONS=" and the button words, code page 437
  std::string title;     // code page 437; empty: no title
  std::vector<std::string> labels;  // each button's text as given (UTF-8), for stdout
  int default_button = 1;           // highlighted first, from 1
};

// argv as the program gets it; texts are UTF-8.
BoxCommand ParseBoxCommandLine(int argc, const char* const* argv);

}  // namespace quintaro
