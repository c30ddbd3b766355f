// The terminal profile's decisions, from an entry already read (terminal_terminfo.cpp
// reads it), so that they can be tried without a database. The rules, and why:
// docs/terminals.md.
#include "rezor/platform/hosts/terminal_caps.h"

#include <cstdlib>
#include <cstring>

namespace rezor::pc {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The parameters of a plain SGR string "ESC [ params m"; empty when it is not one.
std::string SgrParams(const std::string* s) {
  if (!s || s->size() < 4 || (*s)[0] != '\x1b' || (*s)[1] != '[' || s->back() != 'm') return {};
  std::string p = s->substr(2, s->size() - 3);
  for (char c : p) {
    if ((c < '0' || c > '9') && c != ';' && c != ':') return {};
  }
  return p;
}

// screen and tmux keep their own screen: what they say of bce and rep is not what
// the terminal outside does (tmux 3.3 drops repeats), so neither is used there.
bool Multiplexer(std::string_view term) { return StartsWith(term, "screen") || StartsWith(term, "tmux"); }

// Terminals that report no xterm mouse whatever their entry says: the Linux and
// BSD consoles (gpm and moused are not the terminal's) and the DEC terminals.
bool NoXtermMouse(std::string_view term) {
  return StartsWith(term, "linux") || StartsWith(term, "vt") || StartsWith(term, "cons") ||
         term == "dumb";
}

bool TrustedColorterm(const char* colorterm) {
  return colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

void DefaultPalette(TerminalCaps& c) {
  for (int i = 0; i < 16; ++i) c.fg[static_cast<std::size_t>(i)] = std::to_string(i < 8 ? 30 + i : 90 + i - 8);
  for (int i = 0; i < 8; ++i) c.bg[static_cast<std::size_t>(i)] = std::to_string(40 + i);
}

void ReadColours(TerminalCaps& c, const TerminfoEntry& e) {
  c.fg = {};
  c.bg = {};
  c.colors = e.Num("colors", 0);
  if (c.colors < 8) {
    c.colors = 0;
    return;
  }
  // Each colour as the entry's setaf/setab write it; an entry whose colours are
  // not plain SGR is taken as having none.
  const int fgs = c.colors >= 16 ? 16 : 8;
  bool plain = true;
  for (int i = 0; i < fgs; ++i) {
    c.fg[static_cast<std::size_t>(i)] = SgrParams(e.Str("setaf(" + std::to_string(i) + ")"));
    plain = plain && !c.fg[static_cast<std::size_t>(i)].empty();
  }
  for (int i = 0; i < 8; ++i) {
    c.bg[static_cast<std::size_t>(i)] = SgrParams(e.Str("setab(" + std::to_string(i) + ")"));
    plain = plain && !c.bg[static_cast<std::size_t>(i)].empty();
  }
  if (!plain) {
    c.colors = 0;
    c.fg = {};
    c.bg = {};
    return;
  }
  // The plain xterm entry still says 8; every xterm since 1996 has the bright 16.
  if (c.term == "xterm" && fgs == 8) {
    for (int i = 8; i < 16; ++i) c.fg[static_cast<std::size_t>(i)] = std::to_string(90 + i - 8);
    c.colors = 16;
  }
}

void ReadLineDrawing(TerminalCaps& c, const TerminfoEntry& e) {
  c.acs = {};
  const std::string* acsc = e.Str("acsc");
  const std::string* smacs = e.Str("smacs");
  const std::string* rmacs = e.Str("rmacs");
  if (!acsc || !smacs || !rmacs || smacs->empty() || rmacs->empty()) {
    c.enter_acs.clear();
    c.leave_acs.clear();
    c.enable_acs.clear();
    return;
  }
  c.enter_acs = *smacs;
  c.leave_acs = *rmacs;
  const std::string* enacs = e.Str("enacs");
  c.enable_acs = enacs ? *enacs : "";
  for (std::size_t i = 0; i + 1 < acsc->size(); i += 2) {
    const auto glyph = static_cast<unsigned char>((*acsc)[i]);
    const char byte = (*acsc)[i + 1];
    if (glyph < 128 && static_cast<unsigned char>(byte) >= 0x20 && static_cast<unsigned char>(byte) < 0x7F)
      c.acs[glyph] = byte;
  }
}

void AppendLine(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += ": ";
  for (char ch : value) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0x1B) {
      out += "\\E";
    } else if (b < 0x20 || b == 0x7F) {
      out += '^';
      out += static_cast<char>(b ^ 0x40);
    } else {
      out += ch;
    }
  }
  out += '\n';
}

}  // namespace

