// quintaro-box's command line: which box, its texts, sizes and options, checked
// before anything touches the terminal. Two families of spelling: the native
// `quintaro-box MESSAGE BUTTON...` and dialog's and whiptail's (`--yesno TEXT
// HEIGHT WIDTH` and the rest), plus the data-entry form. A pure function of argv.
#pragma once

#include <string>
#include <vector>

namespace quintaro {

// Exit codes of the native form. A button's number is its place in the row, from
// 1; the others stay clear of the button numbers and of each other.
constexpr int kExitTimeout = 124;      // the time-out passed (as timeout(1) reports it)
constexpr int kExitCancel = 125;       // Esc, or the right button released in the box
// Exit codes of dialog's spellings, as dialog and whiptail give them.
constexpr int kExitYes = 0;            // Yes, OK, a form or input accepted
constexpr int kExitNo = 1;             // No, Cancel
constexpr int kExitEsc = 255;          // Esc, the time-out
// Both forms.
constexpr int kExitBreak = 255;        // Ctrl-Break (Ctrl-\), SIGTERM, SIGHUP
constexpr int kExitUsage = 64;         // EX_USAGE
constexpr int kExitUnavailable = 69;   // EX_UNAVAILABLE: no usable terminal
constexpr int kExitWriteError = 74;    // EX_IOERR: the answer could not be written

// The longest time-out counted, in seconds.
constexpr int kMaxTimeout = 32767;
// Buttons one row holds.
constexpr int kMaxButtons = 16;

enum class BoxKind { Native, YesNo, MsgBox, InfoBox, InputBox, PasswordBox, Form };

enum class FieldType { Text, Number, Date, Time, Logical };

// One field of a form, as the command line gives it (texts UTF-8).
struct FormField {
  std::string name;   // a shell variable name: the output assigns it
  std::string label;
  FieldType type = FieldType::Text;
  int width = 0;      // 0: the type's own
  int decimals = 0;   // number only
  bool required = false;
  bool has_range = false;
  std::string low, high;  // number only, as typed ("-5", "9.99")
  std::string picture;    // text only: a PICTURE template or "@" function
  std::string value;      // initial value; logical: Y or N

  friend bool operator==(const FormField&, const FormField&) = default;
};

struct BoxCommand {
  bool run = true;    // false: print out/err and end with exit_code
  int exit_code = 0;
  std::string out, err;

  BoxKind kind = BoxKind::Native;
  // Every text is UTF-8 as given. The message's line ends (and, for dialog's
  // spellings, its two-character "\n") are already '\n'.
  std::string message;
  std::string title, backtitle;
  std::vector<std::string> labels;  // one per button, blanks and all
  int default_button = 1;           // highlighted first, from 1
  int height = 0, width = 0;        // the box's outer size; 0: sized to its text
  std::string init;                 // input box: the text it starts with
  int timeout = -1;                 // seconds; -1: none
  // The message through the toolkit's grammar (";", "centertext", "timeout=",
  // colour codes): only when asked for.
  bool directives = false;
  int output_fd = 2;                // where an input's or a form's text goes
  std::vector<FormField> fields;

  friend bool operator==(const BoxCommand&, const BoxCommand&) = default;
};

// argv as the program gets it; texts are UTF-8.
BoxCommand ParseBoxCommandLine(int argc, const char* const* argv);

// The exit code a button gives in a box of this kind (button from 1).
int ButtonExitCode(BoxKind kind, int button);

}  // namespace quintaro
