// quintaro-box in a pseudo-terminal: the box as the terminal shows it, each way of
// answering it with its exit code and what reaches the caller, the terminal put
// back before the answer is written, and small scripts written the way dialog
// and whiptail scripts are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_e2e_support.h"

namespace {

using e2e::PtySession;

// "Continue?" over YES NO on the 80 x 25 screen: the interior is the button
// row's 12 columns from column 35, the frame columns 33-48 and rows 10-15; the
// text on row 11 from column 36, " YES " at 35 and " NO " at 42 on row 13.
// Black on grey; the highlighted button white on black, its hot key yellow,
// the others' red.
constexpr int kTextRow = 11, kButtonRow = 13, kYes = 35, kNo = 42;
constexpr int kBoxColors = 0x70, kSelected = 0x0F, kSelectedKey = 0x0E, kKey = 0x74;

e2e::SessionOptions Box(std::vector<std::string> args) {
  e2e::SessionOptions o;
  o.program = QUINTARO_BOX_BINARY;
  o.args = std::move(args);
  return o;
}

// The same through a shell that sends standard output to the file "answer" in
// the session's home, as answer=$(quintaro-box ...) does to a pipe.
e2e::SessionOptions Captured(std::vector<std::string> args, const std::string& redirect = ">answer") {
  e2e::SessionOptions o;
  o.program = "/bin/sh";
  o.args = {"-c", "exec \"$0\" \"$@\" " + redirect, QUINTARO_BOX_BINARY};
  o.args.insert(o.args.end(), args.begin(), args.end());
  return o;
}

// A script run by /bin/sh with quintaro-box first on its PATH as "quintaro-box".
e2e::SessionOptions Script(const std::string& script) {
  e2e::SessionOptions o;
  o.program = "/bin/sh";
  const std::string binary = QUINTARO_BOX_BINARY;
  const std::string dir = binary.substr(0, binary.rfind('/'));
  o.args = {"-c", "PATH=\"" + dir + ":$PATH\"; " + script};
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
       [](PtySession& s) { s.MousePress(34, 14, 2); s.MouseRelease(34, 14, 2); }, 125, ""},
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
  PtySession s(Box({"Continue?", "YES", "NO"}));
  WaitForBox(s);
  EXPECT_EQ(s.PcText(33, 10, 16), "\u250C" + std::string() + "\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
                                  "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510");
  EXPECT_EQ(s.PcText(33, 15, 1), "\u2514");
  EXPECT_EQ(s.PcText(48, 15, 1), "\u2518");
  EXPECT_EQ(s.PcAttr(36, kTextRow), kBoxColors);
  EXPECT_EQ(s.PcText(kYes, kButtonRow, 5), " YES ");
  EXPECT_EQ(s.PcText(kNo, kButtonRow, 4), " NO ");
  // The hot keys marked: Y on the highlighted button, N on the other.
  EXPECT_EQ(s.PcAttr(kYes + 1, kButtonRow), kSelectedKey);
  for (int col : {kYes, kYes + 2, kYes + 3, kYes + 4}) EXPECT_EQ(s.PcAttr(col, kButtonRow), kSelected) << col;
  EXPECT_EQ(s.PcAttr(kNo + 1, kButtonRow), kKey);
  for (int col : {kNo, kNo + 2, kNo + 3}) EXPECT_EQ(s.PcAttr(col, kButtonRow), kBoxColors) << col;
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
  // The row is 6 + 1 + 5 + 1 + 8 = 21 wide from column 30: YES at 30, NO at 37,
  // MAYBE at 43.
  EXPECT_EQ(s.PcText(43, kButtonRow, 7), " MAYBE ");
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

// The texts are shown as given: the grammar's words, the code page's glyphs,
// line ends, a paragraph longer than the toolkit's 255 characters, a title
// wider than the box.
TEST(BoxE2E, TextIsShownAsText) {
  PtySession s(Captured({"Set timeout=3; centertext for the job?", "Yes", "No"}));
  ASSERT_TRUE(s.WaitForText("Set timeout=3; centertext for the job?")) << s.Screen();
  // The words closed the box after 3 seconds once; now they are text.
  s.Pump(4000);
  EXPECT_TRUE(s.running()) << s.Screen();
  s.Type("y");
  EXPECT_EQ(s.WaitExit(), 1);
  EXPECT_EQ(e2e::ReadBytes(s.home() + "/answer"), "Yes\n");

  std::string paragraph;
  for (int i = 1; i <= 40; ++i) paragraph += "word" + std::to_string(i) + " ";
  paragraph += "\u263A\u2665\u25D9 last";  // codes 1, 3 and 0Ah of the code page
  PtySession p(Box({"--title", std::string(90, 'T'), paragraph + "\nnext line", "OK"}));
  ASSERT_TRUE(p.WaitForText("word1 word2")) << p.Screen();
  EXPECT_TRUE(p.Contains("word40")) << p.Screen();
  EXPECT_TRUE(p.Contains("\u263A\u2665\u25D9 last")) << p.Screen();
  EXPECT_TRUE(p.Contains("next line")) << p.Screen();
  // The title is cut inside the corners of the 80-column box: 76 of its 90
  // characters between two blanks.
  EXPECT_EQ(p.PcText(1, 8, 1), "\u250C");
  EXPECT_EQ(p.PcText(80, 8, 1), "\u2510");
  EXPECT_EQ(p.PcText(2, 8, 78), " " + std::string(76, 'T') + " ");
  p.Type(e2e::key::Enter);
  EXPECT_EQ(p.WaitExit(), 1);
}

TEST(BoxE2E, TallTextScrollsWithMarks) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  PtySession s(Box({"--msgbox", text + "the end", "0", "0"}));
  ASSERT_TRUE(s.WaitForText("line 1 ")) << s.Screen();
  // 19 of the 41 lines fit; the arrow under them says there is more.
  EXPECT_TRUE(s.Contains("line 19")) << s.Screen();
  EXPECT_FALSE(s.Contains("line 20")) << s.Screen();
  EXPECT_TRUE(s.Contains("\u2193")) << s.Screen();
  EXPECT_FALSE(s.Contains("\u2191")) << s.Screen();
  s.Type(e2e::key::End);
  ASSERT_TRUE(s.WaitForText("the end")) << s.Screen();
  EXPECT_TRUE(s.Contains("\u2191")) << s.Screen();
  EXPECT_FALSE(s.Contains("\u2193")) << s.Screen();
  s.Type(e2e::key::Enter);
  EXPECT_EQ(s.WaitExit(), 0);
}

