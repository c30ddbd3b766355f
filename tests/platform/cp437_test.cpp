// Code page 437 against Unicode: the screen's glyphs, their UTF-8 form, and the
// way back for typed characters.
#include "rezor/platform/pc/cp437.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

struct GlyphCase {
  std::uint8_t code;
  char32_t cp;
  const char* utf8;
};

TEST(Cp437, GlyphsOfRepresentativeCodes) {
  const GlyphCase cases[] = {
      {0x00, U' ', " "},          {0x01, U'\u263A', "\xE2\x98\xBA"},
      {0x03, U'\u2665', "\xE2\x99\xA5"}, {0x07, U'\u2022', "\xE2\x80\xA2"},
      {0x0A, U'\u25D9', "\xE2\x97\x99"}, {0x0D, U'\u266A', "\xE2\x99\xAA"},
      {0x1B, U'\u2190', "\xE2\x86\x90"}, {0x1F, U'\u25BC', "\xE2\x96\xBC"},
      {0x41, U'A', "A"},          {0x7E, U'~', "~"},
      {0x7F, U'\u2302', "\xE2\x8C\x82"}, {0x80, U'\u00C7', "\xC3\x87"},
      {0x84, U'\u00E4', "\xC3\xA4"}, {0x9E, U'\u20A7', "\xE2\x82\xA7"},
      {0xB0, U'\u2591', "\xE2\x96\x91"}, {0xB3, U'\u2502', "\xE2\x94\x82"},
      {0xC4, U'\u2500', "\xE2\x94\x80"}, {0xC9, U'\u2554', "\xE2\x95\x94"},
      {0xDB, U'\u2588', "\xE2\x96\x88"}, {0xE1, U'\u00DF', "\xC3\x9F"},
      {0xE6, U'\u00B5', "\xC2\xB5"}, {0xFE, U'\u25A0', "\xE2\x96\xA0"},
      {0xFF, U'\u00A0', "\xC2\xA0"},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << std::hex << int(c.code));
    EXPECT_EQ(rezor::pc::Cp437ToUnicode(c.code), c.cp);
    EXPECT_EQ(rezor::pc::Cp437Utf8(c.code), c.utf8);
  }
}

// A cell's byte must never reach the terminal as a control character, and every
// code except 00h (a blank) must look different from the others.
TEST(Cp437, NoCodeIsAControlCharacterAndAllAreDistinct) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    char32_t cp = rezor::pc::Cp437ToUnicode(static_cast<std::uint8_t>(code));
    SCOPED_TRACE(testing::Message() << "code " << code);
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) << "control character U+" << std::hex
                                                         << static_cast<unsigned>(cp);
    std::string utf8;
    rezor::pc::AppendUtf8(utf8, cp);
    EXPECT_EQ(rezor::pc::Cp437Utf8(static_cast<std::uint8_t>(code)), utf8);
    for (unsigned char b : rezor::pc::Cp437Utf8(static_cast<std::uint8_t>(code))) {
      EXPECT_FALSE(b < 0x20 || b == 0x7F);
    }
    if (code != 0) {
      EXPECT_TRUE(seen.insert(cp).second) << "duplicate glyph";
    }
  }
}

TEST(Cp437, Utf8Encoding) {
  const std::pair<char32_t, const char*> cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},    // a surrogate is not a character
      {0x110000, "\xEF\xBF\xBD"},  // beyond Unicode
  };
  for (const auto& [cp, utf8] : cases) {
    std::string out;
    rezor::pc::AppendUtf8(out, cp);
    EXPECT_EQ(out, utf8) << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(Cp437, ReverseLookupRoundTripsEveryGlyph) {
  for (int code = 1; code < 256; ++code) {
    auto back = rezor::pc::UnicodeToCp437(rezor::pc::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
}

TEST(Cp437, ReverseLookupOfTypedCharacters) {
  const std::pair<char32_t, int> cases[] = {
      {U'\u00E4', 0x84}, {U'\u00C4', 0x8E}, {U'\u00F6', 0x94}, {U'\u00DC', 0x9A},
      {U'\u00DF', 0xE1}, {U'\u03B2', 0xE1},  // beta typed for the sharp s
      {U'\u03BC', 0xE6}, {U' ', 0x20},       {U'z', 0x7A},
      {U'\u20AC', -1},   // the euro sign is not in the code page
      {U'\u00C0', -1},   // nor is A with grave
      {0x0A, -1},        // control characters are keys, not text
      {0x85, -1},        // a C1 control
      {0x1F600, -1},
  };
  for (const auto& [cp, code] : cases) {
    auto got = rezor::pc::UnicodeToCp437(cp);
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(cp));
    if (code < 0) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, code);
    }
  }
}

