// The terminal profile's decisions, entry by entry, read from the terminfo
// database that the test set-up installs (Debian's ncurses-base and ncurses-term),
// and for entries written out here where a rule needs one the database lacks.
#include "rezor/platform/hosts/terminal_caps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Decisions {
  const char* term;
  int colors;
  bool truecolor;      // with COLORTERM=truecolor inherited
  bool alt_screen;
  bool cursor_shapes;
  const char* enter_acs;
  const char* enable_acs;
  bool bce, rep;
  bool mouse, paste;
  bool attribute_off;
  bool cursor_visibility;
  const char* red;      // the SGR parameter of the terminal's colour 1
  const char* bright;   // of colour 9; "" where bright is bold with colour 1
};

TEST(TerminalCaps, DecisionsByEntry) {
  const Decisions table[] = {
      {"xterm-256color", 256, true, true, true, "\x1b(0", "", true, true, true, true, true, true, "31", "91"},
      {"xterm-mono", 0, false, true, false, "\x0e", "\x1b)0", false, false, true, false, false, false, "", ""},
      {"vt100", 0, false, false, false, "\x0e", "\x1b(B\x1b)0", false, false, false, false, false, false, "", ""},
      {"vt220", 0, false, false, false, "\x1b(0", "\x1b)0", false, false, false, false, true, true, "", ""},
      {"linux", 8, true, false, false, "\x0e", "\x1b)0", true, false, false, false, true, true, "31", ""},
      // COLORTERM reaches screen from the terminal outside; screen has no true colour.
      {"screen", 8, false, true, false, "\x0e", "\x1b(B\x1b)0", false, false, true, false, true, true, "31", ""},
      {"screen-256color", 256, false, true, false, "\x0e", "\x1b(B\x1b)0", false, false, true, false, true, true, "31", "91"},
      // tmux converts true colour down itself; its entry has no rep, and bce is tmux's own.
      {"tmux-256color", 256, true, true, true, "\x0e", "\x1b(B\x1b)0", false, false, true, true, true, true, "31", "91"},
      {"rxvt-unicode-256color", 256, true, true, false, "\x1b(0", "", true, false, true, false, true, true, "38;5;1", "38;5;9"},
      {"putty", 8, true, true, false, "\x0e", "\x1b(B\x1b)0", true, true, true, true, true, true, "31", ""},
  };
  for (const Decisions& d : table) {
    SCOPED_TRACE(d.term);
    rezor::pc::TerminfoEntry entry;
    ASSERT_TRUE(rezor::pc::ReadTerminfo(d.term, entry)) << "install ncurses-base and ncurses-term";
    const rezor::pc::TerminalCaps c = rezor::pc::CapsFromEntry(d.term, &entry, "truecolor");
    const std::string described = rezor::pc::DescribeCaps(c);
    SCOPED_TRACE(described);
    EXPECT_TRUE(c.from_terminfo);
    EXPECT_EQ(c.colors, d.colors);
    EXPECT_EQ(c.monochrome(), d.colors < 8);
    EXPECT_EQ(c.truecolor, d.truecolor);
    EXPECT_EQ(!c.enter_alt.empty(), d.alt_screen);
    EXPECT_EQ(!c.cursor_block.empty(), d.cursor_shapes);
    EXPECT_EQ(c.enter_acs, d.enter_acs);
    EXPECT_EQ(c.enable_acs, d.enable_acs);
    EXPECT_EQ(c.bce, d.bce);
    EXPECT_EQ(c.rep, d.rep);
    EXPECT_EQ(c.mouse, d.mouse);
    EXPECT_EQ(!c.paste_on.empty(), d.paste);
    EXPECT_EQ(c.attribute_off, d.attribute_off);
    EXPECT_EQ(!c.cursor_hide.empty(), d.cursor_visibility);
    EXPECT_EQ(c.fg[1], d.red);
    EXPECT_EQ(c.fg[9], d.bright);
    EXPECT_TRUE(c.addressable);
    EXPECT_TRUE(c.queries);
    // Every entry draws the frame glyphs it has as themselves (rxvt too).
    if (*d.enter_acs) {
      EXPECT_EQ(c.acs['q'], 'q');
    }
  }
}

// Padding is for serial lines: vt100's strings carry $<2>, which must never be
// written out.
TEST(TerminalCaps, PaddingIsDropped) {
  rezor::pc::TerminfoEntry entry;
  ASSERT_TRUE(rezor::pc::ReadTerminfo("vt100", entry));
  for (const auto& [name, value] : entry.strings) EXPECT_EQ(value.find("$<"), std::string::npos) << name;
  const rezor::pc::TerminalCaps c = rezor::pc::CapsFromEntry("vt100", &entry, nullptr);
  EXPECT_EQ(c.bold, "1");
  EXPECT_EQ(c.clear, "\x1b[H\x1b[J");
}

