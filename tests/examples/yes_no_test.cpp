// The yes/no box of docs/toolkit.md on the scripted host: every way to answer it.
#include "examples/yes_no.h"

#include <gtest/gtest.h>

#include <rezor/toolkit/scripted_program.h>

// Plays one scripted answer per table row into AskYesNo, each on a ScriptedProgram of its own, and
// compares the result with the row's. The input is queued before Run starts the box.
TEST(YesNo, KeysAndClicksGiveTheAnswer) {
  struct Case {
    const char* what;
    void (*script)(rezor::pc::ScriptedHost&);
    bool yes;
  } cases[] = {
      {"Enter", [](rezor::pc::ScriptedHost& h) { h.Press(rezor::pc::Enter); }, true},
      {"y", [](rezor::pc::ScriptedHost& h) { h.Type("y"); }, true},
      {"n", [](rezor::pc::ScriptedHost& h) { h.Type("n"); }, false},
      {"Right Enter", [](rezor::pc::ScriptedHost& h) { h.Press({rezor::pc::Right, rezor::pc::Enter}); }, false},
      {"Esc", [](rezor::pc::ScriptedHost& h) { h.Press(rezor::pc::Esc); }, false},
      {"click on No", [](rezor::pc::ScriptedHost& h) { h.Click(42, 12); }, false},
  };
  for (const Case& c : cases) {
    rezor::ScriptedProgram program;
    c.script(program.host);
    // Starts as the opposite answer, so a box that sets nothing fails.
    bool yes = !c.yes;
    EXPECT_EQ(program.Run([&] { yes = AskYesNo("Save the changes?"); }),
              rezor::ScriptedProgram::kReturned)
        << c.what;
    EXPECT_EQ(yes, c.yes) << c.what;
    // Leftover input would mean the box closed before the script's last key.
    EXPECT_FALSE(program.host.InputPending()) << c.what;
  }
}
