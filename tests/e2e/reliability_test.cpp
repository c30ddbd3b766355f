// What the program promises under stress, end to end in a pseudo-terminal: bad
// files and a full or read-only disk end in the system's own error and halt
// screen with nothing lost; signals end it through the exit steps with the
// terminal put back; nothing in a table, the environment, the directory name or
// a paste reaches the terminal as a control sequence.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_screens.h"
#include "tests/support/dbf_image.h"
#include "tests/support/files.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;
using Bytes = std::vector<std::uint8_t>;

// A fresh directory for the program's home, removed at the end of the test.
class Home {
 public:
  const std::string& path() const { return dir_.path(); }
  std::string File(const std::string& relative) const { return dir_.Path(relative); }

 private:
  testing_support::TempDir dir_{"quintaro-rel"};
};

Bytes ReadBytes(const std::string& path) {
  const std::string bytes = testing_support::ReadBytes(path);
  return Bytes(bytes.begin(), bytes.end());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  testing_support::WriteBytes(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

// A dBASE III table of one field and one record, as the program's tables are.
Bytes OneFieldTable(const std::string& name, char type, int width, int decimals,
                    const std::string& value) {
  std::string record = " " + value;
  record.resize(static_cast<std::size_t>(width) + 1, ' ');
  const std::string image = testing_support::DbfImage({{name, type, width, decimals}}, {record}, {2025, 3, 14});
  return Bytes(image.begin(), image.end());
}

Bytes VersionTable() { return OneFieldTable("NUM", 'N', 5, 2, " 1.00"); }
Bytes SettingsTable(const std::string& path) { return OneFieldTable("ULOGPATH", 'C', 45, 0, path); }

// The ULOGPATH the settings table file holds.
std::string StoredPath(const Home& home) {
  const Bytes b = ReadBytes(home.File("CTL/_GSET.DBF"));
  if (b.size() < 111) return "<short file>";
  return std::string(b.begin() + 66, b.begin() + 111);
}

SessionOptions Quintaro(const Home& home) {
  SessionOptions o;
  o.program = QUINTARO_BINARY;
  o.home = home.path();
  return o;
}

// What the program wrote contains no control sequence but its own: every ESC
// opens a CSI (ESC [ parameters, intermediates, final byte) and none of the
// queries or reports that would make the terminal answer or change its title;
// besides ESC only CR, LF, BS appear (no BEL, NUL or other C0 byte, no DEL) and
// no C1 control, neither as a byte nor UTF-8 encoded. Returns what it found.
std::string ForeignControls(const std::string& out) {
  std::string found;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(out[i]);
    if (b == 0x1B) {
      if (i + 1 >= out.size() || out[i + 1] != '[') {
        found += "ESC " + std::to_string(i + 1 < out.size() ? static_cast<std::uint8_t>(out[i + 1]) : -1) + " at " + std::to_string(i) + "\n";
        continue;
      }
      std::size_t j = i + 2;
      while (j < out.size() && static_cast<std::uint8_t>(out[j]) >= 0x30 && static_cast<std::uint8_t>(out[j]) <= 0x3F) ++j;
      while (j < out.size() && static_cast<std::uint8_t>(out[j]) >= 0x20 && static_cast<std::uint8_t>(out[j]) <= 0x2F) ++j;
      if (j >= out.size() || static_cast<std::uint8_t>(out[j]) < 0x40 || static_cast<std::uint8_t>(out[j]) > 0x7E) {
        found += "broken CSI at " + std::to_string(i) + "\n";
        continue;
      }
      const std::string seq = out.substr(i, j - i + 1);
      // Device status and window reports: never sent by the host. (xterm's smcup
      // and rmcup save and restore the title around the alternate screen.)
      const bool title_stack = seq == "\x1b[22;0;0t" || seq == "\x1b[23;0;0t";
      if (seq == "\x1b[6n" || seq == "\x1b[5n" || (seq.back() == 't' && !title_stack))
        found += "query " + seq.substr(1) + " at " + std::to_string(i) + "\n";
      i = j;
      continue;
    }
    if (b == '\r' || b == '\n' || b == '\b') continue;
    if (b < 0x20 || b == 0x7F) {
      found += "C0 byte " + std::to_string(b) + " at " + std::to_string(i) + "\n";
      continue;
    }
    if (b == 0xC2 && i + 1 < out.size() && static_cast<std::uint8_t>(out[i + 1]) >= 0x80 &&
        static_cast<std::uint8_t>(out[i + 1]) <= 0x9F)
      found += "UTF-8 C1 at " + std::to_string(i) + "\n";
  }
  return found;
}

// Bytes that would take over a terminal if they reached it: CSI queries, an OSC
// title with BEL, a DCS, 8-bit CSI, NUL, and the upper half of the code page.
const std::string kHostile = std::string("\x1b[6n\x1b]0;pwned\x07\x1b[21t\x1bP+q\x1b\\") +
                             std::string(1, '\0') + "\x9b" "2J\x07\x7f\xff\xe9\x80";

// ---- hostile content ---------------------------------------------------------

// The check sees each way a byte could have leaked, and passes the host's own.
TEST(ReliabilityE2E, TheControlCheckSeesEveryLeak) {
  EXPECT_EQ(ForeignControls("\x1b[0m\x1b[?25l\x1b[2 q\x1b[12;40H\r\n\bA\xe2\x86\x90"), "");
  for (const std::string& leak :
       {std::string("\x1b]0;t\x07"), std::string("\x07"), std::string(1, '\0'), std::string("\x1bP"),
        std::string("\x1b[6n"), std::string("\x1b[21t"), std::string("\xc2\x9b"), std::string("\x7f"),
        std::string("\x1b\x1b")})
    EXPECT_NE(ForeignControls("ok" + leak + "ok"), "") << leak.size();
}

TEST(ReliabilityE2E, AHostilePathInTheTableIsShownAsGlyphsOnly) {
  Home home;
  WriteBytes(home.File("CTL/_VER.DBF"), VersionTable());
  std::string path = kHostile;
  path.resize(45, 'Z');
  WriteBytes(home.File("CTL/_GSET.DBF"), SettingsTable(path));
  const Bytes before = ReadBytes(home.File("CTL/_GSET.DBF"));

  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();
  // The field (column 29, row 12) shows every byte as its code page 437 glyph.
  EXPECT_EQ(s.PcText(29, 12, 45), e2e::Utf8Of(path)) << s.Screen();
  EXPECT_EQ(ForeignControls(s.output()), "");
  EXPECT_EQ(s.bells(), 0);
  // SIGTERM while the settings table is open: the exit steps close it.
  s.Signal(SIGTERM);
  EXPECT_EQ(s.WaitExit(), 255);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_EQ(ReadBytes(home.File("CTL/_GSET.DBF")), before);
}

TEST(ReliabilityE2E, APasteWithEscapeSequencesIsTypedTextOnly) {
  Home home;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();
  s.Type("\x1b[200~d:\\x\x1b[6n\x07\x1b]0;t\x07\x01\r\n\x1b[201~");
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();  // the pasted line end is Enter
  s.Type("y");
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt));
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_EQ(ForeignControls(s.output()), "");
  const std::string stored = StoredPath(home);
  for (char c : stored) {
    const auto b = static_cast<std::uint8_t>(c);
    EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "control byte " << int{b} << " stored in " << stored;
  }
  EXPECT_EQ(stored.substr(0, 4), "D:\\X") << stored;
}

