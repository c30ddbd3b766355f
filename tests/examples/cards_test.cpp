// The address-card editor of docs/toolkit.md on the scripted host: a card typed
// in and saved, the credit's range held by F2 as by PgDn, and a second run on
// the same directory finding the cards the first one saved.
#include "examples/cards.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <rezor/toolkit/scripted_program.h>

namespace {

// A start directory of the test's own, so that two runs share CARDS.DBF.
struct Home {
  Home() {
    path = (std::filesystem::temp_directory_path() /
            ("cards-test-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(path);
  }
  ~Home() { std::filesystem::remove_all(path); }
  std::string path;
};

rezor::ScriptedOptions In(const Home& home) {
  rezor::ScriptedOptions options;
  options.home = home.path;
  return options;
}

TEST(Cards, ACardTypedInIsSavedAndReadBackOnTheNextRun) {
  Home home;
  {
    rezor::ScriptedProgram program(In(home));
    program.host.Type("ada lovelace\r555 0199\r12101815");  // the date's last digit leaves it
    program.host.Type("500.\rT");  // the logical's one place ends the READ: saved, a new card
    program.host.Press(rezor::pc::Esc);
    program.host.Type("n");  // leave; the new card stays empty
    EXPECT_EQ(program.Run(RunCards), rezor::ScriptedProgram::kReturned);
  }
  rezor::ScriptedProgram again(In(home));
  EXPECT_EQ(again.Run(RunCards), rezor::ScriptedProgram::kWaitingForInput);
  EXPECT_EQ(again.host.FrameText(17, 14, 11), "Card 1 of 1");
  EXPECT_EQ(again.host.FrameText(25, 8, 14), "ADA LOVELACE  ");
  EXPECT_EQ(again.host.FrameText(25, 10, 10), "12/10/1815");
  EXPECT_EQ(again.host.FrameText(25, 11, 10), "    500.00");
  EXPECT_EQ(again.host.FrameText(25, 12, 1), "Y");  // the country's letter for true
}

TEST(Cards, PgUpStaysOnTheFirstCardAndPgDnPastTheLastGivesANewOne) {
  Home home;
  {
    rezor::ScriptedProgram program(In(home));
    program.host.Type("first");
    program.host.Press({rezor::pc::PgDn});
    program.host.Type("second");
    program.host.Press({rezor::pc::PgDn, rezor::pc::PgUp, rezor::pc::PgUp, rezor::pc::PgUp});
    EXPECT_EQ(program.Run(RunCards), rezor::ScriptedProgram::kWaitingForInput);
    EXPECT_EQ(program.host.FrameText(17, 14, 11), "Card 1 of 2");
    EXPECT_EQ(program.host.FrameText(25, 8, 6), "FIRST ");
    EXPECT_EQ(rezor::RecCount(), 2);  // the empty new card was not added
  }
}

TEST(Cards, F2KeepsACreditOutOfRangeAndSavesNothing) {
  Home home;
  rezor::ScriptedProgram program(In(home));
  program.host.Type("bob\r\r\r20000.");
  program.host.Press(rezor::pc::F2);
  EXPECT_EQ(program.Run(RunCards), rezor::ScriptedProgram::kWaitingForInput);
  EXPECT_EQ(program.host.FrameText(19, 1, 37), "Range = 0 to 10000   Press any key...");
  EXPECT_EQ(rezor::RecCount(), 0);
}

TEST(Cards, EscAsksSaveAndLeave) {
  Home home;
  rezor::ScriptedProgram program(In(home));
  program.host.Type("carol");
  program.host.Press(rezor::pc::Esc);
  EXPECT_EQ(program.Run(RunCards), rezor::ScriptedProgram::kWaitingForInput);
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += program.host.FrameText(1, row, 80) + "\n";
  EXPECT_NE(screen.find("Save and leave?"), std::string::npos) << screen;
}

TEST(Cards, YesSavesTheCardAndLeaves) {
  Home home;
  {
    rezor::ScriptedProgram program(In(home));
    program.host.Type("carol");
    program.host.Press(rezor::pc::Esc);
    program.host.Type("y");
    EXPECT_EQ(program.Run(RunCards), rezor::ScriptedProgram::kReturned);
  }
  rezor::ScriptedProgram again(In(home));
  EXPECT_EQ(again.Run(RunCards), rezor::ScriptedProgram::kWaitingForInput);
  EXPECT_EQ(again.host.FrameText(25, 8, 6), "CAROL ");
}

}  // namespace
