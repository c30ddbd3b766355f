// The set-up program on the terminals its users have, each by its terminfo entry
// (Debian's ncurses-base and ncurses-term), read through libvterm: the
// configuration screen and the exit question legible (the field apart from its
// label, the selected button apart from the other), nothing sent that the entry
// lacks, and the terminal put back after Enter, Ctrl-\ and SIGTERM; in a UTF-8
// locale and in the C locale, where frames go through the entry's line drawing.
// COLORTERM=truecolor is inherited everywhere, as from a desktop terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rezor/platform/hosts/terminal_caps.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_e2e_support.h"
#include "tests/e2e/quintaro_screens.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;

// The VT100 glyphs the program draws frames, shades and symbols with.
constexpr std::string_view kFrameGlyphs = "jklmnqtuvwx`afgyz{}~";

bool InAnyString(const rezor::pc::TerminfoEntry& e, std::string_view seq) {
  for (const auto& [name, value] : e.strings) {
    if (value.find(seq) != std::string::npos) return true;
  }
  return false;
}

// The parameters of the entry's plain SGR strings (attributes, colours, resets).
std::set<std::string> SgrParamsOf(const rezor::pc::TerminfoEntry& e) {
  std::set<std::string> params{"", "0"};
  for (const auto& [name, value] : e.strings) {
    if (value.size() < 4 || value.compare(0, 2, "\x1b[") != 0 || value.back() != 'm') continue;
    std::string p = value.substr(2, value.size() - 3);
    if (p.find_first_not_of("0123456789;") != std::string::npos) continue;
    params.insert(p);
    // op (39;49) and the like: each part on its own too.
    for (std::size_t at = 0; at <= p.size();) {
      std::size_t end = p.find(';', at);
      if (end == std::string::npos) end = p.size();
      if (p.compare(0, 3, "38;") != 0 && p.compare(0, 3, "48;") != 0) params.insert(p.substr(at, end - at));
      at = end + 1;
    }
  }
  return params;
}

