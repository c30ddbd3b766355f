// Terminals whose locale is not UTF-8: the program in a pseudo-terminal under
// LANG=C and a Latin-1 locale. Frames come through the terminal's DEC line drawing
// set (libvterm shows them as the box-drawing characters), everything else in the
// locale's charset, typed Latin-1 bytes are read as Latin-1, and G0 is ASCII again
// on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_screens.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;

SessionOptions InLocale(const char* program, const char* lang) {
  SessionOptions o;
  o.program = program;
  o.env["LANG"] = lang;
  return o;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Bytes of the output in [lo, hi].
int CountBytes(const std::string& s, unsigned lo, unsigned hi) {
  int n = 0;
  for (unsigned char b : s) n += b >= lo && b <= hi;
  return n;
}

TEST(LocaleE2E, CLocaleShowsTheConfigurationFrameInLineDrawing) {
  PtySession s(InLocale(QUINTARO_BINARY, "C"));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();
  // The double frame of the configuration box, as single lines.
  EXPECT_EQ(s.PcText(3, 10, 1), "┌") << s.Screen();
  EXPECT_EQ(s.PcText(4, 10, 4), "────");
  EXPECT_EQ(s.PcText(32, 10, 17), "┤ Configuration ├");
  EXPECT_EQ(s.PcText(76, 10, 1), "┐");
  EXPECT_EQ(s.PcText(3, 12, 1), "│");
  EXPECT_EQ(s.PcText(76, 12, 1), "│");
  EXPECT_EQ(s.PcText(3, 14, 1), "└");
  EXPECT_EQ(s.PcText(76, 14, 1), "┘");
  EXPECT_EQ(s.PcText(8, 12, 20), "Path to USERLOG.BBS:");
  // The light-shade backdrop as the line drawing set's checkerboard.
  EXPECT_EQ(s.PcText(1, 1, 80), Repeat("▒", 80));
  // Seven bits only: a C-locale terminal may not take anything else.
  EXPECT_EQ(CountBytes(s.output(), 0x80, 0xFF), 0);
  EXPECT_NE(s.output().find("\x1b(0"), std::string::npos);
  ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");  // includes G0 back to ASCII
}

// A UTF-8 locale is as it always was: UTF-8 box drawing, no charset switch at all.
TEST(LocaleE2E, Utf8LocaleSendsNoCharsetSwitch) {
  PtySession s(InLocale(QUINTARO_BINARY, "de_DE.UTF-8"));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();
  EXPECT_EQ(s.PcText(3, 10, 1), "╔");
  EXPECT_EQ(s.PcText(1, 1, 3), "░░░");
  ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.output().find("\x1b("), std::string::npos);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// Every way out puts G0 back to ASCII, including the ones taken from a signal
// handler. The probe is left with G0 in line drawing first: in its typing mode a
// typed box line (UTF-8 from the terminal, code 0C4h) is the last thing drawn.
TEST(LocaleE2E, AsciiCharsetRestoredOnEveryWayOut) {
  struct Way {
    const char* what;
    std::vector<std::string> keys;  // typed one after the other, a pause between
    int signal;
    int exit_code;
  };
  const Way ways[] = {
      {"Ctrl-Break", {"\x1c"}, 0, 255},
      {"SIGTERM", {}, SIGTERM, 255},
      {"SIGHUP", {}, SIGHUP, 255},
      {"abort", {"\x1b", "a"}, 0, 128 + SIGABRT},  // Esc ends typing; the KEY line needs no switch
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    PtySession s(InLocale(TERM_PROBE_BINARY, "C"));
    ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Screen();
    s.Type("t");
    s.Pump(50);
    s.Type("\xE2\x94\x80");
    ASSERT_TRUE(s.WaitUntil([&] { return s.Modes().g0_line_drawing; })) << "G0 in line drawing";
    for (const std::string& k : way.keys) {
      s.Type(k);
      s.Settle(300);  // an Esc is past its 100 ms and read before the next key
    }
    if (way.signal) s.Signal(way.signal);
    EXPECT_EQ(s.WaitExit(), way.exit_code);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

// A stop from outside hands the terminal back with G0 as ASCII; on continuing the
// redraw designates line drawing again for the frames (the renderer no longer
// knows what G0 holds). (The harness's process group is orphaned, so the kernel
// does not really stop the program; the hand-over and the retaking still happen.)
TEST(LocaleE2E, StopAndContinueInLineDrawing) {
  PtySession s(InLocale(TERM_PROBE_BINARY, "C"));
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Screen();
  s.Type("t");
  s.Pump(50);
  s.Type("\xE2\x94\x80");
  ASSERT_TRUE(s.WaitUntil([&] { return s.Modes().g0_line_drawing; }));
  const std::size_t before = s.output_size();
  s.Signal(SIGTSTP);
  std::size_t left = std::string::npos;
  ASSERT_TRUE(s.WaitUntil([&] {
    left = s.output().find("\x1b[?1049l", before);
    return left != std::string::npos;
  }));
  const std::size_t last_g0 = s.output().rfind("\x1b(", left);
  ASSERT_NE(last_g0, std::string::npos);
  EXPECT_EQ(s.output().substr(last_g0, 3), "\x1b(B") << "G0 as ASCII when the terminal is handed back";
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitUntil([&] { return s.alt_screen() && s.PcText(1, 25, 11) == "PROBE READY"; }))
      << s.Screen();
  EXPECT_NE(s.output().find("\x1b(0", left), std::string::npos);
  EXPECT_EQ(s.PcText(10, 4, 1), "┌");  // code C9h, redrawn
  s.Type("\x1b");
  s.Settle(300);  // past the lone Esc's 100 ms, and the probe has read it
  s.Type("q");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

// A Latin-1 locale: characters of the code page that Latin-1 has go out as its
// single bytes, never a C1 control code nor UTF-8; a typed Latin-1 byte is the
// code page's character; the lines kept after the end draw their frame pieces as
// line drawing and leave G0 as ASCII.
TEST(LocaleE2E, Latin1LocaleSendsAndReadsLatin1) {
  PtySession s(InLocale(TERM_PROBE_BINARY, "de_DE.ISO-8859-1"));
  ASSERT_TRUE(s.WaitForText("PROBE READY")) << s.Screen();
  s.Settle();
  // The probe shows every code: Latin-1 bytes for what Latin-1 has.
  for (char b : {'\xE4', '\xF6', '\xFC', '\xDF', '\xC4', '\xE9', '\xA3', '\xBD'}) {
    EXPECT_NE(s.output().find(b), std::string::npos) << std::hex << (int(b) & 0xFF);
  }
  EXPECT_EQ(CountBytes(s.output(), 0x80, 0x9F), 0) << "no C1 control codes, no UTF-8";
  s.Type("\xE4");
  EXPECT_TRUE(s.WaitForText("KEY 0084 #1")) << s.Screen();  // a-umlaut
  s.Type("\xDF");
  EXPECT_TRUE(s.WaitForText("KEY 00E1 #2")) << s.Screen();  // sharp s
  s.Type("k");
  EXPECT_EQ(s.WaitExit(), 7);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_TRUE(s.Contains("Kept \u2502 two")) << s.Screen();
}

}  // namespace
