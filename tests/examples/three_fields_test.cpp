// The three-field form of docs/toolkit.md, on the scripted host, as the guide
// shows it.
#include "examples/three_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/scripted_program.h"

TEST(ThreeFields, AnEmptyNameIsRefused) {
  rezor::ScriptedProgram program;
  Contact contact;
  program.host.Press(pc::PgDn);  // accept at once, with no name
  EXPECT_EQ(program.Run([&] { EditContact(contact); }),
            rezor::ScriptedProgram::kWaitingForInput);  // the VALID's box waits
  EXPECT_EQ(program.host.FrameText(31, 10, 19), "Please give a name.");
}

TEST(ThreeFields, TypedValuesAreStored) {
  rezor::ScriptedProgram program;
  Contact contact;
  program.host.Type("ada\t36\t5550199");  // the phone's last digit ends the READ
  bool accepted = false;
  EXPECT_EQ(program.Run([&] { accepted = EditContact(contact); }),
            rezor::ScriptedProgram::kReturned);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(contact.name.str(), "ADA" + std::string(17, ' '));
  EXPECT_EQ(contact.age, 36);
  EXPECT_EQ(contact.phone.str(), "555-0199");
}

TEST(ThreeFields, TheRefusedNameCanBeGivenAfterTheBox) {
  rezor::ScriptedProgram program;
  Contact contact;
  program.host.Press({pc::PgDn, pc::Enter});  // refused; OK closes the box
  program.host.Type("grace");
  program.host.Press(pc::PgDn);
  bool accepted = false;
  EXPECT_EQ(program.Run([&] { accepted = EditContact(contact); }),
            rezor::ScriptedProgram::kReturned);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(contact.name.str(), "GRACE" + std::string(15, ' '));
}

TEST(ThreeFields, EscLeavesTheContactAsItWas) {
  rezor::ScriptedProgram program;
  Contact contact;
  contact.name = "BOB";
  program.host.Type("zed");
  program.host.Press(pc::Esc);
  bool accepted = true;
  EXPECT_EQ(program.Run([&] { accepted = EditContact(contact); }),
            rezor::ScriptedProgram::kReturned);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(contact.name.str(), "BOB");
}