const std::string* TerminfoEntry::Str(std::string_view name) const {
  auto it = strings.find(name);
  return it == strings.end() ? nullptr : &it->second;
}

int TerminfoEntry::Num(std::string_view name, int absent) const {
  auto it = numbers.find(name);
  return it == numbers.end() ? absent : it->second;
}

TerminalCaps XtermCaps() {
  TerminalCaps c;
  c.term = "xterm";
  DefaultPalette(c);
  for (char g : std::string_view("`afgjklmnqtuvwxyz{|}~")) c.acs[static_cast<unsigned char>(g)] = g;
  return c;
}

TerminalCaps CapsFromEntry(std::string_view term, const TerminfoEntry* entry, const char* colorterm) {
  TerminalCaps c = XtermCaps();
  c.term = std::string(term);
  if (!entry) {
    // No entry: today's xterm, trusting COLORTERM as before; the mouse by name.
    c.truecolor = TrustedColorterm(colorterm);
    c.mouse = !term.empty() && !NoXtermMouse(term);
    return c;
  }
  const TerminfoEntry& e = *entry;
  c.from_terminfo = true;
  ReadColours(c, e);
  // True colour where the entry says so, or where COLORTERM does and can be
  // believed: screen passes COLORTERM on from the terminal outside but reads
  // 38;2;r;g;b as other attributes, so there only the entry counts.
  c.truecolor = c.colors >= 8 && (e.Flag("RGB") || e.Flag("Tc") || e.Num("RGB", -1) >= 0 ||
                                  (TrustedColorterm(colorterm) && !StartsWith(term, "screen")));

  c.bold = SgrParams(e.Str("bold"));
  c.underline = SgrParams(e.Str("smul"));
  c.blink = SgrParams(e.Str("blink"));
  c.reverse = SgrParams(e.Str("rev"));
  if (c.reverse.empty() && SgrParams(e.Str("smso")) == "7") c.reverse = "7";
  // An entry that ends underline with 24 speaks ECMA-48 (VT220 and later): 22, 25
  // and 27 are understood too. A VT100's ends everything with a reset.
  const std::string* rmul = e.Str("rmul");
  c.attribute_off = rmul && *rmul == "\x1b[24m";

  const std::string* smcup = e.Str("smcup");
  const std::string* rmcup = e.Str("rmcup");
  if (smcup && rmcup && !smcup->empty()) {
    c.enter_alt = *smcup;
    c.leave_alt = *rmcup;
  } else {
    c.enter_alt.clear();
    c.leave_alt.clear();
  }
  if (const std::string* s = e.Str("clear")) c.clear = *s;
  if (const std::string* s = e.Str("el")) c.erase_line = *s;
  // Only the visibility itself: xterm's cnorm also stops the cursor blinking
  // (?12l), the Linux console's resets its shape.
  const std::string* civis = e.Str("civis");
  const std::string* cnorm = e.Str("cnorm");
  const bool vis = civis && cnorm && civis->find("\x1b[?25l") != std::string::npos &&
                   cnorm->find("\x1b[?25h") != std::string::npos;
  c.cursor_hide = vis ? "\x1b[?25l" : "";
  c.cursor_show = vis ? "\x1b[?25h" : "";
  // DECSCUSR only through Ss: elsewhere an old terminal prints its final 'q'. The
  // reset is Ss 0, the user's own cursor (Se names one fixed shape).
  const std::string* ss1 = e.Str("Ss(1)");
  const std::string* ss3 = e.Str("Ss(3)");
  const std::string* ss0 = e.Str("Ss(0)");
  c.cursor_block = ss1 ? *ss1 : "";
  c.cursor_underline = ss3 ? *ss3 : "";
  c.cursor_reset = ss0 ? *ss0 : "";
  if (c.cursor_block.empty() || c.cursor_underline.empty() || c.cursor_reset.empty()) {
    c.cursor_block.clear();
    c.cursor_underline.clear();
    c.cursor_reset.clear();
  }
  const std::string* hpa = e.Str("hpa(4)");
  c.cha = hpa && *hpa == "\x1b[5G";
  c.bce = e.Flag("bce") && !Multiplexer(term) && !StartsWith(term, "xterm-kitty");
  const std::string* rep = e.Str("rep(x,5)");
  c.rep = rep && *rep == "x\x1b[4b" && !Multiplexer(term);

  ReadLineDrawing(c, e);

  const std::string* be = e.Str("BE");
  const std::string* bd = e.Str("BD");
  c.paste_on = be && bd ? *be : "";
  c.paste_off = be && bd ? *bd : "";
  c.mouse = e.Has("kmous") && !NoXtermMouse(term);
  // tmux's test for a terminal that takes (and ignores) the xterm queries.
  const std::string* clear = e.Str("clear");
  c.queries = e.Flag("XT") || (clear && StartsWith(*clear, "\x1b["));
  c.addressable = e.Has("cup") && e.Has("clear");
  return c;
}

