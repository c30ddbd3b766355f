// The terminal host end to end: the real programs in a pseudo-terminal, read
// through libvterm. term_probe draws test patterns and shows what the keyboard
// and mouse deliver; quintaro itself checks start, end and restore.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_screens.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;

SessionOptions Probe(int cols = 80, int rows = 25) {
  SessionOptions o;
  o.program = TERM_PROBE_BINARY;
  o.cols = cols;
  o.rows = rows;
  return o;
}

SessionOptions Quintaro(int cols = 80, int rows = 25) {
  SessionOptions o;
  o.program = QUINTARO_BINARY;
  o.cols = cols;
  o.rows = rows;
  return o;
}

std::string AllCodes(int first, int count) {
  std::string s;
  for (int c = first; c < first + count; ++c) s += static_cast<char>(c);
  return s;
}

TEST(TerminalHostE2E, QuintaroStartsAndEndsOnAKey) {
  PtySession s(Quintaro());
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  EXPECT_TRUE(s.alt_screen());
  ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

TEST(TerminalHostE2E, GlyphsAndColoursAsTheScreenHoldsThem) {
  PtySession s(Probe());
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Screen();
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(s.PcText(1, row, 64), e2e::Utf8Of(AllCodes((row - 1) * 64, 64))) << "row " << row;
  }
  EXPECT_EQ(s.PcCell(2, 1).text, "\u263A");
  EXPECT_EQ(s.PcAttr(2, 1), 0x1E);
  EXPECT_EQ(s.PcAttr(64, 4), 0x1E);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.PcAttr(1 + i, 6), i) << "foreground " << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.PcAttr(1 + i, 7), i << 4 | 0x0F) << "background " << i;
  EXPECT_EQ(s.PcAttr(1, 8), 0x8E);  // blinking yellow
  EXPECT_TRUE(s.PcCell(1, 8).blink);
  // The normal cursor: an underline where the PC cursor stands.
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(s.cursor_shape(), 2);
  EXPECT_EQ(s.pc_cursor_col(), 1);
  EXPECT_EQ(s.pc_cursor_row(), 18);
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