// Control strings arriving as input are no keys: a DCS holding Ctrl-Y, a path,
// CR and Y would clear the field, type the path, accept it and answer the exit
// question; an OSC, an APC and an over-long CSI beside it type nothing either.
TEST(ReliabilityE2E, ControlStringsTypedAtTheConfigurationScreenAreNoKeys) {
  Home home;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();
  const std::string field = s.PcText(29, 12, 45);
  s.Type("\x1bP\x19" "EVIL\\PATH\rY\x1b\\");
  s.Type("\x1b]0;t\rY\x07\x1b_\x19" "apc\r\x1b\\\x1b[" + std::string(80, '1') + "~");
  s.Settle();
  EXPECT_EQ(s.PcText(29, 12, 45), field) << s.Screen();
  EXPECT_FALSE(s.Contains(e2e::kExitQuestion)) << s.Screen();
  EXPECT_TRUE(s.running());
  // The program goes on as if nothing came: Enter, YES and a key end it.
  ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_EQ(StoredPath(home).find("EVIL"), std::string::npos) << StoredPath(home);
}

// A telnet-style client ends a line with CR LF: one Enter. At the exit question
// it answers YES and the closing screen waits for its key; the LF does not
// end it unseen.
TEST(ReliabilityE2E, CrLfFromATelnetStyleClientIsOneEnter) {
  Home home;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();
  s.Type("\r\n");
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  s.Type("\r\n");
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt)) << s.Screen();
  EXPECT_TRUE(s.running());
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
}