// Without an entry (or without a database) the profile is the xterm the host
// always assumed, COLORTERM trusted as before and the mouse judged by the name.
TEST(TerminalCaps, NoEntryIsTheBuiltInXterm) {
  rezor::pc::TerminfoEntry entry;
  EXPECT_FALSE(rezor::pc::ReadTerminfo("no-such-terminal-h20", entry));
  EXPECT_FALSE(rezor::pc::ReadTerminfo("", entry));
  struct Case {
    const char* term;
    const char* colorterm;
    bool truecolor, mouse;
  };
  const Case cases[] = {
      {"no-such-terminal-h20", nullptr, false, true},
      {"no-such-terminal-h20", "truecolor", true, true},
      {"no-such-terminal-h20", "24bit", true, true},
      {"no-such-terminal-h20", "yes", false, true},
      {"vt-no-such", nullptr, false, false},
      {"linux-no-such", nullptr, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.term) + " " + (k.colorterm ? k.colorterm : "-"));
    const rezor::pc::TerminalCaps c = rezor::pc::CapsFromEntry(k.term, nullptr, k.colorterm);
    EXPECT_FALSE(c.from_terminfo);
    EXPECT_EQ(c.truecolor, k.truecolor);
    EXPECT_EQ(c.mouse, k.mouse);
    EXPECT_EQ(c.colors, 16);
    EXPECT_EQ(c.enter_alt, "\x1b[?1049h");
    EXPECT_EQ(c.cursor_block, "\x1b[1 q");
    EXPECT_EQ(c.enter_acs, "\x1b(0");
    EXPECT_FALSE(c.bce);
    EXPECT_FALSE(c.rep);
  }
}

// Rules no installed entry shows on its own.
TEST(TerminalCaps, EntriesWrittenOut) {
  auto plain8 = [] {
    rezor::pc::TerminfoEntry e;
    e.numbers["colors"] = 8;
    for (int i = 0; i < 16; ++i) e.strings["setaf(" + std::to_string(i) + ")"] = "\x1b[3" + std::to_string(i) + "m";
    for (int i = 0; i < 8; ++i) e.strings["setab(" + std::to_string(i) + ")"] = "\x1b[4" + std::to_string(i) + "m";
    e.strings["clear"] = "\x1b[H\x1b[2J";
    e.strings["cup"] = "\x1b[%i%p1%d;%p2%dH";
    return e;
  };
  {
    SCOPED_TRACE("TERM=xterm with 8 colours: every xterm has the bright 16");
    const rezor::pc::TerminfoEntry e = plain8();
    const rezor::pc::TerminalCaps c = rezor::pc::CapsFromEntry("xterm", &e, nullptr);
    EXPECT_EQ(c.colors, 16);
    EXPECT_EQ(c.fg[9], "91");
  }
  {
    SCOPED_TRACE("colours that are not plain SGR: taken as none");
    rezor::pc::TerminfoEntry e = plain8();
    e.strings["setaf(3)"] = "\x1b[3%dm";
    EXPECT_TRUE(rezor::pc::CapsFromEntry("odd", &e, nullptr).monochrome());
  }
  {
    SCOPED_TRACE("the RGB flag gives true colour without COLORTERM");
    rezor::pc::TerminfoEntry e = plain8();
    e.flags.insert("RGB");
    EXPECT_TRUE(rezor::pc::CapsFromEntry("somedirect", &e, nullptr).truecolor);
    EXPECT_TRUE(rezor::pc::CapsFromEntry("screen.somedirect", &e, nullptr).truecolor);
  }
  {
    SCOPED_TRACE("rep and bce on a screen* or tmux* entry are not used");
    rezor::pc::TerminfoEntry e = plain8();
    e.flags.insert("bce");
    e.strings["rep(x,5)"] = "x\x1b[4b";
    for (const char* term : {"screen.xterm-new", "tmux-direct", "xterm-kitty"}) {
      SCOPED_TRACE(term);
      const rezor::pc::TerminalCaps c = rezor::pc::CapsFromEntry(term, &e, nullptr);
      EXPECT_FALSE(c.bce);
      EXPECT_EQ(c.rep, std::string(term) == "xterm-kitty");
    }
    EXPECT_TRUE(rezor::pc::CapsFromEntry("xterm-new", &e, nullptr).rep);
  }
  {
    SCOPED_TRACE("a rep of another form is not used");
    rezor::pc::TerminfoEntry e = plain8();
    e.strings["rep(x,5)"] = "xxxxx";
    EXPECT_FALSE(rezor::pc::CapsFromEntry("xterm-new", &e, nullptr).rep);
  }
  {
    SCOPED_TRACE("line drawing without acsc: ASCII frames");
    rezor::pc::TerminfoEntry e = plain8();
    e.strings["smacs"] = "\x0e";
    e.strings["rmacs"] = "\x0f";
    EXPECT_EQ(rezor::pc::CapsFromEntry("noacsc", &e, nullptr).enter_acs, "");
  }
  {
    SCOPED_TRACE("no cup: no full screen");
    rezor::pc::TerminfoEntry e = plain8();
    e.strings.erase("cup");
    EXPECT_FALSE(rezor::pc::CapsFromEntry("glass", &e, nullptr).addressable);
  }
}

}  // namespace
