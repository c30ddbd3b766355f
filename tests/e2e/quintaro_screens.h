// Texts of the program's screens that the end-to-end tests and the pseudo-terminal
// benchmarks wait for, and the walk to a normal end. One place, so a change of the
// program's flow changes them once.
#pragma once

#include <string_view>

#include "tests/e2e/pty_session.h"

namespace e2e {

// The configuration screen: the program waits for a key here, with no time-out.
inline constexpr std::string_view kQuintaroKeyWait = "Path to USERLOG.BBS:";
inline constexpr std::string_view kExitQuestion = "Are you sure you want to exit?";
inline constexpr std::string_view kClosingPrompt = "PRESS ANY KEY";

// From the configuration screen to the end: Enter, Yes, any key. True when every
// screen came in turn.
inline bool EndNormally(PtySession& s) {
  s.Type("\r");
  if (!s.WaitForText(kExitQuestion)) return false;
  s.Type("y");
  if (!s.WaitForText(kClosingPrompt)) return false;
  s.Type("x");
  return true;
}

}  // namespace e2e
