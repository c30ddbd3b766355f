#include "box/box_command_line.h"

#include <charconv>
#include <cstddef>
#include <string_view>

#include "msgbox/grammar.h"
#include "platform/cp437.h"

namespace quintaro {
namespace {

constexpr std::string_view kUsage =
    "usage: quintaro-box [-t SECONDS] [-d N] [--title TEXT] MESSAGE [BUTTON...]\n"
    "       quintaro-box --help | --version\n";

constexpr std::string_view kHelp =
    "Usage: quintaro-box [OPTION]... MESSAGE [BUTTON...]\n"
    "Shows MESSAGE in a framed box with a row of buttons (OK when none is given),\n"
    "waits for the answer, prints the chosen button's text on standard output and\n"
    "exits with its number, 1 for the first.\n"
    "\n"
    "MESSAGE: \";\" or a line end starts a new line; \"centertext\" centres every\n"
    "line; \"timeout=N\" closes the box after N seconds. A BUTTON is one word; an\n"
    "argument of several words gives several buttons. Buttons start with\n"
    "different letters: the letter is the button's key.\n"
    "\n"
    "  -t, --timeout SECONDS  close the box after SECONDS (0-32767) without an answer\n"
    "  -d, --default N        highlight button N first (Enter takes it)\n"
    "      --title TEXT       a title in the top frame\n"
    "      --help, --version  print this text or the version, and exit\n"
    "\n"
    "Keys: Left/Right, Tab/Shift-Tab and Space move; Enter takes the highlighted\n"
    "button; its letter takes a button at once; Esc cancels. Mouse: a left click\n"
    "on a button takes it, a right click in the box cancels. Ctrl-\\ is Ctrl-Break.\n"
    "A lone Esc acts after ESCDELAY milliseconds (0-10000, default 100).\n"
    "\n"
    "Exit status: N for button N; 124 time-out; 125 Esc or right click;\n"
    "255 Ctrl-Break or a signal; 64 usage error; 69 no terminal; another code\n"
    "after an error screen. Only a button prints its text.\n"
    "With standard input or output not a terminal the box uses /dev/tty, so\n"
    "answer=$(quintaro-box ...) works.\n";

BoxCommand UsageError(std::string_view why) {
  BoxCommand c;
  c.run = false;
  c.exit_code = kExitUsage;
  c.err = "quintaro-box: " + std::string(why) + "\n" + std::string(kUsage);
  return c;
}

bool ParseNumber(std::string_view text, int low, int high, int& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// The words of an argument, split at blanks as the button row splits its list.
void AppendWords(std::string_view arg, std::vector<std::string>& words) {
  std::size_t i = 0;
  while (i < arg.size()) {
    if (arg[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = arg.find(' ', i);
    if (end == std::string_view::npos) end = arg.size();
    words.emplace_back(arg.substr(i, end - i));
    i = end;
  }
}

bool HasControl(std::string_view text) {
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

}  // namespace

BoxCommand ParseBoxCommandLine(int argc, const char* const* argv) {
  BoxCommand c;
  int timeout = -1;
  bool options_done = false;
  std::vector<std::string_view> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg == "--help" || arg == "--version") {
      if (argc != 2) return UsageError(std::string(arg) + " stands alone");
      c.run = false;
      c.out = arg == "--help" ? std::string(kHelp) : "quintaro-box " QUINTARO_VERSION "\n";
      return c;
    }
    // An option with its value in the next argument or after "=".
    std::string_view name = arg, value;
    bool has_value = false;
    if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      has_value = true;
    }
    const bool is_timeout = name == "-t" || name == "--timeout";
    const bool is_default = name == "-d" || name == "--default";
    const bool is_title = name == "--title";
    if (!is_timeout && !is_default && !is_title)
      return UsageError("unknown option " + std::string(arg));
    if (!has_value) {
      if (i + 1 >= argc) return UsageError(std::string(name) + " needs a value");
      value = argv[++i];
    }
    if (is_timeout && !ParseNumber(value, 0, kMaxTimeout, timeout))
      return UsageError("the time-out is a number of seconds from 0 to 32767");
    if (is_default && !ParseNumber(value, 1, rezor::kMaxButtons, c.default_button))
      return UsageError("the default button is a number from 1 to 16");
    if (is_title) {
      if (HasControl(value)) return UsageError("the title holds a control character");
      c.title = pc::Utf8ToCp437(value);
    }
  }
  if (operands.empty()) return UsageError("no message");

  // The message: line ends are the grammar's ";" line breaks; a time-out from the
  // command line goes first, with all six digits the grammar takes, so that it is
  // the directive found and a digit of the message right behind it stays text.
  std::string message = pc::Utf8ToCp437(operands[0]);
  for (char& ch : message)
    if (ch == '\n') ch = ';';
  if (timeout >= 0) {
    std::string digits = std::to_string(timeout);
    message = "timeout=" + std::string(6 - digits.size(), '0') + digits + message;
  }
  if (message.size() > 255) return UsageError("the message is longer than 255 characters");
  if (rezor::ParseMessage(message).text.empty())
    return UsageError("the message is empty once its directives are taken out");

  for (std::size_t i = 1; i < operands.size(); ++i) AppendWords(operands[i], c.labels);
  if (c.labels.empty()) c.labels.emplace_back("OK");
  std::string list;
  for (const std::string& label : c.labels) {
    if (HasControl(label)) return UsageError("a button holds a control character");
    if (!list.empty()) list += ' ';
    list += pc::Utf8ToCp437(label);
  }
  c.options = "BUTTONS=" + list;

  // The row the box builds (widest, with raised buttons) must hold every button,
  // each with a key of its own: the answer names a button by its key.
  const rezor::ButtonRow row =
      rezor::BuildButtonRow(rezor::ParseOptions(c.options).button_list, 0, true);
  if (row.count != static_cast<int>(c.labels.size()))
    return UsageError("the buttons do not fit in one row (16 buttons, 76 columns)");
  for (int a = 0; a < row.count; ++a)
    for (int b = a + 1; b < row.count; ++b)
      if (row.entries[static_cast<std::size_t>(a)].hot_key == row.entries[static_cast<std::size_t>(b)].hot_key)
        return UsageError("the buttons " + c.labels[static_cast<std::size_t>(a)] + " and " +
                          c.labels[static_cast<std::size_t>(b)] + " start with the same letter");
  if (c.default_button > row.count) return UsageError("the default button is not in the row");
  c.message = std::move(message);
  return c;
}

}  // namespace quintaro
