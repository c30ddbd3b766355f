// Program's start: the checks that refuse it with a report and an exit code and
// touch nothing, and a start and end on a pseudo-terminal. Standard input and
// output are swapped for the case and put back before anything is asserted, so
// the test's own output is not lost in the terminal.
#include "rezor/toolkit/program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "rezor/screen/core/video.h"

namespace {

using rezor::Program;

// Runs body with standard input (and, with a terminal, output) replaced: by the
// slave of a fresh pseudo-terminal, or input alone by /dev/null. Returns what
// the program wrote to the terminal.
class SwappedStdio {
 public:
  explicit SwappedStdio(bool terminal) {
    saved_in_ = ::dup(STDIN_FILENO);
    saved_out_ = ::dup(STDOUT_FILENO);
    if (!terminal) {
      int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, STDIN_FILENO);
      ::close(null);
      return;
    }
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master_);
    ::unlockpt(master_);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ::ioctl(master_, TIOCSWINSZ, &ws);
    int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    ::tcgetattr(slave, &initial_);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
  }
  // Puts the test's own input and output back; true when the terminal's modes
  // are what they were before.
  bool Restore() {
    termios now{};
    bool same = true;
    if (master_ >= 0) {
      ::tcgetattr(STDIN_FILENO, &now);
      same = now.c_lflag == initial_.c_lflag && now.c_iflag == initial_.c_iflag &&
             now.c_oflag == initial_.c_oflag;
    }
    ::dup2(saved_in_, STDIN_FILENO);
    ::dup2(saved_out_, STDOUT_FILENO);
    ::close(saved_in_);
    ::close(saved_out_);
    return same;
  }
  std::string Written() {
    std::string out;
    if (master_ < 0) return out;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  ~SwappedStdio() {
    if (master_ >= 0) ::close(master_);
  }

 private:
  int saved_in_ = -1, saved_out_ = -1, master_ = -1;
  termios initial_{};
};

TEST(Program, WithoutATerminalTheStartIsRefusedWithAReport) {
  ::setenv("TERM", "xterm-256color", 1);
  Program program;
  SwappedStdio stdio(false);
  testing::internal::CaptureStderr();
  const int code = program.Start("demo");
  const std::string report = testing::internal::GetCapturedStderr();
  stdio.Restore();
  EXPECT_EQ(code, 69);
  EXPECT_EQ(report, "demo: standard input and output must be a terminal\n");
  EXPECT_EQ(program.Error(), "standard input and output must be a terminal");
  EXPECT_FALSE(program.Started());
}

TEST(Program, RefusedStartsOnATerminalTouchNothing) {
  struct Case {
    const char* what;
    const char* term;  // nullptr: unset
    std::string home;
    bool report;
    std::string error;
  } cases[] = {
      {"TERM=dumb", "dumb", "", true, "the terminal type (TERM) cannot show a full screen"},
      {"no TERM", nullptr, "", true, "the terminal type (TERM) cannot show a full screen"},
      {"missing home", "xterm-256color", "/nonexistent-rezor-home", true,
       "/nonexistent-rezor-home: No such file or directory"},
      {"home is a file", "xterm-256color", "/dev/null", true, "/dev/null: Not a directory"},
      {"not reported", "dumb", "", false, "the terminal type (TERM) cannot show a full screen"},
  };
  for (const Case& c : cases) {
    if (c.term) {
      ::setenv("TERM", c.term, 1);
    } else {
      ::unsetenv("TERM");
    }
    rezor::ProgramOptions options;
    options.home = c.home;
    options.report = c.report;
    Program program;
    SwappedStdio stdio(true);
    testing::internal::CaptureStderr();
    const int code = program.Start("demo", options);
    const std::string report = testing::internal::GetCapturedStderr();
    const bool modes_kept = stdio.Restore();
    EXPECT_EQ(code, rezor::kProgramUnavailable) << c.what;
    EXPECT_EQ(program.Error(), c.error) << c.what;
    EXPECT_EQ(report, c.report ? "demo: " + c.error + "\n" : "") << c.what;
    EXPECT_FALSE(program.Started()) << c.what;
    EXPECT_EQ(stdio.Written(), "") << c.what;
    EXPECT_TRUE(modes_kept) << c.what;
  }
}

// A start that succeeds: the toolkit runs on the terminal (a colour or a
// monochrome PC by NO_COLOR), a second start in the process is refused, and the
// end at the Program's scope gives the terminal back.
TEST(Program, StartsOnATerminalAndGivesItBackAtTheEnd) {
  struct Case {
    const char* no_color;  // nullptr: unset
    bool colour;
  } cases[] = {{nullptr, true}, {"", true}, {"1", false}};
  for (const Case& c : cases) {
    ::setenv("TERM", "xterm-256color", 1);
    if (c.no_color) {
      ::setenv("NO_COLOR", c.no_color, 1);
    } else {
      ::unsetenv("NO_COLOR");
    }
    SwappedStdio stdio(true);
    int code = -1, again = -1;
    bool started = false, colour = false;
    std::string again_error;
    testing::internal::CaptureStderr();
    {
      Program program;
      code = program.Start("demo");
      started = program.Started();
      colour = rezor::IsColorDisplay();
      Program second;
      again = second.Start("demo");
      again_error = second.Error();
    }
    const std::string report = testing::internal::GetCapturedStderr();
    const bool modes_kept = stdio.Restore();
    const std::string written = stdio.Written();
    const std::string what = c.no_color ? std::string("NO_COLOR=") + c.no_color : "no NO_COLOR";
    EXPECT_EQ(code, 0) << what;
    EXPECT_TRUE(started) << what;
    EXPECT_EQ(colour, c.colour) << what;
    EXPECT_EQ(again, rezor::kProgramMisused) << what;
    EXPECT_EQ(again_error, "the program is already started") << what;
    EXPECT_EQ(report, "demo: the program is already started\n") << what;
    EXPECT_TRUE(modes_kept) << what;
    // The alternate screen was entered and left again.
    EXPECT_NE(written.find("\x1b[?1049h"), std::string::npos) << what;
    EXPECT_NE(written.rfind("\x1b[?1049l"), std::string::npos) << what;
    EXPECT_GT(written.rfind("\x1b[?1049l"), written.find("\x1b[?1049h")) << what;
  }
}

}  // namespace