// Command-line texts and string literals arrive as UTF-8; the toolkit shows code
// page 437 bytes. Expected bytes are the code page's own codes.
TEST(Cp437, Utf8TextToCodePage) {
  const std::pair<const char*, std::string> cases[] = {
      {"Save changes? YES NO", "Save changes? YES NO"},
      {"", ""},
      {"\x01;\t\x7F", "\x01;\t\x7F"},            // ASCII controls stay: colour codes, tabs
      {"K\xC3\xA4se \xC3\x9F", "K\x84se \xE1"},      // ä, sharp s
      {"\xC3\x89t\xC3\xA9", "\x90t\x82"},            // É, é
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},  // box drawing
      {"\xE2\x96\x91\xC2\xB0\xC2\xA0", "\xB0\xF8\xFF"},   // shade, degree, no-break space
      {"\xE2\x98\xBA", "\x01"},                    // the smiley glyph is code 01h
      {"\xCE\xB2", "\xE1"},                         // beta, the sharp s's look-alike
      {"1 \xE2\x82\xAC", "1 ?"},                    // euro: not in the code page
      {"\xC3\x80", "?"},                             // A with grave: not either
      {"\xF0\x9F\x98\x80!", "?!"},                   // beyond the BMP
      {"\xC2\x85", "?"},                             // a C1 control is no text
      {"a\x80" "b", "a?b"},                          // stray continuation byte
      {"a\xC3", "a?"},                               // cut off at the end
      {"\xE2\x94x", "??x"},                          // cut off before an ASCII byte
      {"\xC0\xAF", "??"},                            // overlong slash
      {"\xE0\x80\xAF", "???"},                       // overlong, three bytes
      {"\xED\xA0\x80", "???"},                       // a surrogate
      {"\xF4\x90\x80\x80", "????"},                  // beyond U+10FFFF
      {"\xFF\xFE", "??"},                            // bytes that never start a sequence
  };
  for (const auto& [utf8, cp437] : cases) {
    EXPECT_EQ(rezor::pc::Utf8ToCp437(utf8), cp437) << testing::PrintToString(std::string(utf8));
  }
}


// The locale's charset from its name, as the C library reads the codeset.
TEST(Cp437, CharsetOfLocaleNames) {
  using rezor::pc::TerminalCharset;
  const std::pair<const char*, TerminalCharset> cases[] = {
      {"C", TerminalCharset::Ascii},
      {"POSIX", TerminalCharset::Ascii},
      {"", TerminalCharset::Ascii},
      {"C.UTF-8", TerminalCharset::Utf8},
      {"C.utf8", TerminalCharset::Utf8},
      {"en_US.UTF-8", TerminalCharset::Utf8},
      {"de_DE.utf8@euro", TerminalCharset::Utf8},
      {"de_DE.ISO-8859-1", TerminalCharset::Latin1},
      {"de_DE.iso88591", TerminalCharset::Latin1},
      {"fr_FR.ISO_8859-1", TerminalCharset::Latin1},
      {"en_US.ISO8859-1", TerminalCharset::Latin1},  // the BSDs' spelling
      {"es_ES.CP1252", TerminalCharset::Latin1},
      {"de_DE.ISO-8859-15@euro", TerminalCharset::Latin9},
      {"fr_FR.latin9", TerminalCharset::Latin9},
      {"de_DE", TerminalCharset::Ascii},       // no codeset named: the safe set
      {"de_DE@euro", TerminalCharset::Ascii},
      {"C.ANSI_X3.4-1968", TerminalCharset::Ascii},
      {"ja_JP.eucJP", TerminalCharset::Ascii},  // a codeset not known here
      {"ru_RU.KOI8-R", TerminalCharset::Ascii},
      {"en_US.UTF-16", TerminalCharset::Ascii},
  };
  for (const auto& [name, charset] : cases) EXPECT_EQ(rezor::pc::CharsetOfLocale(name), charset) << name;
}