TEST(ReliabilityE2E, AHostileCountryAndDirectoryNameReachNoTerminal) {
  Home base;
  const std::string dir = base.path() + "/\x1b]0;evil\x07\x1b[6n dir\x9b";
  std::filesystem::create_directories(dir);
  SessionOptions o;
  o.program = QUINTARO_BINARY;
  o.home = dir;
  o.env["COUNTRY"] = "\x1b]0;x\x07\x1b[6n";
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  ASSERT_TRUE(e2e::EndNormally(s)) << s.Screen();
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_EQ(ForeignControls(s.output()), "");
  EXPECT_TRUE(std::filesystem::exists(dir + "/CTL/_GSET.DBF"));
}

// ---- damaged control tables ------------------------------------------------------

// A settings table that is not one: the system's own error on the halt screen,
// its number as exit code, the terminal back, the version table untouched.
TEST(ReliabilityE2E, ADamagedSettingsTableEndsInTheEnginesError) {
  std::mt19937 random(11);
  Bytes noise(700);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  noise[0] = 0x30;  // no version byte of a table
  struct Case {
    const char* what;
    int kind;  // 0 directory, 1 bytes
    Bytes bytes;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"a directory", 0, {}, 5, "Error # " "  5 (File access denied)"},
      {"an empty file", 1, {}, 210, "Error # 210 (Not a dBASE data file)"},
      {"random bytes", 1, noise, 210, "Error # 210 (Not a dBASE data file)"},
      {"another layout", 1, OneFieldTable("ULOGPATH", 'C', 30, 0, "C:\\"), 216,
       "Error # 216 (Invalid size)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    WriteBytes(home.File("CTL/_VER.DBF"), VersionTable());
    if (c.kind == 0)
      std::filesystem::create_directories(home.File("CTL/_GSET.DBF"));
    else
      WriteBytes(home.File("CTL/_GSET.DBF"), c.bytes);
    PtySession s(Quintaro(home));
    EXPECT_EQ(s.WaitExit(10000), c.code) << s.Screen();
    s.Settle();
    EXPECT_EQ(s.RestoreProblems(), "");
    EXPECT_TRUE(s.Contains("Program halted.")) << s.Screen();
    EXPECT_TRUE(s.Contains(c.message)) << s.Screen();
    EXPECT_EQ(ReadBytes(home.File("CTL/_VER.DBF")), VersionTable());
    if (c.kind == 1) {
      EXPECT_EQ(ReadBytes(home.File("CTL/_GSET.DBF")), c.bytes);
    }
  }
}

// ---- a full disk -------------------------------------------------------------------

// The file size limit stands for a full disk: writes stop short (SIGXFSZ is
// ignored, as a shell's trap leaves it for the program).
TEST(ReliabilityE2E, ADiskFullWhileCreatingTheSettingsTable) {
  Home home;
  WriteBytes(home.File("CTL/_VER.DBF"), VersionTable());
  SessionOptions o = Quintaro(home);
  o.program = "/bin/sh";
  o.args = {"-c", std::string("trap '' XFSZ; ulimit -f 0; exec '") + QUINTARO_BINARY + "'"};
  PtySession s(o);
  EXPECT_EQ(s.WaitExit(10000), 101) << s.Screen();
  s.Settle();
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_TRUE(s.Contains("Error # 101 (Disk write error (probable cause: Disk Full).)")) << s.Screen();
  EXPECT_TRUE(s.Contains("Error writing CTL\\_GSET.DBF. [CreateDbf]")) << s.Screen();
  EXPECT_EQ(ReadBytes(home.File("CTL/_VER.DBF")), VersionTable());
  // No half-written table is left, so the next start (with room) creates it again.
  EXPECT_FALSE(std::filesystem::exists(home.File("CTL/_GSET.DBF")));
  PtySession again(Quintaro(home));
  EXPECT_TRUE(again.WaitForText("Path to USERLOG.BBS:")) << again.Screen();
  EXPECT_TRUE(e2e::EndNormally(again));
  EXPECT_EQ(again.WaitExit(), 0);
}

