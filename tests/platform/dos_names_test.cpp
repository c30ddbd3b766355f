// The text half of the DOS services: full-path expansion, wildcard matching,
// locale country codes and the host error mapping.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/dos_names.h"
#include "rezor/platform/dos/faults.h"

namespace {

// Checks how names, patterns, locale strings and host error numbers turn into DOS values, with no
// file opened. Each table pairs inputs with the expected result, and its loop uses EXPECT_EQ with
// the input in the message, so a failing row is named and the rest still run. The country is
// tested twice: first from a locale string passed in directly, then through the process
// environment, where the choice of variable matters too. Those environment cases run under a
// fixture that puts the variables back, because they belong to the whole process.
struct FullPathCase {
  const char* name;
  const char* full;
};

// Expansion is plain text work: slashes become backslashes, letters become upper case, and a
// closing backslash stays only on the root. In A\B\..\..\..\C the first two ".." remove B and A,
// the third finds nothing left to remove, and C lands directly under C:\.
TEST(DosFullPath, ExpandsAgainstTheRootOfC) {
  const FullPathCase cases[] = {
      {"CTL\\_VER.DBF", "C:\\CTL\\_VER.DBF"},
      {"ctl/_ver.dbf", "C:\\CTL\\_VER.DBF"},
      {"\\CTL\\_GSET.DBF", "C:\\CTL\\_GSET.DBF"},
      {"c:ctl\\x.dbf", "C:\\CTL\\X.DBF"},
      {"C:\\CTL\\..\\X.DBF", "C:\\X.DBF"},
      {"..\\..\\X.DBF", "C:\\X.DBF"},  // ".." stops at the root
      {".\\A\\.\\B", "C:\\A\\B"},
      {"A\\B\\..\\..\\..\\C", "C:\\C"},
      {"", "C:\\"},
      {"c:", "C:\\"},
      {"\\", "C:\\"},
      {"FOO.", "C:\\FOO"},        // trailing dots and blanks are not part of a name
      {"FOO.DBF  ", "C:\\FOO.DBF"},
      {"A. \\B", "C:\\A\\B"},
      {"A\\B\\", "C:\\A\\B"},
      {"d:foo", "D:\\FOO"},       // kept; opening it fails later
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rezor::pc::DosFullPath(c.name), c.full) << c.name;
  }
}

struct MatchCase {
  const char* pattern;
  const char* name;
  bool match;
};

// A missing extension counts as an empty one: "*.*" accepts NOEXT because "*" matches empty, while
// "*.TXT" rejects TXT, which is all base. For a.b.dbf the base is a.b and the extension dbf.
TEST(DosWildcards, MatchBaseAndExtensionSeparately) {
  const MatchCase cases[] = {
      {"FILE.TXT", "file.txt", true},
      {"FILE.TXT", "FILE.TX", false},
      {"*.*", "README.TXT", true},
      {"*.*", "NOEXT", true},
      {"*", "NOEXT", true},
      {"*", "A.B", false},       // "*" alone: names without an extension
      {"?.TXT", "A.TXT", true},
      {"?.TXT", "AB.TXT", false},
      {"AB?.TXT", "AB.TXT", true},  // "?" at the end of a part also matches nothing
      {"A?C", "AC", false},         // ... but not in the middle
      {"A*Z.TXT", "ALPHA.TXT", true},  // what follows "*" in its part is ignored
      {"*.T?T", "x.txt", true},
      {"*.TX", "x.txt", false},
      {"*.DBF", "a.b.dbf", true},      // the extension follows the last dot
      {"*.TXT", "TXT", false},
      {"_VER.DBF", "_ver.dbf", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rezor::pc::dosname::WildcardMatch(c.pattern, c.name), c.match)
        << c.pattern << " vs " << c.name;
  }
}

struct LocaleCase {
  const char* locale;
  std::uint16_t country;
};

// The territory decides, except that Canada also depends on the language: fr_CA gives 2, en_CA
// gives 1. With no territory the language alone can decide, as "de" gives 49; an unknown locale
// falls back to 1.
TEST(DosCountry, TerritoryOfALocaleGivesItsTelephoneCode) {
  const LocaleCase cases[] = {
      {"de_DE.UTF-8", 49}, {"fr_FR.UTF-8", 33}, {"fr_CA.UTF-8", 2}, {"en_CA.UTF-8", 1},
      {"en_GB.UTF-8", 44}, {"en_US.UTF-8", 1},  {"it_IT", 39},       {"es_ES@euro", 34},
      {"ru_RU.KOI8-R", 7}, {"de_AT.UTF-8", 43}, {"de_CH", 41},       {"nl_BE.UTF-8", 32},
      {"pt_BR.UTF-8", 55}, {"sr_RS@latin", 381}, {"ja_JP.eucJP", 81}, {"de", 49},
      {"fr.UTF-8", 33},    {"C", 1},            {"C.UTF-8", 1},      {"POSIX", 1},
      {"", 1},             {"xx_QQ", 1},        {"en", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rezor::pc::dosname::CountryCodeOfLocale(c.locale), c.country) << c.locale;
  }
}

