// The consumer example end to end: the program a project outside the tree builds
// against the installed toolkit. By default the copy built here runs; CI points
// HELLO_REZOR at the copy built with find_package(Rezor) against an installed
// prefix, so the installed package is tried in a real terminal too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/e2e/pty_session.h"

namespace {

using e2e::PtySession;

std::string Binary() {
  const char* given = std::getenv("HELLO_REZOR");
  return given && *given ? given : HELLO_REZOR_BINARY;
}

TEST(ConsumerE2E, TheBoxIsShownAnsweredAndTheTerminalGivenBack) {
  struct Case {
    const char* what;
    std::function<void(PtySession&)> answer;
    int code;
  } cases[] = {
      {"Enter", [](PtySession& s) { s.Type(e2e::key::Enter); }, 0},
      {"o", [](PtySession& s) { s.Type("o"); }, 0},
      {"Esc", [](PtySession& s) { s.Type(e2e::key::Esc); }, 1},
  };
  for (const Case& c : cases) {
    e2e::SessionOptions o;
    o.program = Binary();
    PtySession s(o);
    // The UTF-8 literal reached the screen through code page 437 (ü is 81h).
    ASSERT_TRUE(s.WaitForText("Grüße from a program on the installed toolkit."))
        << c.what << "\n" << s.Screen();
    EXPECT_TRUE(s.alt_screen()) << c.what;
    c.answer(s);
    EXPECT_EQ(s.WaitExit(), c.code) << c.what << "\n" << s.Screen();
    EXPECT_EQ(s.RestoreProblems(), "") << c.what;
  }
}

}  // namespace