// Buttons as given: one argument one button, blanks and all; a first letter
// shared gives the next button the next free letter; Esc, the time-out and a
// right click never choose a button, whatever its text.
TEST(BoxE2E, ButtonsAndTheirKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* shown;
    std::function<void(PtySession&)> answer;
    int exit_code;
    const char* out;
  } cases[] = {
      {"a two-word label", {"Save?", "Don't save", "Save"}, " Don't save ",
       [](PtySession& s) { s.Type("d"); }, 1, "Don't save\n"},
      {"the second of two", {"Save?", "Don't save", "Save"}, " Save ", [](PtySession& s) { s.Type("s"); }, 2,
       "Save\n"},
      {"one first letter: C", {"Go on?", "Continue", "Cancel"}, " Cancel ", [](PtySession& s) { s.Type("c"); },
       1, "Continue\n"},
      {"one first letter: a", {"Go on?", "Continue", "Cancel"}, " Cancel ", [](PtySession& s) { s.Type("A"); },
       2, "Cancel\n"},
      {"Esc with an arrow button", {"Esc?", "\u2190Back", "No"}, "\u2190Back",
       [](PtySession& s) { s.Type(e2e::key::Esc); }, 125, ""},
      {"time-out with an arrow button", {"-t", "1", "Esc?", "\u2190Back", "No"}, "\u2190Back",
       [](PtySession&) {}, 124, ""},
      {"the arrow button's own key", {"Esc?", "\u2190Back", "No"}, "\u2190Back",
       [](PtySession& s) { s.Type("b"); }, 1, "\u2190Back\n"},
      {"a right click with an arrow button", {"Esc?", "\u2190Back", "No"}, "\u2190Back",
       [](PtySession& s) { s.MousePress(40, 11, 2); s.MouseRelease(40, 11, 2); }, 125, ""},
      // Only the release cancels: a right press alone leaves the box waiting.
      {"a right press, then Enter", {"Esc?", "\u2190Back", "No"}, "\u2190Back",
       [](PtySession& s) { s.MousePress(40, 11, 2); s.Settle(); s.Type(e2e::key::Enter); }, 1, "\u2190Back\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession s(Captured(c.args));
    ASSERT_TRUE(s.WaitForText(c.shown)) << s.Screen();
    ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; }));
    c.answer(s);
    EXPECT_EQ(s.WaitExit(), c.exit_code);
    EXPECT_EQ(e2e::ReadBytes(s.home() + "/answer"), c.out);
  }
}

