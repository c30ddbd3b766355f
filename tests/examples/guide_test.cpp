// The tests docs/toolkit.md shows: its two programs on the scripted host.
#include <gtest/gtest.h>

#include <string>

#include "examples/three_fields.h"
#include "examples/yes_no.h"
#include <rezor/toolkit/scripted_program.h>

TEST(Guide, TheBoxAsksWithYesChosen) {
  rezor::ScriptedProgram program;  // scripted host, PC, temporary C:, toolkit
  // No key queued: the run stops where the box waits for one.
  EXPECT_EQ(program.Run([] { AskYesNo("Save the changes?"); }),
            rezor::ScriptedProgram::kWaitingForInput);
  EXPECT_EQ(program.host.FrameText(32, 10, 17), "Save the changes?");
  EXPECT_EQ(program.host.FrameAttr(35, 12), 0x4F);  // Yes, chosen: white on red
  EXPECT_EQ(program.host.FrameAttr(41, 12), 0x70);  // No: black on light grey
}

TEST(Guide, TheFormStoresWhatWasTyped) {
  rezor::ScriptedProgram program;
  program.host.Type("ada\t36\t5550199");  // the phone's last digit ends the READ
  Contact contact;
  bool accepted = false;
  EXPECT_EQ(program.Run([&] { accepted = EditContact(contact); }),
            rezor::ScriptedProgram::kReturned);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(contact.name.str(), "ADA" + std::string(17, ' '));
  EXPECT_EQ(contact.age, 36);
  EXPECT_EQ(contact.phone.str(), "555-0199");
}

TEST(Guide, AnEmptyNameIsRefused) {
  rezor::ScriptedProgram program;
  program.host.Press(rezor::pc::PgDn);  // accept at once, with no name
  Contact contact;
  EXPECT_EQ(program.Run([&] { EditContact(contact); }),
            rezor::ScriptedProgram::kWaitingForInput);  // the VALID's box waits
  EXPECT_EQ(program.host.FrameText(31, 10, 19), "Please give a name.");
}