// LC_ALL overrides LC_CTYPE, which overrides LANG; an empty variable counts as unset.
TEST(Cp437, CharsetFromTheEnvironment) {
  static constexpr const char* kVars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* v = std::getenv(kVars[i])) saved[i] = v;
  }
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    rezor::pc::TerminalCharset charset;
  };
  const Case cases[] = {
      {nullptr, nullptr, "C.UTF-8", rezor::pc::TerminalCharset::Utf8},
      {nullptr, nullptr, "C", rezor::pc::TerminalCharset::Ascii},
      {nullptr, nullptr, nullptr, rezor::pc::TerminalCharset::Ascii},
      {"C", nullptr, "de_DE.UTF-8", rezor::pc::TerminalCharset::Ascii},
      {nullptr, "de_DE.ISO-8859-1", "C.UTF-8", rezor::pc::TerminalCharset::Latin1},
      {"en_US.UTF-8", "de_DE.ISO-8859-1", "C", rezor::pc::TerminalCharset::Utf8},
      {"", "", "de_DE.ISO-8859-15", rezor::pc::TerminalCharset::Latin9},
      {"", "C", "C.UTF-8", rezor::pc::TerminalCharset::Ascii},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.lc_all, c.lc_ctype, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) ::setenv(kVars[i], values[i], 1);
      else ::unsetenv(kVars[i]);
    }
    EXPECT_EQ(rezor::pc::CharsetFromEnvironment(), c.charset)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) ::setenv(kVars[i], saved[i]->c_str(), 1);
    else ::unsetenv(kVars[i]);
  }
}

// Every code on a terminal without UTF-8: a byte that is never a control code, in
// the G0 set that shows it. DEC Special Graphics replaces 5Fh-7Eh, and the Linux
// console and tmux also + , - . 0 (arrows and a block), so those bytes name their
// set and the others read the same in both; an ASCII terminal gets seven bits; a
// Latin-1 byte is that very character, never a look-alike.
TEST(Cp437, NarrowGlyphsAreNeverControlsAndNameTheirSet) {
  for (rezor::pc::TerminalCharset cs :
       {rezor::pc::TerminalCharset::Latin1, rezor::pc::TerminalCharset::Latin9, rezor::pc::TerminalCharset::Ascii}) {
    for (int code = 0; code < 256; ++code) {
      const rezor::pc::NarrowGlyph g = rezor::pc::Cp437Narrow(static_cast<std::uint8_t>(code), cs);
      SCOPED_TRACE(testing::Message() << "charset " << int(cs) << " code " << std::hex << code);
      const bool seven_bit = g.byte >= 0x20 && g.byte <= 0x7E;
      EXPECT_TRUE(seven_bit || (cs != rezor::pc::TerminalCharset::Ascii && g.byte >= 0xA1)) << int(g.byte);
      const bool redrawn = (g.byte >= 0x5F && g.byte <= 0x7E) ||
                           std::string_view("+,-.0").find(static_cast<char>(g.byte)) != std::string_view::npos;
      if (g.set == rezor::pc::G0Set::Either) {
        EXPECT_TRUE(!redrawn) << int(g.byte);
      } else if (g.set == rezor::pc::G0Set::Ascii) {
        EXPECT_TRUE(redrawn) << int(g.byte);
      } else {
        EXPECT_TRUE(g.byte >= 0x5F && g.byte <= 0x7E);
      }
      if (g.byte >= 0xA0) {
        EXPECT_EQ(rezor::pc::NarrowToUnicode(g.byte, cs), rezor::pc::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
      }
      if (code >= 0x20 && code < 0x7F) {
        EXPECT_EQ(g.byte, code);  // ASCII is ASCII
      }
    }
  }
}

TEST(Cp437, BytesOfLatinTerminals) {
  const std::pair<std::uint8_t, char32_t> latin1[] = {
      {0xA0, 0x00A0}, {0xA4, 0x00A4}, {0xBD, 0x00BD}, {0xE4, 0x00E4}, {0xFF, 0x00FF}};
  for (const auto& [b, cp] : latin1) EXPECT_EQ(rezor::pc::NarrowToUnicode(b, rezor::pc::TerminalCharset::Latin1), cp);
  const std::pair<std::uint8_t, char32_t> latin9[] = {
      {0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D}, {0xB8, 0x017E},
      {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}, {0xE4, 0x00E4}, {0xA3, 0x00A3}};
  for (const auto& [b, cp] : latin9) EXPECT_EQ(rezor::pc::NarrowToUnicode(b, rezor::pc::TerminalCharset::Latin9), cp);
}

}  // namespace
