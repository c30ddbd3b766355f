// ScriptedProgram: a toolkit user's test starts the program on the scripted host
// in one object and reads the screen cell by cell.
#include "rezor/toolkit/scripted_program.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "rezor/errors/country.h"
#include "rezor/msgbox/message_box.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/video.h"

namespace {

using rezor::ScriptedProgram;

TEST(ScriptedProgram, RunTellsHowTheProgramEnded) {
  struct Case {
    const char* what;
    std::function<void()> body;
    int want;
  } cases[] = {
      {"returns", [] {}, ScriptedProgram::kReturned},
      {"halts with 3", [] { rezor::pc::Halt(3); }, 3},
      {"halts with 0", [] { rezor::pc::Halt(0); }, 0},
      {"halts with 263", [] { rezor::pc::Halt(263); }, 7},  // the low byte, as DOS keeps it
      {"waits for a key", [] { rezor::WaitKey(); }, ScriptedProgram::kWaitingForInput},
  };
  for (const Case& c : cases) {
    ScriptedProgram program;
    EXPECT_EQ(program.Run(c.body), c.want) << c.what;
  }
}

TEST(ScriptedProgram, TheToolkitIsStartedAndReturningRunsItsExitSteps) {
  ScriptedProgram program;
  // The mouse layer, the forms and the table engine each leave their exit step.
  EXPECT_EQ(rezor::pc::RegisteredExitSteps(), 3);
  EXPECT_EQ(program.Run([] { rezor::HideCursor(); }), ScriptedProgram::kReturned);
  // The forms layer's exit step puts the start-up cursor back, as at a halt.
  EXPECT_EQ(program.host.CursorShape(), 0x0607);
  EXPECT_EQ(rezor::pc::RegisteredExitSteps(), 0);
}

TEST(ScriptedProgram, AStopAtAWaitEndsNothing) {
  ScriptedProgram program;
  EXPECT_EQ(program.Run([] {
              rezor::HideCursor();
              rezor::WaitKey();
            }),
            ScriptedProgram::kWaitingForInput);
  EXPECT_NE(program.host.CursorShape(), 0x0607);
  EXPECT_EQ(rezor::pc::RegisteredExitSteps(), 3);
}

TEST(ScriptedProgram, DriveCIsAFreshDirectoryThatGoesAwayAtTheEnd) {
  std::string home;
  {
    ScriptedProgram program;
    home = program.home();
    ASSERT_TRUE(std::filesystem::is_directory(home));
    EXPECT_TRUE(std::filesystem::is_empty(home));
    rezor::pc::DosHandle file{};
    ASSERT_EQ(rezor::pc::DosCreate("NOTE.TXT", 0, file), 0);
    ASSERT_EQ(rezor::pc::DosClose(file), 0);
    EXPECT_TRUE(std::filesystem::exists(program.HostPath("NOTE.TXT")));
  }
  EXPECT_FALSE(std::filesystem::exists(home));
}

TEST(ScriptedProgram, AGivenStartDirectoryIsDriveCAndIsKept) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "rezor-given-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  {
    rezor::ScriptedOptions options;
    options.home = tmpl;
    ScriptedProgram program(options);
    rezor::pc::DosHandle file{};
    ASSERT_EQ(rezor::pc::DosCreate("KEPT.TXT", 0, file), 0);
    ASSERT_EQ(rezor::pc::DosClose(file), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(tmpl + "/KEPT.TXT"));
  std::filesystem::remove_all(tmpl);
  rezor::ScriptedOptions missing;
  missing.home = tmpl;
  EXPECT_THROW(ScriptedProgram{missing}, std::invalid_argument);
}

TEST(ScriptedProgram, MonochromeAsUnderNoColor) {
  {
    ScriptedProgram colour;
    EXPECT_TRUE(rezor::IsColorDisplay());
  }
  rezor::ScriptedOptions options;
  options.monochrome = true;
  ScriptedProgram mono(options);
  EXPECT_FALSE(rezor::IsColorDisplay());
}

// A user's test program runs its tests one after another in one process: a
// program stopped inside a box, with settings changed, must leave nothing behind.
TEST(ScriptedProgram, ProgramsOneAfterAnotherStartFresh) {
  {
    ScriptedProgram first;
    EXPECT_EQ(first.Run([] {
                rezor::SetMessageColors(14, 4, 14, 4);
                rezor::MessageBox("First", "buttons=OK");
              }),
              ScriptedProgram::kWaitingForInput);
    EXPECT_EQ(first.host.FrameText(38, 10, 5), "First");
    EXPECT_EQ(first.host.FrameAttr(38, 10), 0x4E);  // yellow on red
  }
  ScriptedProgram second;
  EXPECT_EQ(second.Run([] { rezor::MessageBox("Second", "buttons=OK"); }),
            ScriptedProgram::kWaitingForInput);
  EXPECT_EQ(second.host.FrameText(38, 10, 6), "Second");
  EXPECT_EQ(second.host.FrameAttr(38, 10), 0x70);  // the start-up colours, black on grey
  EXPECT_EQ(second.host.FrameText(36, 9, 1), "\xDA");  // one box, at the same place
}

// The country is the test's, not the machine's: pinned by default whatever the
// locale, chosen by the option, or the environment's on request.
TEST(ScriptedProgram, TheCountryIsPinnedUnlessAskedForOtherwise) {
  ::unsetenv("COUNTRY");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_TIME");
  ::setenv("LANG", "de_DE.UTF-8", 1);  // a German machine
  struct Case {
    const char* what;
    std::optional<std::uint16_t> country;
    std::uint8_t format;
    char point;
    char yes;
  };
  const Case kCases[] = {
      {"by default the USA's", rezor::ScriptedOptions{}.country, 0, '.', 'Y'},
      {"the United Kingdom's", 44, 2, '.', 'Y'},
      {"Germany's", 49, 5, ',', 'J'},
      {"the machine's", std::nullopt, 5, ',', 'J'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rezor::ScriptedOptions options;
    options.country = c.country;
    ScriptedProgram program(options);
    EXPECT_EQ(rezor::DateFormat, c.format);
    EXPECT_EQ(rezor::DecimalPoint, c.point);
    EXPECT_EQ(rezor::YesNoLetters[1], c.yes);
  }
  ::unsetenv("LANG");
}

}  // namespace
