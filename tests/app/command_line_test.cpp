// The command line.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CommandLine, Arguments) {
  struct Case {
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
    auto r = quintaro::ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(r.run, c.run) << c.argv.size();
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(!r.out.empty(), c.out);
    EXPECT_EQ(!r.err.empty(), c.err);
  }
}

}  // namespace