// Every control sequence and control byte of the output that the entry does not
// have, one line each. The four start-up queries (kitty's CSI ? u, XTVERSION,
// DA2, DA1) are the exception: terminals ignore queries they do not know.
std::string SequencesTheEntryLacks(const std::string& out, const rezor::pc::TerminfoEntry& e,
                                   std::string_view term, bool colorterm) {
  std::string faults;
  auto fault = [&faults](std::string what, std::size_t at) {
    if (faults.size() < 2000) faults += what + " at " + std::to_string(at) + "\n";
  };
  const std::set<std::string> sgr = SgrParamsOf(e);
  const std::string* rmul = e.Str("rmul");
  const bool off_codes = rmul && *rmul == "\x1b[24m";
  const bool truecolor = e.Flag("RGB") || e.Flag("Tc") || (colorterm && term.substr(0, 6) != "screen");
  // What the terminal draws differently in its line drawing set, and which of
  // those bytes are the frame glyphs meant to be drawn so.
  std::set<char> redrawn, frame;
  for (char c = 0x5F; c < 0x7F; ++c) redrawn.insert(c);
  if (const std::string* acsc = e.Str("acsc")) {
    for (std::size_t i = 0; i + 1 < acsc->size(); i += 2) {
      redrawn.insert((*acsc)[i + 1]);
      if (kFrameGlyphs.find((*acsc)[i]) != std::string_view::npos) frame.insert((*acsc)[i + 1]);
    }
  }
  char g0 = 'B', g1 = 'B';
  bool shifted = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B && i + 1 < out.size() && out[i + 1] != '[') {
      const char next = out[i + 1];
      if ((next == '(' || next == ')') && i + 2 < out.size()) {
        if (!InAnyString(e, out.substr(i, 3))) fault("designation " + out.substr(i + 1, 2), i);
        (next == '(' ? g0 : g1) = out[i + 2];
        i += 2;
      } else {
        if (!InAnyString(e, out.substr(i, 2))) fault(std::string("ESC ") + next, i);
        i += 1;
      }
      continue;
    }
    if (b == 0x1B) {
      std::size_t j = i + 2;
      char prefix = 0;
      if (j < out.size() && std::string_view("?><=").find(out[j]) != std::string_view::npos) prefix = out[j++];
      std::size_t params_at = j;
      while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == ':')) ++j;
      const std::string params = out.substr(params_at, j - params_at);
      std::string inter;
      while (j < out.size() && out[j] >= 0x20 && out[j] <= 0x2F) inter += out[j++];
      if (j >= out.size()) {
        fault("unfinished CSI", i);
        break;
      }
      const char f = out[j];
      const std::string seq = out.substr(i, j - i + 1);
      bool ok = false;
      if (prefix == '?' && (f == 'h' || f == 'l')) {
        ok = true;
        for (std::size_t at = 0; at < params.size();) {
          std::size_t end = params.find(';', at);
          if (end == std::string::npos) end = params.size();
          const std::string mode = params.substr(at, end - at);
          const bool mouse = mode == "1000" || mode == "1002" || mode == "1003" || mode == "1006";
          if (mouse ? !e.Has("kmous") : !InAnyString(e, "\x1b[?" + mode + f)) ok = false;
          at = end + 1;
        }
      } else if (prefix == '?' || prefix == '>') {
        ok = (prefix == '?' && f == 'u' && params.empty()) || (prefix == '>' && f == 'q' && params == "0") ||
             (prefix == '>' && f == 'c' && params.empty());
      } else if (prefix != 0) {
        ok = false;
      } else if (inter == " " && f == 'q') {
        ok = InAnyString(e, seq);
      } else if (!inter.empty()) {
        ok = false;
      } else if (f == 'm') {
        ok = true;
        std::vector<std::string> parts;
        for (std::size_t at = 0; at <= params.size();) {
          std::size_t end = params.find(';', at);
          if (end == std::string::npos) end = params.size();
          parts.push_back(params.substr(at, end - at));
          at = end + 1;
        }
        for (std::size_t k = 0; k < parts.size(); ++k) {
          const std::string& p = parts[k];
          if ((p == "38" || p == "48") && k + 1 < parts.size() && parts[k + 1] == "2") {
            ok = ok && truecolor;
            k += 4;
          } else if ((p == "38" || p == "48") && k + 2 < parts.size() && parts[k + 1] == "5") {
            ok = ok && sgr.count(p + ";5;" + parts[k + 2]);
            k += 2;
          } else if (p == "22" || p == "24" || p == "25" || p == "27") {
            ok = ok && off_codes;
          } else {
            ok = ok && sgr.count(p);
          }
        }
      } else if (f == 'c' && params.empty()) {
        ok = true;  // DA1
      } else {
        switch (f) {
          case 'H': ok = params.empty() ? InAnyString(e, seq) : e.Has("cup"); break;
          case 'A': ok = e.Has("cuu"); break;
          case 'B': ok = e.Has("cud"); break;
          case 'C': ok = e.Has("cuf"); break;
          case 'D': ok = e.Has("cub"); break;
          case 'G': ok = e.Has("hpa"); break;
          case 'b': ok = e.Has("rep"); break;
          case 'X': ok = e.Has("ech"); break;
          default: ok = InAnyString(e, seq); break;
        }
      }
      if (!ok) fault("CSI " + seq.substr(2), i);
      i = j;
      continue;
    }
    if (b == 0x0E || b == 0x0F) {
      if (!InAnyString(e, std::string(1, static_cast<char>(b)))) fault(b == 0x0E ? "SO" : "SI", i);
      shifted = b == 0x0E;
      continue;
    }
    if (b == '\r' || b == '\n' || b == '\b' || b == '\a') continue;
    if (b < 0x20 || b == 0x7F) {
      fault("C0 " + std::to_string(b), i);
      continue;
    }
    const bool line_drawing = shifted ? g1 == '0' : g0 == '0';
    if (line_drawing && b < 0x80 && redrawn.count(static_cast<char>(b)) && !frame.count(static_cast<char>(b)))
      fault(std::string("'") + static_cast<char>(b) + "' sent in line drawing", i);
  }
  return faults;
}

// A cell's look: what tells it apart from another.
std::string Look(const e2e::Cell& c) {
  return std::to_string(c.fg) + "/" + std::to_string(c.bg) + (c.bold ? " bold" : "") +
         (c.underline ? " underline" : "") + (c.reverse ? " reverse" : "");
}