TEST(TerminalHostE2E, TrueColourUsesTheVgaPalette) {
  SessionOptions o = Probe();
  o.env["COLORTERM"] = "truecolor";
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  // The harness maps RGB back to a PC colour only for exact VGA palette entries.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.PcAttr(1 + i, 6), i) << "foreground " << i;
  EXPECT_NE(s.output().find("38;2;170;85;0"), std::string::npos);  // brown
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(TerminalHostE2E, MonochromeAttributesUnderNoColor) {
  SessionOptions o = Probe();
  o.env["NO_COLOR"] = "1";
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  e2e::Cell under = s.PcCell(2, 6), intense_under = s.PcCell(10, 6), intense = s.PcCell(16, 6),
            normal = s.PcCell(8, 6), nothing = s.PcCell(1, 6), blink = s.PcCell(1, 8);
  EXPECT_EQ(under.text, "1");
  EXPECT_TRUE(under.underline);
  EXPECT_FALSE(under.bold);
  EXPECT_TRUE(intense_under.underline && intense_under.bold);
  EXPECT_TRUE(intense.bold && !intense.underline);
  EXPECT_FALSE(normal.bold || normal.underline || normal.reverse || normal.blink);
  EXPECT_EQ(nothing.text, " ");  // attribute 00h shows nothing
  EXPECT_TRUE(blink.blink && blink.bold);
  EXPECT_EQ(normal.fg, -1);  // no colour at all
  EXPECT_EQ(normal.bg, -1);
  EXPECT_TRUE(s.PcCell(1, 7).reverse == false);
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(TerminalHostE2E, CursorShapesFollowThePcCursor) {
  PtySession s(Probe());
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  s.Type("i");
  EXPECT_TRUE(s.WaitUntil([&] { return s.cursor_shape() == 1; })) << "insert cursor: block";
  s.Type("n");
  EXPECT_TRUE(s.WaitUntil([&] { return s.cursor_shape() == 2; })) << "normal cursor: underline";
  s.Type("h");
  EXPECT_TRUE(s.WaitUntil([&] { return !s.cursor_visible(); })) << "start line bit 5: hidden";
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

TEST(TerminalHostE2E, KeysReachTheBiosBuffer) {
  const std::pair<std::string, const char*> cases[] = {
      {e2e::key::F(1), "KEY 3B00"},        {std::string(e2e::key::CtrlC), "KEY 2E03"},
      {"\xC3\xA4", "KEY 0084"},            {e2e::key::Alt('x'), "KEY 2D00"},
      {std::string(e2e::key::Esc), "KEY 011B"}, {e2e::key::ShiftF(10), "KEY 5D00"},
      {std::string(e2e::key::CtrlLeft), "KEY 7300"}, {"\x13", "KEY 1F13"},  // Ctrl-S
      {"\x1a", "KEY 2C1A"},                // Ctrl-Z is a key, not a stop
  };
  PtySession s(Probe());
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  int n = 0;
  for (const auto& [bytes, shown] : cases) {
    s.Type(bytes);
    std::string want = std::string(shown) + " #" + std::to_string(++n);
    EXPECT_TRUE(s.WaitForText(want)) << want << "\n" << s.Row(9);
  }
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(TerminalHostE2E, TypedAndPastedCharactersAppearAtTheCursor) {
  PtySession s(Probe());
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  s.Type("t");
  s.Type("ab");
  s.Type("\x1b[200~cd\xC3\xBC\x1b[201~");
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(1, 18, 5) == "abcd\u00FC"; })) << s.Row(17);
  EXPECT_EQ(s.PcAttr(1, 18), 0x70);
  EXPECT_EQ(s.pc_cursor_col(), 6);
  s.Type(e2e::key::Esc);
  s.Settle(300);  // past the lone Esc's 100 ms, and the probe has read it
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
}

TEST(TerminalHostE2E, MouseClickIsOnePressAndOneRelease) {
  struct Size {
    int cols, rows;      // at the start
    int resized_cols, resized_rows;  // then resized to this before the click; 0: not
  } sizes[] = {{80, 25, 0, 0}, {100, 31, 0, 0}, {80, 25, 100, 31}, {100, 31, 80, 25}};
  for (const Size& z : sizes) {
    SCOPED_TRACE(testing::Message() << z.cols << "x" << z.rows << " resized to " << z.resized_cols
                                    << "x" << z.resized_rows);
    PtySession s(Probe(z.cols, z.rows));
    ASSERT_TRUE(s.WaitForText("PROBE READY"));
    EXPECT_TRUE(s.WaitUntil([&] { return s.mouse_mode() != 0; })) << "reporting on while a handler is installed";
    if (z.resized_cols) {
      // The first click after the resize maps through the new origin.
      s.Resize(z.resized_cols, z.resized_rows);
      ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(1, 25, 11) == "PROBE READY"; })) << s.Screen();
    }
    s.Click(10, 5);  // both reports in one write
    ASSERT_TRUE(s.WaitForText("EVENTS 2")) << s.Screen();
    // The press moved the pointer from the centre as well: moved + left down.
    EXPECT_EQ(s.PcText(1, 12, 35), "MOUSE mask=03 buttons=1 x=072 y=032");
    EXPECT_EQ(s.PcText(1, 11, 35), "MOUSE mask=04 buttons=0 x=072 y=032");
    s.Type("q");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

