// The start-up composition and the command line.
#include "app/command_line.h"
#include "app/startup.h"
#include "platform/bios.h"
#include "platform/exit_chain.h"
#include "screen/video.h"
#include "tests/support/machine_test.h"

namespace {

using testing_support::MachineTest;

TEST_F(MachineTest, StartupRestoresTheStartupCursorAtTheEnd) {
  // Set before StartLayers, which takes the shape found at that moment into StartupCursor.
  pc::Bios().cursor_shape = 0x0B0C;
  quintaro::StartLayers();
  EXPECT_EQ(rezor::StartupCursor, 0x0B0C);
  // Changes the shape first, so that the last check can pass only if ending the program puts
  // 0x0B0C back.
  rezor::HideCursor();
  EXPECT_EQ(RunToEnd([] { pc::Halt(0); }), 0);
  EXPECT_EQ(host.CursorShape(), 0x0B0C);
}

TEST(CommandLine, Arguments) {
  struct Case {
    // Includes the program name, so "--help" with "x" is a count of 3 and is refused with 64.
    std::vector<const char*> argv;
    bool run;
    int code;
    bool out, err;
  } cases[] = {
      {{"quintaro"}, true, 0, false, false},
      {{"quintaro", "--help"}, false, 0, true, false},
      {{"quintaro", "--version"}, false, 0, true, false},
      {{"quintaro", "x"}, false, 64, false, true},
      {{"quintaro", "--help", "x"}, false, 64, false, true},
  };
  for (const Case& c : cases) {
    // The vector has no closing null pointer as main's argv does, so the parser must stop at the
    // count.
    auto r = quintaro::ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(r.run, c.run) << c.argv.size();
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(!r.out.empty(), c.out);
    EXPECT_EQ(!r.err.empty(), c.err);
  }
}

TEST(CommandLine, VersionPrintsOneLineAndNotTheUsage) {
  const char* argv[] = {"quintaro", "--version"};
  auto r = quintaro::ParseCommandLine(2, argv);
  // Compares the whole text, so usage lines after the version would fail here, while the table
  // above only asks for some output.
  EXPECT_EQ(r.out, "quintaro 1.00\n");
  EXPECT_TRUE(r.err.empty());
}

}  // namespace