// Saves and restores the three locale variables around a test.
class LocaleEnv : public ::testing::Test {
 protected:
  static constexpr const char* kVars[] = {"LC_ALL", "LC_TIME", "LANG"};
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kVars[i]);
      // Keeps "unset" apart from "set but empty", so that TearDown restores exactly the state
      // found here.
      saved_[i] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    rezor::pc::faults::DisarmAll();
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) Set(kVars[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    rezor::pc::faults::DisarmAll();
  }
  // A null value removes the variable, while "" leaves it present but empty; the country table
  // needs both.
  static void Set(const char* var, const char* value) {
    if (value) {
      ::setenv(var, value, 1);
    } else {
      ::unsetenv(var);
    }
  }
  std::optional<std::string> saved_[3];
};

// Null stands for an unset variable and "" for one set to nothing.
struct EnvCase {
  const char* lc_all;
  const char* lc_time;
  const char* lang;
  std::uint16_t country;
};

TEST_F(LocaleEnv, CountryComesFromLcAllThenLcTimeThenLang) {
  const EnvCase cases[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", 49},
      {"", "fr_FR.UTF-8", "en_GB.UTF-8", 33},  // an empty variable does not count
      {nullptr, "fr_FR.UTF-8", "en_GB.UTF-8", 33},
      {nullptr, nullptr, "en_GB.UTF-8", 44},
      {"", "", "it_IT.UTF-8", 39},
      {nullptr, nullptr, "fr_CA.UTF-8", 2},
      {"C", "de_DE.UTF-8", "de_DE.UTF-8", 1},  // LC_ALL=C wins even over German
      {nullptr, nullptr, "C.UTF-8", 1},
      {nullptr, nullptr, nullptr, 1},
  };
  // Every row sets or clears all three variables, so nothing carries over from the row before.
  for (const auto& c : cases) {
    Set("LC_ALL", c.lc_all);
    Set("LC_TIME", c.lc_time);
    Set("LANG", c.lang);
    // No row expects this value, so a call that reports success without storing a country fails
    // the comparison.
    std::uint16_t country = 0xFFFF;
    ASSERT_EQ(rezor::pc::DosCountryCode(country), 0);
    EXPECT_EQ(country, c.country) << (c.lc_all ? c.lc_all : "-") << " / "
                                  << (c.lc_time ? c.lc_time : "-") << " / "
                                  << (c.lang ? c.lang : "-");
  }
}

TEST(DosEnvironment, ReadsTheProcessEnvironment) {
  ::setenv("QUINTARO_DOS_TEST_VAR", "049", 1);
  // The leading zero must survive: the value is handed back as text, not as a number.
  EXPECT_EQ(rezor::pc::DosGetEnv("QUINTARO_DOS_TEST_VAR"), "049");
  ::unsetenv("QUINTARO_DOS_TEST_VAR");
  EXPECT_EQ(rezor::pc::DosGetEnv("QUINTARO_DOS_TEST_VAR"), "");
}

TEST(DosDirectory, CurrentDirectoryIsAlwaysTheRootOfC) {
  // Drives count from 0 here, so C: is 2; DosCurrentDir below counts from 1, with 0 for the
  // current drive, so there C: is 3.
  EXPECT_EQ(rezor::pc::DosCurrentDrive(), 2);
  for (std::uint8_t drive : {0, 3}) {
    // Starts non-empty to prove that the call clears it: the root is reported as an empty string,
    // without drive or backslash.
    std::string dir = "junk";
    EXPECT_EQ(rezor::pc::DosCurrentDir(drive, dir), 0);
    EXPECT_EQ(dir, "");
  }
  std::string dir;
  EXPECT_EQ(rezor::pc::DosCurrentDir(1, dir), rezor::pc::kDosInvalidDrive);
  EXPECT_EQ(rezor::pc::DosCurrentDir(4, dir), rezor::pc::kDosInvalidDrive);
}

struct ErrnoCase {
  int err;
  rezor::pc::dosname::Op op;
  std::uint16_t dos;
};

// Host errors the file tests cannot provoke (a read-only file system, a full
// directory) still have to arrive as their DOS codes.
TEST(DosErrors, HostErrorsMapToDosCodes) {
  using rezor::pc::dosname::Op;
  // The operation matters as much as the error: EIO becomes 30 on a read, 29 on a write and 31 on
  // a name, whereas EROFS gives 19 for both a name and a write.
  const ErrnoCase cases[] = {
      {ENOENT, Op::Name, 2},  {ENOTDIR, Op::Name, 3}, {EMFILE, Op::Name, 4},
      {ENFILE, Op::Name, 4},  {EACCES, Op::Name, 5},  {EPERM, Op::Name, 5},
      {EISDIR, Op::Name, 5},  {EBADF, Op::Read, 6},   {EROFS, Op::Name, 19},
      {EROFS, Op::Write, 19}, {ENOSPC, Op::Name, 5},  {ENOSPC, Op::Write, 29},
      {EIO, Op::Read, 30},    {EIO, Op::Write, 29},   {EIO, Op::Name, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rezor::pc::dosname::DosErrorOf(c.err, c.op), c.dos) << "errno " << c.err;
  }
}

}  // namespace