TEST(TerminalHostE2E, PointerShownReportsMotion) {
  PtySession s(Probe());
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  s.Type("s");
  EXPECT_TRUE(s.WaitUntil([&] { return s.mouse_mode() == 3; })) << "1003 while the pointer is shown";
  s.MouseMove(40, 20);
  ASSERT_TRUE(s.WaitForText("EVENTS 1"));
  EXPECT_EQ(s.PcText(1, 11, 35), "MOUSE mask=01 buttons=0 x=312 y=152");
  // The DOS text pointer: the cell's attribute XOR 77h.
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcAttr(40, 20) == (0x07 ^ 0x77); })) << s.PcAttr(40, 20);
  s.Type("p");
  EXPECT_TRUE(s.WaitUntil([&] { return s.mouse_mode() == 2; }));
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

TEST(TerminalHostE2E, ResizeRedrawsCentred) {
  PtySession s(Probe());
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  s.Resize(100, 31);
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(1, 25, 11) == "PROBE READY"; })) << s.Screen();
  EXPECT_EQ(s.Row(0).find_first_not_of(' '), std::string::npos) << "above the screen: blank";
  EXPECT_EQ(s.PcAttr(2, 1), 0x1E);
  s.Resize(80, 25);
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(1, 25, 11) == "PROBE READY"; })) << s.Screen();
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
}

// The notice says what the terminal needs and how to go on or end. Keys typed
// while it stands are dropped (the screen they would act on is not shown); after a
// resize the program goes on where it was.
TEST(TerminalHostE2E, SmallTerminalShowsANoticeAndDropsKeysUntilResized) {
  PtySession s(Quintaro(60, 20));
  ASSERT_TRUE(s.WaitForText("QUINTARO needs an 80x24 terminal; this one is 60x20.")) << s.Screen();
  EXPECT_EQ(s.Row(1), "Keys are ignored; Ctrl-\\ ends the program." + std::string(18, ' '));
  s.Resize(80, 25);
  EXPECT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Resize(60, 20);
  EXPECT_TRUE(s.WaitForText("this one is 60x20"));
  // Typed blind: nothing reaches the program, so no exit question is asked.
  s.Type("\r");
  s.Pump(300);
  s.Type("y");
  s.Pump(300);
  s.Resize(80, 25);
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();
  EXPECT_FALSE(s.Contains(e2e::kExitQuestion)) << s.Screen();
  ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// Every way out puts the terminal back.
TEST(TerminalHostE2E, TerminalRestoredOnEveryWayOut) {
  struct Way {
    const char* what;
    std::string keys;
    int signal;
    int exit_code;
  };
  const Way ways[] = {
      {"normal end", "", 0, 0},
      {"Ctrl-\\ as Ctrl-Break", "\x1c", 0, 255},
      {"SIGINT as Ctrl-Break", "", SIGINT, 255},
      {"SIGTERM", "", SIGTERM, 255},
      {"SIGHUP", "", SIGHUP, 255},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    PtySession s(Quintaro());
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait));
    s.Pump(50);
    if (!way.keys.empty()) s.Type(way.keys);
    if (way.signal) s.Signal(way.signal);
    if (way.keys.empty() && !way.signal) {
      ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
    }
    EXPECT_EQ(s.WaitExit(), way.exit_code);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

TEST(TerminalHostE2E, HaltCodeAndKeptLinesOnTheNormalScreen) {
  PtySession s(Probe());
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  s.Type("k");
  EXPECT_EQ(s.WaitExit(), 7);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_FALSE(s.alt_screen());
  EXPECT_TRUE(s.Contains("Kept line one")) << s.Screen();
  EXPECT_TRUE(s.Contains("Kept \u2502 two")) << s.Screen();
}

TEST(TerminalHostE2E, StandardErrorIsShownAfterTheAlternateScreen) {
  PtySession s(Probe());
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  s.Type("e");
  ASSERT_TRUE(s.WaitForText("KEY 1265"));
  s.Settle();
  EXPECT_FALSE(s.Contains("probe wrote this to stderr")) << "not over the screen";
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 3);
  EXPECT_TRUE(s.Contains("probe wrote this to stderr")) << s.Screen();
  EXPECT_EQ(s.RestoreProblems(), "");
}