// The first cell (0-based, terminal) where a text starts.
bool Find(const PtySession& s, std::string_view text, int& col, int& row) {
  for (int r = 0; r < s.rows(); ++r) {
    const std::string line = s.Row(r);
    std::size_t at = line.find(text);
    if (at == std::string::npos) continue;
    int cells = 0;
    for (std::size_t k = 0; k < at; ++k) cells += (static_cast<unsigned char>(line[k]) & 0xC0) != 0x80;
    col = cells;
    row = r;
    return true;
  }
  return false;
}

struct Way {
  const char* what;
  int exit_code;
};
constexpr Way kWays[] = {{"Enter", 0}, {"Ctrl-\\", 255}, {"SIGTERM", 255}};

struct Size {
  int cols, rows;
};
constexpr Size kSizes[] = {{80, 25}, {80, 24}};

class Terminals : public testing::TestWithParam<const char*> {};

TEST_P(Terminals, LegibleWithOnlyTheEntrysSequencesAndPutBack) {
  const char* term = GetParam();
  rezor::pc::TerminfoEntry entry;
  ASSERT_TRUE(rezor::pc::ReadTerminfo(term, entry)) << "install ncurses-base and ncurses-term";
  for (const Size& size : kSizes) {
    for (const char* locale : {"", "C"}) {
      for (const Way& way : kWays) {
        SCOPED_TRACE(testing::Message() << term << " " << size.cols << "x" << size.rows << " "
                                        << (*locale ? "LC_ALL=C" : "UTF-8") << " " << way.what);
        e2e::QuintaroHome home;
        home.PrepareTables();
        SessionOptions o = e2e::Quintaro(home);
        o.cols = size.cols;
        o.rows = size.rows;
        o.env["TERM"] = term;
        o.env["COLORTERM"] = "truecolor";
        if (*locale) o.env["LC_ALL"] = locale;
        PtySession s(o);
        ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
        // The field apart from its label, and the path in it as stored.
        int col, row;
        ASSERT_TRUE(Find(s, e2e::kQuintaroKeyWait, col, row));
        const int field = col + 21;
        EXPECT_EQ(s.Row(row).substr(s.Row(row).find("C:\\"), 8), "C:\\TBBS\\");
        EXPECT_NE(Look(s.At(field, row)), Look(s.At(col, row))) << "the field looks like its label";
        EXPECT_TRUE(s.Contains("QUINTARO VER:  1.00 -- by Pelmoran")) << s.Screen();
        if (std::string_view(way.what) == "Enter") {
          s.Type("\r");
          ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
          int yes_col, yes_row, no_col, no_row;
          ASSERT_TRUE(Find(s, "YES", yes_col, yes_row));
          ASSERT_TRUE(Find(s, "NO ", no_col, no_row));
          EXPECT_NE(Look(s.At(yes_col, yes_row)), Look(s.At(no_col, no_row)))
              << "the selected button looks like the other";
          s.Type("y");
          ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
          s.Type("x");
        } else if (std::string_view(way.what) == "SIGTERM") {
          s.Signal(SIGTERM);
        } else {
          s.Type(e2e::key::CtrlBreak);
        }
        EXPECT_EQ(s.WaitExit(), way.exit_code);
        EXPECT_EQ(s.RestoreProblems(), "");
        // With or without an alternate screen, no frame is left with the prompt in it.
        EXPECT_FALSE(s.Contains("Path to USERLOG.BBS")) << s.Screen();
        EXPECT_FALSE(s.Contains("QUINTARO VER:")) << s.Screen();
        EXPECT_EQ(SequencesTheEntryLacks(s.output(), entry, term, true), "");
        if (HasFatalFailure()) return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, Terminals,
                         testing::Values("xterm-256color", "xterm-mono", "vt100", "vt220", "linux", "screen",
                                         "screen-256color", "tmux-256color", "rxvt-unicode-256color", "putty"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// --- in a real multiplexer ---------------------------------------------------

// tmux or GNU screen run in the pseudo-terminal, the program in its window under
// the multiplexer's own TERM: what the multiplexer shows of it (through libvterm)
// is legible, the title line reads as itself in the C locale too (line drawing
// left before its punctuation), and after the end no frame is left in the window.
// Under screen COLORTERM=truecolor is inherited, as from a desktop terminal
// (screen reads true colour as other attributes); under tmux, which converts true
// colour to the outer terminal's 256 colours, it is not, so that the harness can
// read the colours back as the PC's.
struct Multiplexer {
  const char* program;
  const char* term;
  bool status_line = false;  // tmux's status line: an 80x25 window becomes an 80x24 pane
};

class Multiplexers : public testing::TestWithParam<Multiplexer> {};

TEST_P(Multiplexers, ShowTheProgramLegiblyAndClearAfterIt) {
  const Multiplexer& m = GetParam();
  const std::string program = std::string("/usr/bin/") + m.program;
  if (::access(program.c_str(), X_OK) != 0) GTEST_SKIP() << m.program << " not installed (scripts/deps.sh test)";
  // Enter in both locales; Ctrl-\ once, where GNU screen's ignored alternate
  // screen would otherwise leave the frame with the prompt in it.
  struct Round {
    const char* locale;
    bool enter;
  };
  for (const Round& round : {Round{"C.UTF-8", true}, Round{"C", true}, Round{"C.UTF-8", false}}) {
    const char* locale = round.locale;
    SCOPED_TRACE(testing::Message() << m.program << " " << m.term << (m.status_line ? " status line" : "")
                                    << " LC_ALL=" << locale << (round.enter ? " Enter" : " Ctrl-\\"));
    e2e::QuintaroHome home;
    home.PrepareTables();
    const bool tmux = std::string_view(m.program) == "tmux";
    const std::string command = "cd '" + home.dir() + "' && LC_ALL=" + locale + " COLORTERM=" +
                                (tmux ? "" : "truecolor") + " " QUINTARO_BINARY "; echo EXIT=$?; read x";
    const std::string conf = home.Path("mux.conf");
    SessionOptions o;
    o.program = program;
    if (tmux) {
      e2e::WriteBytes(conf, std::string("set -g default-terminal ") + m.term +
                                (m.status_line ? "\n" : "\nset -g status off\n"));
      o.args = {"-S", home.Path("tmux.sock"), "-f", conf, "new-session", command};
    } else {
      e2e::WriteBytes(conf, std::string("term ") + m.term + "\nstartup_message off\n");
      o.args = {"-c", conf, "sh", "-c", command};
      o.env["SCREENDIR"] = home.Path("screens");
      ::mkdir(home.Path("screens").c_str(), 0700);
    }
    if (!tmux) o.env["COLORTERM"] = "truecolor";
    PtySession s(o);
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait, 10000)) << s.Screen();
    ASSERT_TRUE(s.WaitForText("QUINTARO VER:  1.00 -- by Pelmoran")) << s.Screen();
    EXPECT_TRUE(s.Contains(std::string_view(locale) == "C" ? "\xe2\x94\x8c" : "\xe2\x95\x94")) << "the frame's corner";
    int col, row;
    ASSERT_TRUE(Find(s, e2e::kQuintaroKeyWait, col, row));
    EXPECT_NE(Look(s.At(col + 21, row)), Look(s.At(col, row))) << "the field looks like its label";
    EXPECT_EQ(s.PcAttr(col + 22, row + 1), 0x74) << "the field red on grey";
    if (!round.enter) {
      s.Type(e2e::key::CtrlBreak);
      ASSERT_TRUE(s.WaitForText("EXIT=255")) << s.Screen();
      EXPECT_FALSE(s.Contains("Path to USERLOG.BBS")) << s.Screen();
      s.Type("\r");
      EXPECT_GE(s.WaitExit(10000), 0) << "the multiplexer ends with its window";
      continue;
    }
    s.Type("\r");
    ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
    int yes_col, yes_row, no_col, no_row;
    ASSERT_TRUE(Find(s, "YES", yes_col, yes_row));
    ASSERT_TRUE(Find(s, "NO ", no_col, no_row));
    EXPECT_NE(Look(s.At(yes_col, yes_row)), Look(s.At(no_col, no_row))) << "the selected button looks like the other";
    s.Type("y");
    ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
    s.Type("x");
    ASSERT_TRUE(s.WaitForText("EXIT=0")) << s.Screen();
    EXPECT_FALSE(s.Contains("Path to USERLOG.BBS")) << s.Screen();
    EXPECT_FALSE(s.Contains("QUINTARO VER:")) << s.Screen();
    s.Type("\r");
    EXPECT_GE(s.WaitExit(10000), 0) << "the multiplexer ends with its window";
  }
}

INSTANTIATE_TEST_SUITE_P(Real, Multiplexers,
                         testing::Values(Multiplexer{"tmux", "tmux-256color"}, Multiplexer{"tmux", "tmux-256color", true},
                                         Multiplexer{"tmux", "screen"},
                                         Multiplexer{"screen", "screen"}, Multiplexer{"screen", "screen-256color"}),
                         [](const testing::TestParamInfo<Multiplexer>& info) {
                           std::string name = std::string(info.param.program) + "_" + info.param.term +
                                              (info.param.status_line ? "_status_line" : "");
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// The checker itself: each kind of sequence an entry may lack is caught.
TEST(TerminalsCheck, CatchesWhatTheEntryLacks) {
  rezor::pc::TerminfoEntry vt100, xterm, screen, linux;
  ASSERT_TRUE(rezor::pc::ReadTerminfo("vt100", vt100));
  ASSERT_TRUE(rezor::pc::ReadTerminfo("xterm-256color", xterm));
  ASSERT_TRUE(rezor::pc::ReadTerminfo("screen", screen));
  ASSERT_TRUE(rezor::pc::ReadTerminfo("linux", linux));
  struct Case {
    const char* what;
    const rezor::pc::TerminfoEntry* entry;
    const char* term;
    std::string out;
    bool fine;
  };
  const Case cases[] = {
      {"plain text and moves", &vt100, "vt100", "\x1b[H\x1b[J\x1b[5;7HA\x1b[3C\r\n\b", true},
      {"the queries", &vt100, "vt100", "\x1b[?u\x1b[>0q\x1b[>c\x1b[c", true},
      {"vt100 has no alternate screen", &vt100, "vt100", "\x1b[?1049h", false},
      {"vt100 has no cursor visibility", &vt100, "vt100", "\x1b[?25l", false},
      {"vt100 has no colours", &vt100, "vt100", "\x1b[0;31m", false},
      {"vt100 has no off codes", &vt100, "vt100", "\x1b[22m", false},
      {"vt100 has bold and reverse", &vt100, "vt100", "\x1b[0;1;7m", true},
      {"vt100 has no cursor shapes", &vt100, "vt100", "\x1b[1 q", false},
      {"vt100 has no CHA", &vt100, "vt100", "\x1b[5G", false},
      {"vt100 has no mouse", &vt100, "vt100", "\x1b[?1000h", false},
      {"vt100 shifts to line drawing", &vt100, "vt100", "\x0eqqq\x0f.", true},
      {"punctuation in line drawing", &linux, "linux", "\x1b)0\x0eq.\x0f", false},
      {"a digit in line drawing", &linux, "linux", "\x1b(0q0\x1b(B", false},
      {"xterm has colours, bce, rep, shapes", &xterm, "xterm-256color",
       "\x1b[?1049h\x1b[0;94;47m\x1b[5b\x1b[3 q\x1b[?25h\x1b[?2004h", true},
      {"true colour where COLORTERM is trusted", &xterm, "xterm-256color", "\x1b[38;2;1;2;3m", true},
      {"modifyOtherKeys", &xterm, "xterm-256color", "\x1b[>4;2m", false},
      {"kitty's push", &xterm, "xterm-256color", "\x1b[>1u", false},
      {"screen: no true colour", &screen, "screen", "\x1b[38;2;1;2;3m", false},
      {"screen: no rep", &screen, "screen", "a\x1b[5b", false},
      {"screen: no bright colours", &screen, "screen", "\x1b[91m", false},
      {"a stray control byte", &xterm, "xterm-256color", "\x1bP+q\x1b\\", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SequencesTheEntryLacks(c.out, *c.entry, c.term, true).empty(), c.fine)
        << SequencesTheEntryLacks(c.out, *c.entry, c.term, true);
  }
}

}  // namespace
