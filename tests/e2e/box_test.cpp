// quintaro-box in a pseudo-terminal: the box as the terminal shows it, each way of
// answering it with its exit code and what reaches standard output, and the
// terminal put back before the answer is printed.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_e2e_support.h"

namespace {

using e2e::PtySession;

// "Continue?" over YES NO on the 80 x 25 screen: a box of columns 32-48 and rows
// 9-14, the text on row 10 from column 36, " YES " at 34 and " NO " at 41 on
// row 12. Black on grey; the highlighted button white on black.
constexpr int kTextRow = 10, kButtonRow = 12, kYes = 34, kNo = 41;
constexpr int kBoxColors = 0x70, kSelected = 0x0F;

e2e::SessionOptions Box(std::vector<std::string> args) {
  e2e::SessionOptions o;
  o.program = QUINTARO_BOX_BINARY;
  o.args = std::move(args);
  return o;
}

// The same through a shell that sends standard output to the file "answer" in
// the session's home, as answer=$(quintaro-box ...) does to a pipe.
e2e::SessionOptions Captured(std::vector<std::string> args) {
  e2e::SessionOptions o;
  o.program = "/bin/sh";
  o.args = {"-c", "exec \"$0\" \"$@\" >answer", QUINTARO_BOX_BINARY};
  o.args.insert(o.args.end(), args.begin(), args.end());
  return o;
}

void WaitForBox(PtySession& s) {
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(36, kTextRow, 9) == "Continue?"; })) << s.Screen();
  ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; })) << "no mouse reporting in the box";
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> options;  // before the message and the buttons
  std::function<void(PtySession&)> answer;
  int exit_code;
  const char* out;
};

TEST(BoxE2E, EachAnswerItsExitCodeAndOutput) {
  const AnswerCase cases[] = {
      {"Enter on the first button", {}, [](PtySession& s) { s.Type(e2e::key::Enter); }, 1, "YES\n"},
      {"Right, then Enter", {}, [](PtySession& s) { s.Type(e2e::key::Right); s.Type(e2e::key::Enter); }, 2, "NO\n"},
      {"Right twice wraps to the first", {},
       [](PtySession& s) { s.Type(e2e::key::Right); s.Type(e2e::key::Tab); s.Type(e2e::key::Enter); }, 1, "YES\n"},
      {"Enter on the default", {"--default", "2"}, [](PtySession& s) { s.Type(e2e::key::Enter); }, 2, "NO\n"},
      {"Left from the default", {"-d", "2"}, [](PtySession& s) { s.Type(e2e::key::Left); s.Type(e2e::key::Enter); }, 1, "YES\n"},
      {"hot key, lower case", {}, [](PtySession& s) { s.Type("n"); }, 2, "NO\n"},
      {"left click on NO", {}, [](PtySession& s) { s.Click(kNo + 1, kButtonRow); }, 2, "NO\n"},
      {"right click in the box", {},
       [](PtySession& s) { s.MousePress(33, 13, 2); s.MouseRelease(33, 13, 2); }, 125, ""},
      {"Esc", {}, [](PtySession& s) { s.Type(e2e::key::Esc); }, 125, ""},
      {"time-out", {"--timeout", "1"}, [](PtySession&) {}, 124, ""},
      {"Ctrl-Break", {}, [](PtySession& s) { s.Type(e2e::key::CtrlBreak); }, 255, ""},
      {"SIGTERM", {}, [](PtySession& s) { s.Signal(SIGTERM); }, 255, ""},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"Continue?", "YES", "NO"});
    PtySession s(Captured(args));
    WaitForBox(s);
    c.answer(s);
    EXPECT_EQ(s.WaitExit(), c.exit_code);
    EXPECT_EQ(e2e::ReadBytes(s.home() + "/answer"), c.out);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