// Where the box reads and writes: the terminal, whatever standard input and
// output are; the answer where the caller asked, or a failing status.
TEST(BoxE2E, StandardStreamsElsewhere) {
  struct Case {
    const char* name;
    std::string redirect;
    int exit_code;
    const char* answer;  // nullptr: no file to read
    const char* says;    // on the terminal
  } cases[] = {
      {"standard input from /dev/null", "</dev/null >answer", 1, "YES\n", ""},
      {"standard input from a pipe", ">answer <<EOF\nYES\nEOF", 1, "YES\n", ""},
      {"standard input closed", "<&- >answer", 1, "YES\n", ""},
      {"standard output closed", ">&-", 74, nullptr, "cannot write the answer"},
      {"standard output full", ">/dev/full", 74, nullptr, "cannot write the answer: No space left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession s(Captured({"Continue?", "YES", "NO"}, c.redirect));
    WaitForBox(s);
    s.Type(e2e::key::Enter);
    EXPECT_EQ(s.WaitExit(), c.exit_code);
    if (c.answer) {
      EXPECT_EQ(e2e::ReadBytes(s.home() + "/answer"), c.answer);
    }
    EXPECT_NE(s.output().find(c.says), std::string::npos) << s.output();
    EXPECT_EQ(s.RestoreProblems(), "");
  }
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
      {{"--frobnicate", "Continue?"}, {}, 64, "unknown option --frobnicate"},
      {{"--menu", "Pick", "0", "0", "0"}, {}, 64, "unknown option --menu"},
      {{"Continue?", "YES\x7F"}, {}, 64, "control character"},
      {{"--timeout", "x", "Continue?"}, {}, 64, "--timeout: the time-out"},
      {{}, {}, 64, "no message"},
      {{"--output-fd", "7", "--inputbox", "Name?", "0", "0"}, {}, 64, "--output-fd 7"},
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

// Scripts written the way whiptail scripts are, with quintaro-box in its place.
struct ScriptCase {
  const char* name;
  std::string script;  // writes what it found to the file "result"
  const char* wait_for;
  std::function<void(PtySession&)> keys;
  int exit_code;       // the shell's
  const char* result;  // nullptr: the script never wrote it
};

TEST(BoxE2E, ScriptsWrittenForWhiptail) {
  const std::string ask = "if quintaro-box --yesno 'Proceed?' 0 0; then echo yes >result; else echo no >result; fi";
  const ScriptCase cases[] = {
      {"if --yesno: Yes", ask, "Proceed?", [](PtySession& s) { s.Type(e2e::key::Enter); }, 0, "yes\n"},
      {"if --yesno: No", ask, "Proceed?", [](PtySession& s) { s.Type("n"); }, 0, "no\n"},
      {"if --yesno: Esc", ask, "Proceed?", [](PtySession& s) { s.Type(e2e::key::Esc); }, 0, "no\n"},
      {"--defaultno",
       "if quintaro-box --defaultno --yesno 'Delete?' 0 0; then echo yes >result; else echo no >result; fi",
       "Delete?", [](PtySession& s) { s.Type(e2e::key::Enter); }, 0, "no\n"},
      {"--msgbox", "quintaro-box --title Note --msgbox 'All done.' 8 30; echo $? >result", "All done.",
       [](PtySession& s) { s.Type(e2e::key::Enter); }, 0, "0\n"},
      {"--inputbox, the redirection dance",
       "x=$(quintaro-box --inputbox 'Name?' 0 0 An 3>&1 1>&2 2>&3); echo \"$?:$x\" >result", "Name?",
       [](PtySession& s) { s.Type("na"); s.Type(e2e::key::Enter); }, 0, "0:Anna\n"},
      {"--inputbox --stdout", "x=$(quintaro-box --stdout --inputbox 'Name?' 0 0); echo \"$?:$x\" >result",
       "Name?", [](PtySession& s) { s.Type("Bob"); s.Type(e2e::key::Enter); }, 0, "0:Bob\n"},
      {"--inputbox, Cancel", "x=$(quintaro-box --stdout --inputbox 'Name?' 0 0 Al); echo \"$?:$x\" >result",
       "Name?", [](PtySession& s) { s.Type(e2e::key::Tab); s.Type(e2e::key::Right); s.Type(e2e::key::Enter); },
       0, "1:\n"},
      {"--inputbox, Esc", "x=$(quintaro-box --stdout --inputbox 'Name?' 0 0 Al); echo \"$?:$x\" >result",
       "Name?", [](PtySession& s) { s.Type(e2e::key::Esc); }, 0, "255:\n"},
      {"--passwordbox --output-fd",
       "x=$(quintaro-box --output-fd 3 --passwordbox 'Key?' 0 0 3>&1 >/dev/null); echo \"$?:$x\" >result",
       "Key?", [](PtySession& s) { s.Type("s3cr"); s.Type(e2e::key::Enter); }, 0, "0:s3cr\n"},
      {"set -e: Yes goes on", "set -e; quintaro-box --yesno 'Go on?' 0 0; echo reached >result", "Go on?",
       [](PtySession& s) { s.Type("y"); }, 0, "reached\n"},
      {"set -e: No stops", "set -e; quintaro-box --yesno 'Go on?' 0 0; echo reached >result", "Go on?",
       [](PtySession& s) { s.Type("n"); }, 1, nullptr},
      // The pipe's "n" is not the answer: Enter on the terminal is.
      {"standard input from a pipe", "echo n | quintaro-box --yesno 'Piped?' 0 0; echo $? >result", "Piped?",
       [](PtySession& s) { s.Type(e2e::key::Enter); }, 0, "0\n"},
      {"a time-out", "quintaro-box --timeout 1 --yesno 'Wait?' 0 0; echo $? >result", "Wait?",
       [](PtySession&) {}, 0, "255\n"},
      {"a time-out in an input box", "x=$(quintaro-box --timeout 1 --stdout --inputbox 'Name?' 0 0 Al); "
       "echo \"$?:$x\" >result", "Name?", [](PtySession&) {}, 0, "255:\n"},
      {"Ctrl-C stops the script", "quintaro-box --yesno 'Stop?' 0 0; echo after >result", "Stop?",
       [](PtySession& s) { s.Type(e2e::key::CtrlC); }, 128 + SIGINT, nullptr},
      {"Ctrl-C in an input box", "x=$(quintaro-box --stdout --inputbox 'Name?' 0 0); echo after >result",
       "Name?", [](PtySession& s) { s.Type("ab"); s.Type(e2e::key::CtrlC); }, 128 + SIGINT, nullptr},
      {"an info box stays", "quintaro-box --infobox 'Working...' 0 0; echo $? >result; sleep 5", nullptr,
       [](PtySession&) {}, -1, "0\n"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession s(Script(c.script));
    if (c.wait_for) {
      ASSERT_TRUE(s.WaitForText(c.wait_for)) << s.Screen();
      ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; }));
    }
    c.keys(s);
    if (c.exit_code < 0) {
      // The info box: written to the normal screen, where it stays.
      ASSERT_TRUE(s.WaitUntil([&] { return e2e::ReadBytes(s.home() + "/result") == c.result; }));
      EXPECT_TRUE(s.Contains("Working...")) << s.Screen();
      EXPECT_FALSE(s.alt_screen());
      s.Signal(SIGTERM);
      s.WaitExit();
      continue;
    }
    EXPECT_EQ(s.WaitExit(), c.exit_code);
    if (c.result) {
      EXPECT_EQ(e2e::ReadBytes(s.home() + "/result"), c.result);
    } else {
      EXPECT_NE(::access((s.home() + "/result").c_str(), F_OK), 0) << e2e::ReadBytes(s.home() + "/result");
    }
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

// A form: its fields' checks refuse bad entries, and what is accepted comes out
// as assignments for eval.
TEST(BoxE2E, FormsFromTheCommandLine) {
  const std::string form =
      "v=$(quintaro-box --stdout --form 'Booking' 0 0"
      " --field guest 'Guest name' text --required"
      " --field arrive Arrival date"
      " --field nights Nights number --width 3 --range 1 14 --value 1); "
      "echo \"$?\" >result; eval \"$v\"; echo \"$guest|$arrive|$nights\" >>result";
  PtySession s(Script(form));
  ASSERT_TRUE(s.WaitForText("Guest name")) << s.Screen();
  ASSERT_TRUE(s.WaitForText(" PgDn: done ")) << s.Screen();
  const int guest_row = s.pc_cursor_row(), field_col = s.pc_cursor_col();
  // A required field: Enter on it empty keeps the cursor there, with the bell.
  std::size_t before = s.output().size();
  s.Type(e2e::key::Enter);
  s.Settle();
  EXPECT_EQ(s.pc_cursor_row(), guest_row) << s.Screen();
  EXPECT_NE(s.output().find('\a', before), std::string::npos) << "refused in silence";
  s.Type("O'Hara");
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.pc_cursor_row() == guest_row + 1; })) << s.Screen();
  // A date in the country's layout (month/day/year here), four-digit years.
  EXPECT_EQ(s.PcText(field_col, guest_row + 1, 10), "  /  /    ");
  s.Type("02302026");  // February 30th does not exist: refused
  before = s.output().size();
  s.Type(e2e::key::Enter);
  s.Settle();
  EXPECT_EQ(s.pc_cursor_row(), guest_row + 1) << s.Screen();
  EXPECT_NE(s.output().find('\a', before), std::string::npos) << "refused in silence";
  s.Type("12312026");
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitUntil([&] { return s.pc_cursor_row() == guest_row + 2; })) << s.Screen();
  // A number out of range: refused with the range message.
  s.Type("20");
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText("Range = 1 to 14")) << s.Screen();
  s.Type(" ");
  ASSERT_TRUE(s.WaitUntil([&] { return !s.Contains("Range ="); })) << s.Screen();
  EXPECT_EQ(s.pc_cursor_row(), guest_row + 2);
  s.Type("7");
  s.Type(e2e::key::Enter);
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(e2e::ReadBytes(s.home() + "/result"), "0\nO'Hara|12/31/2026|7\n");
  EXPECT_EQ(s.RestoreProblems(), "");
}