// ---- a save stopped by a file-size limit ----------------------------------------------

class SaveUnderAFileSizeLimit : public ::testing::TestWithParam<int> {};

// The settings record is bytes 65-110 of its table; a file-size limit of 67 to
// 110 bytes ends inside it. Saving a long path there halts with 101 on the halt
// screen and leaves the table exactly as it was: neither the new path nor a
// piece of it, nor a new date in the header.
TEST_P(SaveUnderAFileSizeLimit, LeavesTheTableAsItWas) {
  const int limit = GetParam();
  Home home;
  WriteBytes(home.File("CTL/_VER.DBF"), VersionTable());
  WriteBytes(home.File("CTL/_GSET.DBF"), SettingsTable("D:\\OLD\\PATH\\"));
  const Bytes before = ReadBytes(home.File("CTL/_GSET.DBF"));
  SessionOptions o = Quintaro(home);
  o.program = "/usr/bin/prlimit";
  o.args = {"--fsize=" + std::to_string(limit), QUINTARO_BINARY};
  PtySession s(o);
  ASSERT_TRUE(s.WaitForText("D:\\OLD\\PATH\\")) << s.Screen();
  s.Type("\x19" "D:\\NEWPATH\\LONGER\\THAN\\THE\\LIMIT\\ALLOWS\\HERE");
  s.Type("\r");
  EXPECT_EQ(s.WaitExit(10000), 101) << s.Screen();
  s.Settle();
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_TRUE(s.Contains("Error # 101 (Disk write error (probable cause: Disk Full).)")) << s.Screen();
  EXPECT_TRUE(s.Contains("File:  C:\\CTL\\_GSET.DBF [Replace/Append/PutDbfRecord]")) << s.Screen();
  EXPECT_EQ(ReadBytes(home.File("CTL/_GSET.DBF")), before);
}

INSTANTIATE_TEST_SUITE_P(InsideTheRecord, SaveUnderAFileSizeLimit, ::testing::Range(67, 111));

// ---- signals ---------------------------------------------------------------------

TEST(ReliabilityE2E, SighupWhileTheSettingsTableIsOpen) {
  Home home;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  const Bytes before = ReadBytes(home.File("CTL/_GSET.DBF"));
  s.Type("A:\\B");  // typed, not accepted: nothing is written
  s.Settle();
  s.Signal(SIGHUP);
  EXPECT_EQ(s.WaitExit(), 255);
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_EQ(ReadBytes(home.File("CTL/_GSET.DBF")), before);
}

// SIGKILL runs no exit step: what was accepted must already be on the disk.
TEST(ReliabilityE2E, SigkillRightAfterAPathWasAccepted) {
  Home home;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Type("E:\\USERS");
  s.Type("\r");
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  s.Signal(SIGKILL);
  EXPECT_EQ(s.WaitExit(), 128 + SIGKILL);
  std::string expected = "E:\\USERS\\";
  expected.resize(45, ' ');
  EXPECT_EQ(StoredPath(home), expected);
  // And the table opens afterwards: the program starts on it and shows the path.
  PtySession again(Quintaro(home));
  ASSERT_TRUE(again.WaitForText(e2e::kQuintaroKeyWait)) << again.Screen();
  EXPECT_TRUE(again.WaitForText("E:\\USERS\\")) << again.Screen();
}

// Crash signals from outside still give the terminal back (best effort on a
// crash: the terminal modes, not the exit steps).
TEST(ReliabilityE2E, CrashSignalsFromOutsideRestoreTheTerminal) {
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    SCOPED_TRACE(sig);
    Home home;
    PtySession s(Quintaro(home));
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
    s.Pump(50);
    s.Signal(sig);
    EXPECT_EQ(s.WaitExit(), 128 + sig);
    EXPECT_EQ(s.RestoreProblems(), "");
  }
}

