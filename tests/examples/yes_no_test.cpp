// The yes/no box of docs/toolkit.md, on the scripted host, as the guide shows it.
#include "examples/yes_no.h"

#include <gtest/gtest.h>

#include "toolkit/scripted_program.h"

TEST(YesNo, ShowsTheQuestionWithYesChosen) {
  rezor::ScriptedProgram program;  // scripted host, PC, temporary C:, toolkit
  // No key queued: the run stops where the box waits for one.
  EXPECT_EQ(program.Run([] { AskYesNo("Save the changes?"); }),
            rezor::ScriptedProgram::kWaitingForInput);
  EXPECT_EQ(program.host.FrameText(32, 10, 17), "Save the changes?");
  EXPECT_EQ(program.host.FrameText(35, 12, 3), "Yes");
  EXPECT_EQ(program.host.FrameAttr(35, 12), 0x4F);  // chosen: white on red
  EXPECT_EQ(program.host.FrameAttr(41, 12), 0x70);  // not chosen: black on grey
}

TEST(YesNo, KeysAndClicksGiveTheAnswer) {
  struct Case {
    const char* what;
    void (*script)(pc::ScriptedHost&);
    bool yes;
  } cases[] = {
      {"Enter", [](pc::ScriptedHost& h) { h.Press(pc::Enter); }, true},
      {"y", [](pc::ScriptedHost& h) { h.Type("y"); }, true},
      {"n", [](pc::ScriptedHost& h) { h.Type("n"); }, false},
      {"Right Enter", [](pc::ScriptedHost& h) { h.Press({pc::Right, pc::Enter}); }, false},
      {"Esc", [](pc::ScriptedHost& h) { h.Press(pc::Esc); }, false},
      {"click on No", [](pc::ScriptedHost& h) { h.Click(42, 12); }, false},
  };
  for (const Case& c : cases) {
    rezor::ScriptedProgram program;
    c.script(program.host);
    bool yes = !c.yes;
    EXPECT_EQ(program.Run([&] { yes = AskYesNo("Save the changes?"); }),
              rezor::ScriptedProgram::kReturned)
        << c.what;
    EXPECT_EQ(yes, c.yes) << c.what;
    EXPECT_FALSE(program.host.InputPending()) << c.what;
  }
}