// Each type's value as the script gets it: a time, a logical letter, a text
// with its template's literals, a number with its decimals and a point.
TEST(BoxE2E, FormValuesOfEachType) {
  PtySession s(Script("quintaro-box --stdout --backtitle 'Setup 1.0' --form Details 0 0"
                      " --field at Time time --field ok Confirmed logical --value n"
                      " --field phone Phone text --picture 999-9999"
                      " --field price Price number --width 8 --decimals 2 >result"));
  ASSERT_TRUE(s.WaitForText(" PgDn: done ")) << s.Screen();
  EXPECT_NE(s.Row(0).find("Setup 1.0"), std::string::npos) << s.Screen();
  const int first_row = s.pc_cursor_row();
  const std::pair<std::string, int> steps[] = {{"1230\r", 1}, {"y\r", 2}, {"5551234\r", 3}};
  for (const auto& [keys, row] : steps) {
    s.Type(keys);
    ASSERT_TRUE(s.WaitUntil([&, row = row] { return s.pc_cursor_row() == first_row + row; })) << keys << s.Screen();
  }
  s.Type("12.5\r");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(e2e::ReadBytes(s.home() + "/result"), "at='12:30'\nok='Y'\nphone='555-1234'\nprice='12.50'\n");
}

TEST(BoxE2E, FormCancelledWritesNothing) {
  PtySession s(Script("v=$(quintaro-box --stdout --form F 0 0 --field a A text --value x) || "
                      "echo \"cancelled $?\" >result; echo \"[$v]\" >>result"));
  ASSERT_TRUE(s.WaitForText(" PgDn: done ")) << s.Screen();
  s.Type(e2e::key::Esc);
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(e2e::ReadBytes(s.home() + "/result"), "cancelled 255\n[]\n");
}