// A terminal that stops reading (a stalled ssh link, a paused multiplexer): the
// harness reads nothing while resizes make the program redraw until the
// pseudo-terminal is full. An ending signal, Ctrl-\ and a crash signal still end
// each program within a few seconds with its documented status, and the
// terminal's modes come back (the bytes that would reset the screen cannot reach
// a terminal that does not read; they are attempted, not waited for).
TEST(ReliabilityE2E, ATerminalThatStopsReadingStillLetsTheProgramEnd) {
  struct Way {
    const char* name;
    std::function<void(PtySession&)> send;
    int code;
  };
  const Way ways[] = {
      {"SIGTERM", [](PtySession& s) { s.Signal(SIGTERM); }, 255},
      {"SIGHUP", [](PtySession& s) { s.Signal(SIGHUP); }, 255},
      {"Ctrl-\\", [](PtySession& s) { s.Type(e2e::key::CtrlBreak); }, 255},
      {"SIGSEGV", [](PtySession& s) { s.Signal(SIGSEGV); }, 128 + SIGSEGV},
  };
  for (const bool box : {false, true}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(box ? "quintaro-box, " : "quintaro, ") + way.name);
      Home home;
      WriteBytes(home.File("CTL/_VER.DBF"), VersionTable());
      WriteBytes(home.File("CTL/_GSET.DBF"), SettingsTable("C:\\TBBS\\"));
      SessionOptions o = Quintaro(home);
      if (box) {
        o.program = QUINTARO_BOX_BINARY;
        o.args = {"Continue?", "YES", "NO"};
      }
      PtySession s(o);
      ASSERT_TRUE(s.WaitForText(box ? "Continue?" : e2e::kQuintaroKeyWait)) << s.Screen();
      s.Settle();
      // Each size change redraws the whole screen (about 3 KB): 40 of them are
      // twice what the pseudo-terminal holds once nothing reads it.
      for (int i = 0; i < 40; ++i) {
        s.Resize(i % 2 ? 100 : 90, i % 2 ? 30 : 28);
        ASSERT_TRUE(s.WaitIdle());
      }
      ASSERT_GE(s.UnreadOutput(), 4000u) << "the pseudo-terminal did not fill";
      way.send(s);
      EXPECT_EQ(s.WaitExitUnread(8000), way.code);
      if (s.running()) s.Signal(SIGKILL);
      s.WaitExit();
      const std::string problems = s.RestoreProblems();
      EXPECT_EQ(problems.find("termios"), std::string::npos) << problems;
    }
  }
}

