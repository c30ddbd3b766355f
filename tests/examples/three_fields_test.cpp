// The three-field form of docs/toolkit.md on the scripted host, beyond what the
// guide shows (guide_test.cpp): the refused name given after the box, and Esc.
#include "examples/three_fields.h"

#include <gtest/gtest.h>

#include <string>

#include <rezor/toolkit/scripted_program.h>

TEST(ThreeFields, TheRefusedNameCanBeGivenAfterTheBox) {
  rezor::ScriptedProgram program;
  Contact contact;
  program.host.Press({rezor::pc::PgDn, rezor::pc::Enter});  // refused; OK closes the box
  program.host.Type("grace");
  program.host.Press(rezor::pc::PgDn);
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
  program.host.Press(rezor::pc::Esc);
  bool accepted = true;
  EXPECT_EQ(program.Run([&] { accepted = EditContact(contact); }),
            rezor::ScriptedProgram::kReturned);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(contact.name.str(), "BOB");
}