// --help that cannot be written is an error for both programs, as ls --help
// >/dev/full is; written, it is 0.
TEST(BoxE2E, HelpThatCannotBeWrittenFails) {
  for (const char* program : {QUINTARO_BOX_BINARY, QUINTARO_BINARY}) {
    for (const auto& [redirect, code] : std::vector<std::pair<std::string, int>>{{">/dev/full", 74}, {">help", 0}}) {
      SCOPED_TRACE(std::string(program) + " " + redirect);
      e2e::SessionOptions o;
      o.program = "/bin/sh";
      o.args = {"-c", "\"$0\" --help " + redirect, program};
      PtySession s(o);
      EXPECT_EQ(s.WaitExit(), code);
      if (code != 0) {
        EXPECT_NE(s.output().find("write error: No space left on device"), std::string::npos) << s.output();
      }
    }
  }
}

// --directives: the toolkit's own box and grammar, for scripts that ask for it.
// A time-out from -t does not count against the message's 255 characters.
TEST(BoxE2E, DirectivesAskedFor) {
  PtySession s(Captured({"--directives", "First line;Second line", "YES", "NO"}));
  ASSERT_TRUE(s.WaitForText("Second line")) << s.Screen();
  EXPECT_FALSE(s.Contains(";")) << s.Screen();
  s.Type("n");
  EXPECT_EQ(s.WaitExit(), 2);
  EXPECT_EQ(e2e::ReadBytes(s.home() + "/answer"), "NO\n");

  PtySession t(Captured({"--directives", "-t", "1", std::string(250, 'x'), "OK"}));
  ASSERT_TRUE(t.WaitForText(std::string(70, 'x'))) << t.Screen();
  EXPECT_EQ(t.WaitExit(), 124);
  EXPECT_EQ(e2e::ReadBytes(t.home() + "/answer"), "");
}