// Also where the terminal has no alternate screen: the crash handler's leaving
// bytes clear the screen, so the prompt does not land inside the frame.
TEST(TerminalHostE2E, CrashSignalRestoresTheTerminal) {
  for (const char* term : {"xterm-256color", "vt100", "linux"}) {
    SCOPED_TRACE(term);
    SessionOptions o = Probe();
    o.env["TERM"] = term;
    PtySession s(o);
    ASSERT_TRUE(s.WaitForText("PROBE READY"));
    s.Type("a");
    EXPECT_EQ(s.WaitExit(), 128 + SIGABRT);
    EXPECT_EQ(s.RestoreProblems(), "");
    EXPECT_FALSE(s.Contains("PROBE READY")) << s.Screen();
  }
}

TEST(TerminalHostE2E, BellRingsTheTerminal) {
  PtySession s(Probe());
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  s.Type("b");
  EXPECT_TRUE(s.WaitUntil([&] { return s.bells() == 1; }));
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
}

// Type-ahead the program never read (and answers a terminal sends late) are
// thrown away at the end, not left for the shell. The program is stopped while
// the keys arrive and ended as it continues, so it never reads them.
TEST(TerminalHostE2E, UnreadInputIsFlushedAtTheEnd) {
  SessionOptions o = Probe();
  o.xtversion = "XTerm(388)";  // an xterm: its answer turns modifyOtherKeys on
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Modes().modify_other_keys; })) << "the start-up answer read";
  auto state = [&] {
    std::ifstream stat("/proc/" + std::to_string(s.pid()) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
  };
  s.Signal(SIGSTOP);
  ASSERT_TRUE(s.WaitUntil([&] { return state() == 'T'; })) << state();
  s.Type("typed ahead\r\x1b[?62;22c");
  ASSERT_TRUE(s.WaitUntil([&] { return s.UnreadInput() > 0; })) << "the keys wait in the terminal";
  s.Signal(SIGTERM);
  s.Signal(SIGCONT);
  EXPECT_EQ(s.WaitExit(), 255);
  EXPECT_EQ(s.UnreadInput(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// ESCDELAY sets how long a lone Esc waits for the rest of a sequence: here an Esc
// and then "[A" a second later, which is Up under a long ESCDELAY and the three
// keys Esc, [ and A under a short one.
TEST(TerminalHostE2E, EscdelaySetsTheLoneEscTime) {
  struct Case {
    const char* escdelay;
    const char* shown;  // row 10 at the end
  } cases[] = {{"5000", "KEY 4800 #1"}, {"10", "KEY 1E41 #3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escdelay);
    SessionOptions o = Probe();
    o.env["ESCDELAY"] = c.escdelay;
    PtySession s(o);
    ASSERT_TRUE(s.WaitForText("PROBE READY"));
    s.Type("\x1b");
    s.Pump(1000);  // the gap between the Esc and the rest
    s.Type("[A");
    EXPECT_TRUE(s.WaitForText(c.shown)) << s.Row(s.origin_row() + 9);
    s.Type("q");
    EXPECT_EQ(s.WaitExit(), 0);
  }
}

}  // namespace

namespace {

TEST(TerminalHostE2E, KittyKeyboardProtocolWhereOffered) {
  SessionOptions o = Probe();
  o.kitty_keyboard = true;
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  ASSERT_TRUE(s.WaitUntil([&] { return s.Modes().kitty_pushes == 1; })) << "flags pushed";
  EXPECT_FALSE(s.Modes().modify_other_keys) << "one protocol is enough";
  s.Type("\x1b[99;5u");  // Ctrl-C
  EXPECT_TRUE(s.WaitForText("KEY 2E03 #1"));
  s.Type("\x1b[27u");  // Esc, with no quiet time to wait for
  EXPECT_TRUE(s.WaitForText("KEY 011B #2"));
  s.Type("\x1b[57362;5u");  // Ctrl+Pause is Ctrl-Break
  EXPECT_EQ(s.WaitExit(), 255);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_EQ(s.Modes().kitty_pushes, 0);
}

// modifyOtherKeys only for a terminal that says it is xterm, by XTVERSION or (with
// no XTVERSION answer) by xterm's DA2 type 41; never from TERM alone, since
// others that take TERM=xterm* read the request as SGR.
TEST(TerminalHostE2E, ModifyOtherKeysOnlyForATerminalThatIsXterm) {
  struct Case {
    const char* what;
    const char* xtversion;
    const char* da2;
    bool on;
  };
  const Case cases[] = {
      {"XTVERSION names xterm", "XTerm(388)", "", true},
      {"DA2 type 41, no XTVERSION", "", "41;388;0", true},
      {"XTVERSION names another, DA2 says 41", "tmux 3.3a", "41;388;0", false},
      {"libvterm's DA2 only", "", "", false},
      {"PuTTY's DA2", "", "0;136;0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionOptions o = Probe();
    o.xtversion = c.xtversion;
    o.da2 = c.da2;
    PtySession s(o);
    ASSERT_TRUE(s.WaitForText("PROBE READY"));
    // The primary device attributes close the start-up queries; the decision is
    // taken on them, before the first key is read.
    s.Type("z");
    ASSERT_TRUE(s.WaitForText("KEY 2C7A #1")) << s.Screen();
    EXPECT_EQ(s.Modes().modify_other_keys, c.on);
    if (c.on) {
      s.Type("\x1b[27;5;9~");  // Ctrl-Tab
      EXPECT_TRUE(s.WaitForText("KEY 9400 #2"));
    }
    EXPECT_FALSE(s.Contains("P>|")) << "the XTVERSION answer is no key";
    s.Type("q");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

TEST(TerminalHostE2E, NoMouseOnTheLinuxConsole) {
  SessionOptions o = Probe();
  o.env["TERM"] = "linux";
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("PROBE READY"));
  s.Settle();
  EXPECT_EQ(s.mouse_mode(), 0);
  EXPECT_FALSE(s.Modes().modify_other_keys);
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// A stop from outside hands the terminal back; on continuing the program takes it
// again, redraws, and asks for the mouse again. (In the harness the program's
// process group is orphaned, so the kernel does not really stop it; the hand-over
// and the retaking still happen.)
TEST(TerminalHostE2E, StopAndContinueRetakesTheTerminal) {
  struct Case {
    const char* what;
    const char* keys;
    int mouse_mode;  // reported while the program runs: 2 drag, 3 all motion
  } cases[] = {{"pointer hidden", "", 2}, {"pointer shown", "s", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PtySession s(Probe());
    ASSERT_TRUE(s.WaitForText("PROBE READY"));
    s.Type(c.keys);
    ASSERT_TRUE(s.WaitUntil([&] { return s.mouse_mode() == c.mouse_mode; }));
    for (int round = 1; round <= 2; ++round) {  // the second stop as the first
      SCOPED_TRACE(round);
      const std::size_t before = s.output_size();
      s.Signal(SIGTSTP);
      // (A SIGCONT sent at once would discard the stop before its handler ran.)
      std::size_t left = std::string::npos;
      ASSERT_TRUE(s.WaitUntil([&] {
        left = s.output().find("\x1b[?1049l", before);
        return left != std::string::npos;
      }));
      const std::size_t mouse_off = s.output().find("\x1b[?1000l", before);
      EXPECT_LT(mouse_off, left) << "the mouse given back with the terminal";
      s.Signal(SIGCONT);
      ASSERT_TRUE(s.WaitUntil([&] {
        return s.alt_screen() && s.PcText(1, 25, 11) == "PROBE READY" && s.mouse_mode() == c.mouse_mode;
      })) << s.Screen() << "mouse mode " << s.mouse_mode();
      EXPECT_NE(s.output().find("PROBE READY", left), std::string::npos) << "redrawn";
    }
    s.Type("q");
    EXPECT_EQ(s.WaitExit(), 0);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

}  // namespace
