// The guide's yes/no program end to end: started in a pseudo-terminal through
// rezor::Program, answered with a key or a click, ended by returning from main.
// The exit code is the answer and the terminal is as it was before.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/e2e/pty_session.h"

namespace {

using e2e::PtySession;

TEST(YesNoE2E, TheAnswerIsTheExitCodeAndTheTerminalIsGivenBack) {
  struct Case {
    const char* what;
    std::function<void(PtySession&)> answer;
    int code;
  } cases[] = {
      {"Enter on Yes", [](PtySession& s) { s.Type(e2e::key::Enter); }, 0},
      {"n", [](PtySession& s) { s.Type("n"); }, 1},
      {"Right, Enter", [](PtySession& s) { s.Type(std::string(e2e::key::Right) + "\r"); }, 1},
      {"Esc", [](PtySession& s) { s.Type(e2e::key::Esc); }, 1},
      {"click on Yes", [](PtySession& s) { s.Click(36, 12); }, 0},
  };
  for (const Case& c : cases) {
    e2e::SessionOptions o;
    o.program = YES_NO_BINARY;
    PtySession s(o);
    ASSERT_TRUE(s.WaitForText("Save the changes?")) << c.what << "\n" << s.Screen();
    EXPECT_EQ(s.PcText(32, 10, 17), "Save the changes?") << c.what;
    EXPECT_TRUE(s.alt_screen()) << c.what;
    c.answer(s);
    EXPECT_EQ(s.WaitExit(), c.code) << c.what << "\n" << s.Screen();
    EXPECT_EQ(s.RestoreProblems(), "") << c.what;
  }
}

TEST(YesNoE2E, WithoutATerminalItSaysWhyAndEndsWith69) {
  // Standard input from /dev/null: the harness's pseudo-terminal is output only.
  e2e::SessionOptions o;
  o.program = "/bin/sh";
  o.args = {"-c", std::string(YES_NO_BINARY) + " </dev/null; echo \"exit $?\""};
  PtySession s(o);
  EXPECT_TRUE(s.WaitForText("yes_no: standard input and output must be a terminal")) << s.Screen();
  EXPECT_TRUE(s.WaitForText("exit 69")) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
}

}  // namespace