// On a monochrome screen (NO_COLOR, or a terminal whose entry has no colours) a
// key other than the first letter is underlined; a first letter is left as it
// is; the highlighted button is apart from the others.
TEST(BoxE2E, MonochromeMarksKeysThatAreNotTheFirstLetter) {
  const std::map<std::string, std::string> monochrome[] = {
      {{"NO_COLOR", "1"}}, {{"TERM", "xterm-mono"}}, {{"TERM", "vt220"}}};
  for (const auto& env : monochrome) {
    SCOPED_TRACE(env.begin()->first + "=" + env.begin()->second);
    e2e::SessionOptions o = Box({"Go on?", "Continue", "Cancel"});
    o.env = env;
    PtySession s(o);
    ASSERT_TRUE(s.WaitForText(" Cancel ")) << s.Screen();
    // " Continue " at 30 (highlighted), " Cancel " at 42 on row 13.
    EXPECT_FALSE(s.PcCell(31, kButtonRow).underline);
    EXPECT_FALSE(s.PcCell(31, kButtonRow).reverse);
    EXPECT_TRUE(s.PcCell(44, kButtonRow).underline);
    EXPECT_EQ(s.PcCell(44, kButtonRow).text, "a");
    EXPECT_FALSE(s.PcCell(43, kButtonRow).underline);
    EXPECT_TRUE(s.PcCell(43, kButtonRow).reverse);
    s.Type("a");
    EXPECT_EQ(s.WaitExit(), 2);
  }
}

