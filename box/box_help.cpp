/*
 * Holds the program's printed texts as string literals built into the binary, and returns views of
 * them without allocating or formatting. The build stops at the #error when no version is defined,
 * so a binary cannot be made without one. The three functions share no state and may be called in
 * any order, as often as needed. Numbers in the texts are typed by hand, so nothing ties them to
 * the constants that the parser and the boxes use.
 */
#include "box/box_help.h"

namespace quintaro {

#ifndef QUINTARO_VERSION
#error "QUINTARO_VERSION comes from the CMake project's version"
#endif

// The preprocessor puts the macro's value between two literals and the compiler joins the three,
// so QUINTARO_VERSION has to be a quoted string; a bare 1.2 would not compile. The joined literal
// lives as long as the program, which keeps the returned view valid after the call. The line end
// is part of the text, so a caller adds none.
std::string_view BoxVersionText() { return "quintaro-box " QUINTARO_VERSION "\n"; }

// Kept to the argument patterns so that an error message printed with it stays in sight. The box
// spellings are split over three lines because their tails differ: INIT goes with the two input
// boxes and --field with --form, while --yesno, --msgbox and --infobox end at WIDTH. A new box or
// a changed argument order has to be entered both here and in the full help.
std::string_view BoxUsageText() {
  return "usage: quintaro-box [OPTION]... MESSAGE [BUTTON...]\n"
         "       quintaro-box [OPTION]... --yesno|--msgbox|--infobox TEXT HEIGHT WIDTH\n"
         "       quintaro-box [OPTION]... --inputbox|--passwordbox TEXT HEIGHT WIDTH [INIT]\n"
         "       quintaro-box [OPTION]... --form TEXT HEIGHT WIDTH --field NAME LABEL TYPE...\n"
         "       quintaro-box --help | --version\n";
}

// One long literal made of adjacent pieces: each piece carries its own \n, and a piece without it
// would run into the next line of output. "\\n" prints as a backslash and an n, the two characters
// a user types. Several figures repeat values held elsewhere and must change with them: the
// time-out limit 32767 is kMaxTimeout, the statuses 124, 125, 64, 69 and 74 are the kExit
// constants, and the field widths 60 (20) and 14 (10) come from the form option limits and
// DefaultFieldWidth.
std::string_view BoxHelpText() {
  return
      "Usage: quintaro-box [OPTION]... MESSAGE [BUTTON...]\n"
      "  or:  quintaro-box [OPTION]... BOX TEXT HEIGHT WIDTH [INIT]\n"
      "A box for shell scripts: a message with buttons, dialog's and whiptail's boxes,\n"
      "and data-entry forms. Texts are shown as given; a line end (and, in dialog's\n"
      "boxes, \\n) starts a line; long lines wrap; a text taller than the box scrolls\n"
      "(Up, Down, PgUp, PgDn) with arrows marking what is above or below.\n"
      "\n"
      "Native form: MESSAGE over one button per BUTTON argument (OK when none),\n"
      "blanks and all. The answer is the button's text on standard output and its\n"
      "number (1 for the first) as the exit status.\n"
      "\n"
      "Boxes (dialog's and whiptail's spellings; HEIGHT WIDTH 0 0 size to the text):\n"
      "  --yesno TEXT H W          Yes and No\n"
      "  --msgbox TEXT H W         OK\n"
      "  --infobox TEXT H W        drawn, left on the screen, no wait\n"
      "  --inputbox TEXT H W [INIT]     a line of text, OK and Cancel\n"
      "  --passwordbox TEXT H W [INIT]  the same, typed as stars\n"
      "  --form TEXT H W FIELD...  a data-entry form (below)\n"
      "\n"
      "Options:\n"
      "  --title TEXT              a title in the top frame\n"
      "  --backtitle TEXT          a line on the top row of the screen\n"
      "  --yes-label TEXT, --yes-button TEXT         the Yes button's text\n"
      "  --no-label TEXT, --no-button TEXT           the No button's text\n"
      "  --ok-label TEXT, --ok-button TEXT           the OK button's text\n"
      "  --cancel-label TEXT, --cancel-button TEXT   the Cancel button's text\n"
      "  --defaultno               No (Cancel) highlighted first\n"
      "  --default-button yes|no|ok|cancel   the button highlighted first\n"
      "  -d, --default N           native form: button N highlighted first\n"
      "  -t, --timeout SECONDS     end without an answer after SECONDS (0-32767)\n"
      "                            without a key or a click\n"
      "  --stdout, --stderr        where an input's or a form's text goes (standard\n"
      "                            error unless --stdout)\n"
      "  --output-fd N             that text to descriptor N\n"
      "  --clear, --keep-tite      accepted; the screen is always given back as it was\n"
      "  --directives              native form: MESSAGE in the toolkit's grammar (\";\"\n"
      "                            breaks a line, \"centertext\", \"timeout=N\", colour\n"
      "                            codes 0-5); one word a button, first letters differ\n"
      "  --help, --version         print this text or the version, and exit\n"
      "\n"
      "Form fields (each setting applies to the --field before it):\n"
      "  --field NAME LABEL TYPE   TYPE: text, number, date, time or logical\n"
      "  --width N                 text 1-60 (20), number 1-14 (10), time 5 or 8\n"
      "  --decimals N              digits after the point of a number\n"
      "  --range LOW HIGH          a number's lowest and highest value\n"
      "  --picture PICTURE         a text's template (9 digit, A letter, ! upper case,\n"
      "                            X any; other characters stand as they are)\n"
      "  --required                may not be left empty\n"
      "  --value VALUE             the value it starts with (logical: y or n)\n"
      "A date is typed in the country's layout (COUNTRY, or the locale), with four-\n"
      "digit years. Accepted (Enter on the last field, or PgDn), the form writes one\n"
      "shell assignment a line, NAME='value', for eval.\n"
      "\n"
      "Keys: Left/Right, Tab/Shift-Tab and Space move between buttons; Enter takes\n"
      "the highlighted one; a button's marked letter takes it at once; Esc cancels.\n"
      "Mouse: a left click takes a button, a right click in the box cancels.\n"
      "Ctrl-C ends the box and the script as it ends any command (SIGINT);\n"
      "Ctrl-\\ is Ctrl-Break. A lone Esc acts after ESCDELAY milliseconds (0-10000,\n"
      "default 100).\n"
      "\n"
      "Exit status, native form: N for button N; 124 time-out; 125 Esc or right\n"
      "click. Dialog's boxes: 0 Yes or OK (or an accepted input or form); 1 No or\n"
      "Cancel; 255 Esc or time-out. Both: 255 Ctrl-Break or a signal; 64 usage\n"
      "error; 69 no terminal; 74 the answer could not be written; another code after\n"
      "an error screen; killed by SIGINT after Ctrl-C. In `if`, use dialog's boxes\n"
      "(0 is Yes); the native form's 1 is its first button.\n"
      "With standard input or output not a terminal the box uses /dev/tty, so\n"
      "answer=$(quintaro-box ...) and x=$(quintaro-box --inputbox ... --stdout) work.\n";
}

}  // namespace quintaro