// Every other signal whose default would end the process, sent at the
// configuration screen with the settings table open. Each either ends the
// program through the exit steps (exit code 255, the table closed unchanged),
// is ignored (the program goes on and ends normally), or is a fault (the terminal
// put back, the signal raised again). In every case the terminal comes back.
TEST(ReliabilityE2E, EveryEndingSignalAtTheConfigurationScreen) {
  enum class Outcome { Ends255, Ignored, Crash };
  struct Case {
    const char* name;
    int sig;
    Outcome outcome;
  };
  const Case cases[] = {
      {"SIGQUIT", SIGQUIT, Outcome::Ends255},     {"SIGUSR1", SIGUSR1, Outcome::Ends255},
      {"SIGUSR2", SIGUSR2, Outcome::Ends255},     {"SIGPIPE", SIGPIPE, Outcome::Ignored},
      {"SIGALRM", SIGALRM, Outcome::Ends255},     {"SIGXCPU", SIGXCPU, Outcome::Ends255},
      {"SIGVTALRM", SIGVTALRM, Outcome::Ends255}, {"SIGPROF", SIGPROF, Outcome::Ends255},
      {"SIGSYS", SIGSYS, Outcome::Crash},         {"SIGTRAP", SIGTRAP, Outcome::Crash},
      {"SIGSTKFLT", SIGSTKFLT, Outcome::Ends255}, {"SIGPWR", SIGPWR, Outcome::Ends255},
      {"SIGIO", SIGIO, Outcome::Ends255},         {"SIGRTMIN", SIGRTMIN, Outcome::Ends255},
      {"SIGRTMAX", SIGRTMAX, Outcome::Ends255},
      // Below SIGRTMIN: glibc keeps them for its threads and its sigaction refuses them.
      {"signal 32", 32, Outcome::Ends255},       {"signal 33", 33, Outcome::Ends255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Home home;  // with its tables, so that no creation boxes come first
    WriteBytes(home.File("CTL/_VER.DBF"), VersionTable());
    WriteBytes(home.File("CTL/_GSET.DBF"), SettingsTable("C:\\TBBS\\"));
    PtySession s(Quintaro(home));
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
    const Bytes before = ReadBytes(home.File("CTL/_GSET.DBF"));
    s.Settle();
    s.Signal(c.sig);
    switch (c.outcome) {
      case Outcome::Ends255:
        EXPECT_EQ(s.WaitExit(), 255);
        break;
      case Outcome::Crash:
        EXPECT_EQ(s.WaitExit(), 128 + c.sig);
        break;
      case Outcome::Ignored:
        s.Pump(200);
        ASSERT_TRUE(s.running());
        EXPECT_TRUE(e2e::EndNormally(s)) << s.Screen();
        EXPECT_EQ(s.WaitExit(), 0);
        break;
    }
    EXPECT_EQ(s.RestoreProblems(), "");
    if (c.outcome == Outcome::Ends255) {
      EXPECT_EQ(ReadBytes(home.File("CTL/_GSET.DBF")), before);
    }
  }
}

// ---- input over a slow link ----------------------------------------------------

constexpr int kFieldCol = 29, kFieldRow = 12;

// A paste whose closing marker never comes: after a short quiet time the
// keyboard is the keyboard again. The cursor key moves the cursor (it is not
// typed as "[D"), and Ctrl-\ is Ctrl-Break.
TEST(ReliabilityE2E, AnUnterminatedPasteGivesTheKeyboardBack) {
  Home home;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  const Bytes before = ReadBytes(home.File("CTL/_GSET.DBF"));
  s.Type("\x19");  // Ctrl-Y empties the field
  s.Type("\x1b[200~c:\\abc");
  ASSERT_TRUE(s.WaitUntil([&] { return s.PcText(kFieldCol, kFieldRow, 8) == "C:\\ABC  "; })) << s.Screen();
  s.Pump(600);  // quiet for longer than a paste may be
  s.Type(e2e::key::Left);
  s.Type("x");
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kFieldCol, kFieldRow, 8) == "C:\\ABX  "; })) << s.Row(s.origin_row() + 11);
  s.Type(e2e::key::CtrlBreak);
  EXPECT_EQ(s.WaitExit(), 255) << s.Screen();
  EXPECT_EQ(s.RestoreProblems(), "");
  EXPECT_EQ(ReadBytes(home.File("CTL/_GSET.DBF")), before);
}

// The bytes of a paste and of cursor keys arriving in pieces 50 ms apart, as over
// a slow ssh link: each sequence is put together again, nothing is typed as text.
TEST(ReliabilityE2E, APasteAndACursorKeyInPiecesArriveIntact) {
  Home home;
  PtySession s(Quintaro(home));
  ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
  s.Settle();
  s.Type("\x19");
  const char* pieces[] = {"\x1b[20", "0~d:\\pasted\x1b[20", "1~",  // the paste
                          "\x1bO", "D",                              // Left, SS3 form
                          "\x1b[1", ";2", "D",                       // Shift-Left
                          "x"};
  for (const char* piece : pieces) {
    s.Type(piece);
    s.Pump(50);
  }
  EXPECT_TRUE(s.WaitUntil([&] { return s.PcText(kFieldCol, kFieldRow, 11) == "D:\\PASTXD  "; }))
      << s.Row(s.origin_row() + 11);
  s.Type(e2e::key::Enter);
  ASSERT_TRUE(s.WaitForText(e2e::kExitQuestion)) << s.Screen();
  s.Type("y");
  ASSERT_TRUE(s.WaitForText(e2e::kClosingPrompt));
  s.Type("x");
  EXPECT_EQ(s.WaitExit(), 0);
  EXPECT_EQ(s.RestoreProblems(), "");
  std::string expected = "D:\\PASTXD\\";
  expected.resize(45, ' ');
  EXPECT_EQ(StoredPath(home), expected);
}

}  // namespace
