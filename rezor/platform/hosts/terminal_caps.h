// What the terminal can do, as its terminfo entry describes it: a plain profile of
// ready-made byte strings and decisions that the renderer and the host read, so
// that neither needs the database (or curses) and both can be tried against any
// profile. The entry is read once at start-up through ncurses' terminfo library;
// a TERM without an entry gets the built-in xterm profile the host always
// assumed. docs/terminals.md lists the capabilities and why each is read.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace rezor::pc {

// The capabilities of one terminfo entry, padding removed, the parameterised ones
// also expanded for the values the profile needs (under names like "setaf(3)").
// Filled from the database by ReadTerminfo, or by hand in tests.
struct TerminfoEntry {
  std::map<std::string, std::string, std::less<>> strings;
  std::map<std::string, int, std::less<>> numbers;
  std::set<std::string, std::less<>> flags;

  const std::string* Str(std::string_view name) const;
  bool Has(std::string_view name) const { return Str(name) != nullptr; }
  int Num(std::string_view name, int absent) const;
  bool Flag(std::string_view name) const { return flags.count(name) != 0; }
};

// Reads TERM's entry from the terminfo database; false when it has none (or there
// is no database).
bool ReadTerminfo(const char* term, TerminfoEntry& entry);

struct TerminalCaps {
  std::string term;             // TERM as given
  bool from_terminfo = false;   // false: the built-in xterm profile

  // --- colours and attributes: SGR parameters, without CSI and the final m ---
  int colors = 16;              // 0: no colour at all (the monochrome PC)
  bool truecolor = false;       // SGR 38;2 / 48;2
  // The terminal's colour numbers 0-15 (ANSI order) as SGR parameters; bright
  // foregrounds (8-15) empty where the entry has only 8 colours.
  std::array<std::string, 16> fg{};
  std::array<std::string, 8> bg{};
  std::string bold = "1", underline = "4", blink = "5", reverse = "7";  // empty: lacks it
  // The ECMA-48 off codes 22, 24, 25, 27 are understood; without them an
  // attribute goes off through a reset.
  bool attribute_off = true;

  // --- the screen ---
  std::string enter_alt = "\x1b[?1049h", leave_alt = "\x1b[?1049l";  // empty: no alternate screen
  std::string clear = "\x1b[H\x1b[2J";    // clears and homes the cursor
  std::string erase_line = "\x1b[K";
  std::string cursor_hide = "\x1b[?25l", cursor_show = "\x1b[?25h";  // empty: lacks them
  // DECSCUSR through Ss: the blinking block and underline, and the reset to the
  // terminal's own default (Ss 0); empty without Ss.
  std::string cursor_block = "\x1b[1 q", cursor_underline = "\x1b[3 q",
              cursor_reset = "\x1b[0 q";
  bool cha = true;              // CSI n G (hpa)
  bool bce = false;             // erases fill with the current background
  bool rep = false;             // CSI n b repeats the last character

  // --- line drawing where the locale is not UTF-8 ---
  std::string enter_acs = "\x1b(0", leave_acs = "\x1b(B";  // empty: ASCII frames
  std::string enable_acs;       // sent once on entry (G1 as line drawing for SO/SI)
  // The byte the terminal draws each VT100 line-drawing glyph with in its line
  // drawing set; 0 where acsc does not have it.
  std::array<char, 128> acs{};

  // --- input modes and queries ---
  std::string paste_on = "\x1b[?2004h", paste_off = "\x1b[?2004l";  // empty: lacks them
  bool mouse = true;            // xterm mouse reports (1000/1002/1003/1006)
  bool queries = true;          // a VT100-like terminal: the start-up queries are safe
  bool addressable = true;      // has cup and clear: a full screen can be shown at all

  bool monochrome() const { return colors < 8; }
};

// The built-in profile: the xterm the host assumed before it read terminfo.
TerminalCaps XtermCaps();

// The profile for TERM from its entry (nullptr: none), with COLORTERM's word on
// true colour where it can be trusted.
TerminalCaps CapsFromEntry(std::string_view term, const TerminfoEntry* entry,
                           const char* colorterm);

// The profile of this process's terminal: TERM's entry if it has one.
TerminalCaps CapsFromEnvironment();

// The profile as lines "name: value", for bug reports and tests.
std::string DescribeCaps(const TerminalCaps& caps);

}  // namespace rezor::pc