TEST(BoxE2E, DrawnCentredWithTheFirstButtonHighlighted) {
  PtySession s(Box({"Continue?", "YES NO"}));
  WaitForBox(s);
  EXPECT_EQ(s.PcText(32, 9, 17), "\u250C" + std::string() + "\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
                                  "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510");
  EXPECT_EQ(s.PcText(32, 14, 1), "\u2514");
  EXPECT_EQ(s.PcText(48, 14, 1), "\u2518");
  EXPECT_EQ(s.PcAttr(36, kTextRow), kBoxColors);
  EXPECT_EQ(s.PcText(kYes, kButtonRow, 5), " YES ");
  EXPECT_EQ(s.PcText(kNo, kButtonRow, 4), " NO ");
  for (int col = kYes; col < kYes + 5; ++col) EXPECT_EQ(s.PcAttr(col, kButtonRow), kSelected) << col;
  for (int col = kNo; col < kNo + 4; ++col) EXPECT_EQ(s.PcAttr(col, kButtonRow), kBoxColors) << col;
  EXPECT_FALSE(s.cursor_visible());

  // The highlight follows Right; the answer is printed on the normal screen
  // after the terminal has left the alternate screen.
  s.Type(e2e::key::Right);
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcAttr(kNo, kButtonRow) == kSelected; })) << s.Screen();
  EXPECT_EQ(s.PcAttr(kYes, kButtonRow), kBoxColors);
  s.Type(e2e::key::Enter);
  EXPECT_EQ(s.WaitExit(), 2);
  EXPECT_EQ(s.RestoreProblems(), "");
  const std::string& out = s.output();
  const std::size_t left = out.rfind("\x1b[?1049l"), answer = out.rfind("NO\r\n");
  ASSERT_NE(answer, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(left, answer) << "the answer came before the terminal was put back";
}

TEST(BoxE2E, DefaultButtonHighlightedInTheFirstFrame) {
  PtySession s(Box({"-d", "3", "Continue?", "YES", "NO", "MAYBE"}));
  ASSERT_TRUE(s.WaitForText("MAYBE")) << s.Screen();
  s.Settle(100);
  // W = 22 (the button row), L = 30: YES at 30, NO at 37, MAYBE at 43.
  EXPECT_EQ(s.PcText(43, kButtonRow, 6), " MAYBE");
  EXPECT_EQ(s.PcAttr(43, kButtonRow), kSelected);
  EXPECT_EQ(s.PcAttr(30, kButtonRow), kBoxColors);
  // The way to MAYBE was never shown: a highlight that had moved on would have
  // written YES again in other colours.
  const std::string& out = s.output();
  EXPECT_EQ(out.find("YES"), out.rfind("YES")) << "YES drawn more than once";
  s.Type(e2e::key::Enter);
  EXPECT_EQ(s.WaitExit(), 3);
}

TEST(BoxE2E, Utf8TextsShownAndPrintedAsGiven) {
  PtySession s(Captured({"--title", "Pr\u00FCfung", "K\u00E4se oder Brot?", "K\u00E4se", "Brot"}));
  ASSERT_TRUE(s.WaitForText("K\u00E4se oder Brot?")) << s.Screen();
  EXPECT_TRUE(s.Contains("Pr\u00FCfung")) << s.Screen();
  s.Type("b");
  EXPECT_EQ(s.WaitExit(), 2);
  EXPECT_EQ(e2e::ReadBytes(s.home() + "/answer"), "Brot\n");

  PtySession k(Captured({"K\u00E4se oder Brot?", "K\u00E4se", "Brot"}));
  ASSERT_TRUE(k.WaitForText("K\u00E4se oder Brot?")) << k.Screen();
  k.Type(e2e::key::Enter);
  EXPECT_EQ(k.WaitExit(), 1);
  EXPECT_EQ(e2e::ReadBytes(k.home() + "/answer"), "K\u00E4se\n");
}

TEST(BoxE2E, RefusalsTouchNoTerminal) {
  // A usage error and a terminal the program cannot use end before the terminal
  // is switched to the alternate screen.
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    int exit_code;
    const char* says;
  } cases[] = {
      {{"Continue?", "YES", "YET"}, {}, 64, "start with the same letter"},
      {{"--timeout", "x", "Continue?"}, {}, 64, "time-out"},
      {{}, {}, 64, "no message"},
      {{"Continue?"}, {{"TERM", "dumb"}}, 69, "quintaro-box:"},
  };
  for (const Case& c : cases) {
    e2e::SessionOptions o = Box(c.args);
    o.env = c.env;
    PtySession s(o);
    EXPECT_EQ(s.WaitExit(), c.exit_code);
    EXPECT_NE(s.output().find(c.says), std::string::npos) << s.output();
    EXPECT_EQ(s.output().find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

}  // namespace
