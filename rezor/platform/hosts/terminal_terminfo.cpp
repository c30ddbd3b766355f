// Reading one terminfo entry through ncurses' terminfo library, kept apart from
// the rest because <term.h> defines a macro for every capability's long name.
// The entry is loaded, the capabilities the profile needs are copied out (the
// parameterised ones expanded for the values it uses), and the library's copy is
// freed again, as tmux does: nothing of curses stays in use while the program runs.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <string>

#include "rezor/platform/hosts/terminal_caps.h"

namespace rezor::pc {
namespace {

// Padding markers ($<2>, $<5*/>) are delays for real serial terminals; nothing
// here sends at a baud rate, and written out they would show as text.
std::string WithoutPadding(const char* s) {
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

const char* Get(const char* name) {
  char* s = ::tigetstr(name);
  return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// The profile's, and the moves and erases beside them so that what is sent can be
// checked against the entry (the tests do).
constexpr const char* kStrings[] = {
    "smcup", "rmcup", "clear", "cup", "el", "ech", "sgr0", "bold", "smul", "rmul", "rev",
    "smso",  "blink", "acsc",  "smacs", "rmacs", "enacs", "civis", "cnorm", "kmous", "BE",
    "BD",    "Ss",    "Se",    "hpa",   "rep",  "cub",  "cuf",   "cuu",   "cud",   "cub1",
    "cuf1",  "cuu1",  "cud1",  "home",  "ed",   "bel",  "op",    "setaf", "setab"};
constexpr const char* kFlags[] = {"bce", "XT", "RGB", "Tc", "am", "xenl"};

}  // namespace

bool ReadTerminfo(const char* term, TerminfoEntry& entry) {
  entry = {};
  if (!term || !*term) return false;
  int err = 0;
  // With an error pointer the library reports a missing entry (0) or database
  // (-1) here instead of printing and exiting.
  if (::setupterm(term, STDOUT_FILENO, &err) != OK) return false;
  for (const char* name : kStrings) {
    if (const char* s = Get(name)) entry.strings[name] = WithoutPadding(s);
  }
  for (const char* name : kFlags) {
    if (::tigetflag(name) > 0) entry.flags.insert(name);
  }
  if (int n = ::tigetnum("colors"); n >= 0) entry.numbers["colors"] = n;
  if (int n = ::tigetnum("RGB"); n >= 0) entry.numbers["RGB"] = n;
  auto expand = [&entry](const char* name, std::string key, auto... params) {
    if (const char* s = Get(name)) entry.strings[key] = WithoutPadding(::tiparm(s, params...));
  };
  for (int i = 0; i < 16; ++i) expand("setaf", "setaf(" + std::to_string(i) + ")", i);
  for (int i = 0; i < 8; ++i) expand("setab", "setab(" + std::to_string(i) + ")", i);
  for (int i : {0, 1, 3}) expand("Ss", "Ss(" + std::to_string(i) + ")", i);
  expand("hpa", "hpa(4)", 4);
  expand("rep", "rep(x,5)", static_cast<int>('x'), 5);
  ::del_curterm(::set_curterm(nullptr));
  return true;
}

}  // namespace rezor::pc