TerminalCaps CapsFromEnvironment() {
  // The start asks twice (is the terminal usable, then the host): the database is
  // read once for the same TERM and COLORTERM.
  static std::string last_term, last_colorterm;
  static TerminalCaps last;
  static bool have = false;
  const char* term = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  if (have && last_term == (term ? term : "") && last_colorterm == (colorterm ? colorterm : ""))
    return last;
  TerminfoEntry entry;
  const bool found = ReadTerminfo(term, entry);
  last = CapsFromEntry(term ? term : "", found ? &entry : nullptr, colorterm);
  last_term = term ? term : "";
  last_colorterm = colorterm ? colorterm : "";
  have = true;
  return last;
}

std::string DescribeCaps(const TerminalCaps& c) {
  std::string out;
  AppendLine(out, "term", c.term);
  AppendLine(out, "source", c.from_terminfo ? "terminfo" : "built-in xterm");
  AppendLine(out, "colors", std::to_string(c.colors));
  AppendLine(out, "truecolor", c.truecolor ? "yes" : "no");
  std::string fg, bg;
  for (const std::string& p : c.fg) fg += (fg.empty() ? "" : " ") + (p.empty() ? "-" : p);
  for (const std::string& p : c.bg) bg += (bg.empty() ? "" : " ") + (p.empty() ? "-" : p);
  AppendLine(out, "fg", fg);
  AppendLine(out, "bg", bg);
  AppendLine(out, "attributes", "bold=" + c.bold + " underline=" + c.underline + " blink=" + c.blink +
                                    " reverse=" + c.reverse + (c.attribute_off ? " off-codes" : ""));
  AppendLine(out, "alternate screen", c.enter_alt + " / " + c.leave_alt);
  AppendLine(out, "clear", c.clear);
  AppendLine(out, "cursor", c.cursor_hide + " / " + c.cursor_show);
  AppendLine(out, "cursor shapes", c.cursor_block + " " + c.cursor_underline + " " + c.cursor_reset);
  AppendLine(out, "line drawing", c.enter_acs + " / " + c.leave_acs + " enable " + c.enable_acs);
  std::string acs;
  for (std::size_t i = 0; i < c.acs.size(); ++i) {
    if (c.acs[i]) {
      acs += static_cast<char>(i);
      acs += c.acs[i];
    }
  }
  AppendLine(out, "acsc", acs);
  AppendLine(out, "cha bce rep", std::string(c.cha ? "cha " : "") + (c.bce ? "bce " : "") + (c.rep ? "rep" : ""));
  AppendLine(out, "paste", c.paste_on + " / " + c.paste_off);
  AppendLine(out, "mouse", c.mouse ? "yes" : "no");
  AppendLine(out, "queries", c.queries ? "yes" : "no");
  return out;
}

}  // namespace rezor::pc