// Terminals smaller than the screen: the box is kept in view. An 80x24 terminal
// shows even the tallest box whole (it takes 24 rows at most), and a form and an
// input box are answered there as at 80x25.
TEST(BoxE2E, SmallTerminalsShowTheBox) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
  e2e::SessionOptions tall = Box({"--msgbox", text + "the end", "0", "0"});
  tall.cols = 80;
  tall.rows = 24;
  PtySession s(tall);
  ASSERT_TRUE(s.WaitForText("line 1 ")) << s.Screen();
  EXPECT_TRUE(s.view_shown());
  EXPECT_TRUE(s.Contains("\u2193")) << s.Screen();
  EXPECT_NE(s.Row(0).find("\u250C"), std::string::npos) << s.Screen();  // top frame on the first row
  EXPECT_NE(s.Row(23).find("\u2518"), std::string::npos) << s.Screen();  // bottom frame on the last
  s.Type(e2e::key::End);
  ASSERT_TRUE(s.WaitForText("the end")) << s.Screen();
  s.Type(e2e::key::Enter);
  EXPECT_EQ(s.WaitExit(), 0);

  // Too small even for the box: only the notice, and Ctrl-C still stops the script.
  e2e::SessionOptions tiny = Script("quintaro-box --yesno 'Proceed with the install now?' 0 0; echo after >result");
  tiny.cols = 24;
  tiny.rows = 5;
  PtySession t(tiny);
  ASSERT_TRUE(t.WaitForText("needs")) << t.Screen();
  EXPECT_FALSE(t.view_shown());
  t.Type(e2e::key::CtrlC);
  EXPECT_EQ(t.WaitExit(), 128 + SIGINT);
  EXPECT_NE(::access((t.home() + "/result").c_str(), F_OK), 0);
  EXPECT_EQ(t.RestoreProblems(), "");

  struct Case {
    const char* name;
    int cols, rows;
    std::string script;
    const char* wait_for;
    std::string keys;
    const char* result;
  } cases[] = {
      {"--yesno at 80x24", 80, 24, "quintaro-box --yesno 'Proceed?' 0 0; echo $? >result", "Proceed?", "n", "1\n"},
      {"--yesno at 40x10", 40, 10, "quintaro-box --yesno 'Proceed?' 0 0; echo $? >result", "Proceed?", "\r", "0\n"},
      {"--inputbox at 80x24", 80, 24,
       "x=$(quintaro-box --inputbox 'Name?' 0 0 3>&1 1>&2 2>&3); echo \"$?:$x\" >result", "Name?", "Zoe\r",
       "0:Zoe\n"},
      {"--form at 50x12", 50, 12,
       "v=$(quintaro-box --stdout --form Booking 0 0 --field n Nights number --width 2 --range 1 14) && "
       "eval \"$v\" && echo \"$n\" >result",
       "Nights", "3\r", "3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::SessionOptions o = Script(c.script);
    o.cols = c.cols;
    o.rows = c.rows;
    PtySession p(o);
    ASSERT_TRUE(p.WaitForText(c.wait_for)) << p.Screen();
    EXPECT_TRUE(p.view_shown());
    p.Type(c.keys);
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_EQ(e2e::ReadBytes(p.home() + "/result"), c.result);
    EXPECT_EQ(p.RestoreProblems(), "");
  }
}

// An answer that cannot be written is a failure with a message, never the
// button's number: a pipe whose reader has gone, a file-size limit of 0.
TEST(BoxE2E, AnswerThatCannotBeWrittenFails) {
  const std::pair<const char*, std::string> cases[] = {
      {"a pipe whose reader has gone",
       "{ quintaro-box Continue? YES NO; echo $? >result; } | true; sleep 0.2; wait"},
      {"a file-size limit of 0", "(ulimit -f 0; exec quintaro-box Continue? YES NO >answer); echo $? >result"},
  };
  for (const auto& [name, script] : cases) {
    SCOPED_TRACE(name);
    PtySession s(Script(script));
    WaitForBox(s);
    s.Type(e2e::key::Enter);
    ASSERT_TRUE(s.WaitUntil([&] { return e2e::ReadBytes(s.home() + "/result") == "74\n"; }))
        << e2e::ReadBytes(s.home() + "/result") << s.Screen();
    EXPECT_NE(s.output().find("quintaro-box: cannot write the answer"), std::string::npos) << s.output();
    s.WaitExit();
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

// The time-out counts from the last key: someone typing into an input box is
// not cut off. Keys each second for four seconds against a time-out of three:
// the box still stands (a time-out from the start would have ended it a second
// before), then ends three seconds after the last key.
TEST(BoxE2E, TimeOutCountsFromTheLastKey) {
  PtySession s(Script("x=$(quintaro-box --timeout 3 --stdout --inputbox 'Name?' 0 0); echo \"$?:$x\" >result"));
  ASSERT_TRUE(s.WaitForText("Name?")) << s.Screen();
  for (const char* key : {"a", "b", "c", "d"}) {
    s.Pump(1000);
    s.Type(key);
  }
  s.Settle();
  EXPECT_TRUE(s.Contains("abcd")) << s.Screen();
  EXPECT_EQ(s.WaitExit(10000), 0);
  EXPECT_EQ(e2e::ReadBytes(s.home() + "/result"), "255:\n");
}

}  // namespace
