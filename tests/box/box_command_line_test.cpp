// quintaro-box's command line: what the message box is given for each argument
// list, and the lists it refuses before touching the terminal.
#include "box/box_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quintaro::BoxCommand;
using quintaro::ParseBoxCommandLine;

BoxCommand Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "quintaro-box");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return ParseBoxCommandLine(static_cast<int>(argv.size()), argv.data());
}

struct Accepted {
  std::vector<std::string> args;
  std::string message, options;
  std::vector<std::string> labels;
  int default_button;
  std::string title;
};

TEST(BoxCommandLine, TextsGivenToTheBox) {
  const Accepted cases[] = {
      {{"Continue?", "YES", "NO"}, "Continue?", "BUTTONS=YES NO", {"YES", "NO"}, 1, ""},
      // Several words in one argument, blanks around them.
      {{"Continue?", " YES  NO "}, "Continue?", "BUTTONS=YES NO", {"YES", "NO"}, 1, ""},
      {{"Done."}, "Done.", "BUTTONS=OK", {"OK"}, 1, ""},
      // A line end is a line break; the grammar's own directives stay.
      {{"First\nSecond;Third centertext"}, "First;Second;Third centertext", "BUTTONS=OK", {"OK"}, 1, ""},
      // The time-out goes first with six digits, so the message's own digits stay text.
      {{"-t", "5", "10 files?"}, "timeout=00000510 files?", "BUTTONS=OK", {"OK"}, 1, ""},
      {{"--timeout=32767", "Go"}, "timeout=032767Go", "BUTTONS=OK", {"OK"}, 1, ""},
      {{"--timeout", "0", "Go"}, "timeout=000000Go", "BUTTONS=OK", {"OK"}, 1, ""},
      {{"-d", "2", "Go?", "YES", "NO"}, "Go?", "BUTTONS=YES NO", {"YES", "NO"}, 2, ""},
      {{"--default=2", "Go?", "YES NO"}, "Go?", "BUTTONS=YES NO", {"YES", "NO"}, 2, ""},
      // UTF-8 becomes code page 437; the labels printed stay as given.
      {{"--title", "Pr\u00FCfung", "K\u00E4se?", "K\u00E4se", "Brot"}, "K\x84se?", "BUTTONS=K\x84se Brot",
       {"K\u00E4se", "Brot"}, 1, "Pr\x81" "fung"},
      // "--" lets a message start with a dash.
      {{"--", "-5 degrees", "OK"}, "-5 degrees", "BUTTONS=OK", {"OK"}, 1, ""},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    BoxCommand got = Parse(c.args);
    ASSERT_TRUE(got.run) << got.err;
    EXPECT_EQ(got.message, c.message);
    EXPECT_EQ(got.options, c.options);
    EXPECT_EQ(got.labels, c.labels);
    EXPECT_EQ(got.default_button, c.default_button);
    EXPECT_EQ(got.title, c.title);
  }
}

TEST(BoxCommandLine, HelpAndVersion) {
  BoxCommand help = Parse({"--help"});
  EXPECT_FALSE(help.run);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Usage: quintaro-box"), std::string::npos);
  EXPECT_NE(help.out.find("124 time-out"), std::string::npos);
  BoxCommand version = Parse({"--version"});
  EXPECT_FALSE(version.run);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "quintaro-box 1.0.0\n");
}

TEST(BoxCommandLine, UsageErrors) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "no message"},
      {{"-t", "5"}, "no message"},
      {{"--frobnicate", "Go"}, "unknown option --frobnicate"},
      {{"Go", "--timeout"}, "--timeout needs a value"},
      {{"-t", "32768", "Go"}, "time-out"},
      {{"-t", "-1", "Go"}, "time-out"},
      {{"-t", "5s", "Go"}, "time-out"},
      {{"-d", "0", "Go"}, "default button"},
      {{"-d", "3", "Go", "YES", "NO"}, "default button is not in the row"},
      {{"Go", "YES", "YET"}, "YES and YET start with the same letter"},
      {{"Go", "yes", "Yet"}, "start with the same letter"},  // keys are upper case
      {{"Go", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q"},
       "do not fit"},  // 17 buttons
      {{"Go", std::string(70, 'A'), "B"}, "do not fit"},  // wider than 76 columns
      {{"Go", "A\tB"}, "control character"},
      {{"centertext"}, "empty"},
      {{""}, "empty"},
      {{std::string(256, 'x')}, "longer than 255"},
      {{"-t", "1", std::string(250, 'x')}, "longer than 255"},  // with the directive
      {{"--help", "Go"}, "stands alone"},
  };
  for (const auto& [args, says] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    BoxCommand got = Parse(args);
    EXPECT_FALSE(got.run);
    EXPECT_EQ(got.exit_code, 64);
    EXPECT_NE(got.err.find(says), std::string::npos) << got.err;
    EXPECT_NE(got.err.find("usage: quintaro-box"), std::string::npos);
    EXPECT_EQ(got.out, "");
  }
}

}  // namespace
