// The control tables end to end: a first run that cannot finish (killed at any
// write, stopped by a file-size limit) leaves nothing that blocks the next start,
// and tables in a directory that may be searched but not listed are found and
// left exactly as they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/quintaro_e2e_support.h"
#include "tests/e2e/quintaro_screens.h"
#include "tests/support/files.h"

namespace {

using e2e::PtySession;
using e2e::SessionOptions;

// A home of its own per test; the program as a test starts it.
struct Home : e2e::QuintaroHome {
  Home() : QuintaroHome("quintaro-first-run") {}
};
using e2e::Quintaro;

// The header date is the day's; the tables are compared without it.
std::string Undated(std::string table) {
  if (table.size() >= 4) table.replace(1, 3, "???");
  return table;
}
const e2e::DbfDate kAnyDate{2000, 1, 1};
const std::string kDefaultVersion = Undated(e2e::VersionTable(kAnyDate));
const std::string kDefaultSettings = Undated(e2e::SettingsTable(kAnyDate));

// ---- a directory that may be searched but not listed ----------------------------

// As a user without rights (nobody when the tests run as root): CTL of mode 0111,
// 0311 or 0333 holds valid tables. No table is made again, the stored path and
// version are shown, and after the run both files are as they were, to the byte
// and the modification time.
TEST(FirstRunE2E, TablesInACtlThatCannotBeListedAreKeptAsTheyAre) {
  for (const mode_t mode : {0111, 0311, 0333}) {
    SCOPED_TRACE(mode);
    Home home;
    ::mkdir(home.Path("CTL").c_str(), 0755);
    e2e::WriteBytes(home.Ver(), e2e::VersionTable(e2e::kOldDate, {" 2.50"}));
    e2e::WriteBytes(home.Gset(), e2e::SettingsTable(e2e::kOldDate, "D:\\BBS\\LOGS\\"));
    SessionOptions o = e2e::WithoutRights(Quintaro(home));
    if (o.program.empty()) GTEST_SKIP() << "running as root without setpriv: cannot drop the rights";
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      for (const std::string& p : {home.dir(), home.Path("CTL"), home.Ver(), home.Gset()})
        ASSERT_EQ(::lchown(p.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << p;
    }
    ASSERT_EQ(::chmod(home.Path("CTL").c_str(), mode), 0);
    const e2e::FileSnapshot ver = e2e::Snapshot(home.Ver()), gset = e2e::Snapshot(home.Gset());

    PtySession s(o);
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait)) << s.Screen();
    EXPECT_TRUE(s.WaitForText("D:\\BBS\\LOGS\\")) << s.Screen();
    EXPECT_TRUE(s.Contains("QUINTARO VER:  2.50")) << s.Screen();
    EXPECT_EQ(s.output().find("Creating"), std::string::npos) << "a table was made again";
    s.Type(e2e::key::CtrlBreak);
    EXPECT_EQ(s.WaitExit(), 255);
    EXPECT_EQ(s.RestoreProblems(), "");
    EXPECT_EQ(e2e::Snapshot(home.Ver()), ver);
    EXPECT_EQ(e2e::Snapshot(home.Gset()), gset);
  }
}

// ---- a file-size limit -------------------------------------------------------------

// RLIMIT_FSIZE cuts a write of the first run short: error 101 on the halt screen,
// naming the table as the operator knows it, exit code 101, the terminal back;
// the table that was being made is not left behind (one made before it is whole),
// and the next start without the limit makes what is missing.
TEST(FirstRunE2E, AFileSizeLimitEndsWith101AndTheNextStartWorks) {
  struct Case {
    int limit;
    const char* where;
    std::vector<std::string> left;
  } cases[] = {
      {50, "Error writing CTL\\_VER.DBF. [CreateDbf]", {}},  // inside the header
      {66, "File:  C:\\CTL\\_VER.DBF [Replace/Append/PutDbfRecord]", {}},  // the record
      {100, "File:  C:\\CTL\\_GSET.DBF [Replace/Append/PutDbfRecord]", {"_VER.DBF"}},
      {111, "File:  C:\\CTL\\_GSET.DBF [CloseDbf(C:\\CTL\\_GSET.DBF)]", {"_VER.DBF"}},  // end marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    Home home;
    SessionOptions o = Quintaro(home);
    o.program = "/usr/bin/prlimit";
    o.args = {"--fsize=" + std::to_string(c.limit), QUINTARO_BINARY};
    PtySession s(o);
    EXPECT_EQ(s.WaitExit(10000), 101) << s.Screen();
    s.Settle();
    EXPECT_EQ(s.RestoreProblems(), "");
    EXPECT_TRUE(s.Contains("Error # 101 (Disk write error (probable cause: Disk Full).)")) << s.Screen();
    EXPECT_TRUE(s.Contains(c.where)) << s.Screen();
    EXPECT_EQ(home.CtlEntries(), c.left);
    if (!c.left.empty()) {
      EXPECT_EQ(Undated(e2e::ReadBytes(home.Ver())), kDefaultVersion);
    }

    PtySession again(Quintaro(home));
    ASSERT_TRUE(again.WaitForText(e2e::kQuintaroKeyWait)) << again.Screen();
    EXPECT_TRUE(e2e::EndNormally(again)) << again.Screen();
    EXPECT_EQ(again.WaitExit(), 0);
    EXPECT_EQ(Undated(e2e::ReadBytes(home.Ver())), kDefaultVersion);
    EXPECT_EQ(Undated(e2e::ReadBytes(home.Gset())), kDefaultSettings);
  }
}

// ---- first runs at once ----------------------------------------------------------

// Whether process pid has the file `path` open for reading only (a child not yet
// past its exec still holds the test's own read-write descriptor).
bool HasOpenForReading(pid_t pid, const std::string& path) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(proc + "/fd", ec)) {
    std::error_code link_ec;
    if (std::filesystem::read_symlink(e.path(), link_ec) != path) continue;
    std::ifstream info(proc + "/fdinfo/" + e.path().filename().string());
    std::string key;
    while (info >> key) {
      if (key != "flags:") continue;
      unsigned flags = 0;
      info >> std::oct >> flags;
      if ((flags & O_ACCMODE) == O_RDONLY) return true;
    }
  }
  return false;
}

class FirstRunsAtOnce : public ::testing::TestWithParam<int> {};

// Three first runs in one empty directory, released at the same moment: each
// starts as a shell reading a FIFO and becomes the program when the test closes
// the FIFO's one write end, once all three hold it open. Every run reaches the
// configuration screen with the version shown; afterwards each table is there
// once, whole, with its one record, and CTL holds nothing else. Without the lock
// nearly every trial had a run halt (a table taken away or truncated while it
// was read or built) or left a table of two records; a race still, so several
// trials, each its own test to run side by side.
TEST_P(FirstRunsAtOnce, EndWithOneWholeTableOfEachKind) {
  Home home;
  testing_support::TempDir gate_dir("quintaro-gate");
  const std::string gate = gate_dir.Path("gate");
  ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
  // Open for reading and writing, a FIFO never blocks: the runs' reads wait on it.
  const int writer = ::open(gate.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::vector<std::unique_ptr<PtySession>> runs;
  for (int i = 0; i < 3; ++i) {
    SessionOptions o = Quintaro(home);
    o.program = "/bin/sh";
    o.args = {"-c", "read x < \"$0\"; exec \"$1\"", gate, QUINTARO_BINARY};
    runs.push_back(std::make_unique<PtySession>(o));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (const auto& run : runs) {
    while (!HasOpenForReading(run->pid(), gate) && std::chrono::steady_clock::now() < deadline)
      ::usleep(1000);
    ASSERT_TRUE(HasOpenForReading(run->pid(), gate)) << "a run never reached the gate";
  }
  ::close(writer);  // every read ends at once
  for (const auto& run : runs) {
    EXPECT_TRUE(run->WaitForText(e2e::kQuintaroKeyWait, 20000)) << run->Screen();
    EXPECT_TRUE(run->Contains("QUINTARO VER:  1.00")) << run->Screen();
  }
  for (const auto& run : runs) {
    run->Type(e2e::key::CtrlBreak);
    EXPECT_EQ(run->WaitExit(), 255) << run->Screen();
  }
  EXPECT_EQ(home.CtlEntries(), (std::vector<std::string>{"_GSET.DBF", "_VER.DBF"}));
  EXPECT_EQ(Undated(e2e::ReadBytes(home.Ver())), kDefaultVersion);
  EXPECT_EQ(Undated(e2e::ReadBytes(home.Gset())), kDefaultSettings);
}

INSTANTIATE_TEST_SUITE_P(Trials, FirstRunsAtOnce, ::testing::Range(0, 8));

// ---- the start directory swapped for a link ------------------------------------------

// Whoever may write to the parent of the program's directory renames it and puts
// a link to a directory of their choice under its name, over and over, while the
// program starts in it (released from a FIFO, as above, so the swapping has
// begun before the program's first step). The program works in the directory it
// was started in, whatever its name is meanwhile: it shows the path stored
// there, and nothing is made in the other directory. Taken by its path, it went
// where the link pointed, or found no directory, in about half the trials.
TEST(FirstRunE2E, TheStartDirectorySwappedForALinkIsNotFollowed) {
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    testing_support::TempDir parent("quintaro-swap");
    const std::string dir = parent.Path("board"), moved = parent.Path("board.old"),
                      elsewhere = parent.Path("elsewhere"), gate = parent.Path("gate");
    std::filesystem::create_directory(dir);
    std::filesystem::create_directory(elsewhere);
    std::filesystem::create_directory(dir + "/CTL");
    e2e::WriteBytes(dir + "/CTL/_VER.DBF", e2e::VersionTable(e2e::kOldDate));
    e2e::WriteBytes(dir + "/CTL/_GSET.DBF", e2e::SettingsTable(e2e::kOldDate, "D:\\ORIGINAL\\"));
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const int writer = ::open(gate.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    SessionOptions o;
    o.program = "/bin/sh";
    o.args = {"-c", "read x < \"$0\"; exec \"$1\"", gate, QUINTARO_BINARY};
    o.home = dir;
    PtySession s(o);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!HasOpenForReading(s.pid(), gate) && std::chrono::steady_clock::now() < deadline)
      ::usleep(1000);
    ASSERT_TRUE(HasOpenForReading(s.pid(), gate));
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      std::error_code ec;  // a thread must not throw; each step is undone by the next
      while (!stop) {
        std::filesystem::rename(dir, moved, ec);
        std::filesystem::create_directory_symlink(elsewhere, dir, ec);
        std::filesystem::remove(dir, ec);
        std::filesystem::rename(moved, dir, ec);
      }
    });
    ::close(writer);
    const bool shown = s.WaitForText("D:\\ORIGINAL\\", 10000);
    stop = true;
    swapper.join();
    EXPECT_TRUE(shown) << s.Screen();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "the program wrote where the link pointed";
    s.Type(e2e::key::CtrlBreak);
    EXPECT_EQ(s.WaitExit(), 255) << s.Screen();
  }
}

// ---- leftovers under the temporary names -----------------------------------------------

// What an earlier run (or anyone) left under a table's temporary name blocks no
// start: a link is removed as a link (the file it points to stays), a directory
// that cannot be removed leaves its name to the next temporary name.
TEST(FirstRunE2E, LeftoversUnderTheTemporaryNamesBlockNoStart) {
  struct Case {
    const char* what;
    std::function<void(const Home&)> leave;
    std::vector<std::string> left;  // in CTL afterwards, besides the tables
  } cases[] = {
      {"a link to a file of the home",
       [](const Home& h) { std::filesystem::create_symlink("../USERS.DAT", h.Path("CTL/_VER.TMP")); },
       {}},
      {"a link to a directory",
       [](const Home& h) { std::filesystem::create_symlink("..", h.Path("CTL/_GSET.TMP")); },
       {}},
      {"a directory",
       [](const Home& h) {
         std::filesystem::create_directory(h.Path("CTL/_VER.TMP"));
         e2e::WriteBytes(h.Path("CTL/_VER.TMP/INSIDE"), "x");
       },
       {"_VER.TMP"}},
      {"directories under two names",
       [](const Home& h) {
         std::filesystem::create_directory(h.Path("CTL/_GSET.TMP"));
         std::filesystem::create_directory(h.Path("CTL/_GSET.TM1"));
       },
       {"_GSET.TM1", "_GSET.TMP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Home home;
    home.MakeCtl();
    e2e::WriteBytes(home.Path("USERS.DAT"), "the board's users");
    c.leave(home);
    PtySession s(Quintaro(home));
    ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait, 10000)) << s.Screen();
    EXPECT_TRUE(s.Contains("QUINTARO VER:  1.00")) << s.Screen();
    s.Type(e2e::key::CtrlBreak);
    EXPECT_EQ(s.WaitExit(), 255);
    EXPECT_EQ(e2e::ReadBytes(home.Path("USERS.DAT")), "the board's users");
    EXPECT_EQ(Undated(e2e::ReadBytes(home.Ver())), kDefaultVersion);
    EXPECT_EQ(Undated(e2e::ReadBytes(home.Gset())), kDefaultSettings);
    std::vector<std::string> expected = c.left;
    expected.insert(expected.end(), {"_GSET.DBF", "_VER.DBF"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(home.CtlEntries(), expected);
  }
}

// ---- a kill at each write of the first run -------------------------------------------

bool StraceWorks() {
  return std::system("/usr/bin/strace -qq -o /dev/null /bin/true >/dev/null 2>&1") == 0;
}

struct KillPoint {
  const char* syscall;
  int n;  // the n-th such call of the run gets SIGKILL on entry
  bool killed;  // false: the run has fewer such calls and reaches the configuration
};

void PrintTo(const KillPoint& k, std::ostream* os) { *os << k.syscall << " " << k.n; }

class KillDuringFirstRun : public ::testing::TestWithParam<KillPoint> {};

// SIGKILL (from strace, on entry to the call) at one write, rename or commit of a
// first run; then a normal start reaches the configuration screen with the
// default tables and no temporary file left. A table under its final name is
// whole at every point.
TEST_P(KillDuringFirstRun, ThenAGoodStart) {
  const KillPoint k = GetParam();
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here (see scripts/deps.sh)";
  Home home;
  SessionOptions o = Quintaro(home);
  o.program = "/usr/bin/strace";
  o.args = {"-qq", "-o", "/dev/null", "-e", std::string("trace=") + k.syscall,
            "-e", std::string("inject=") + k.syscall + ":signal=KILL:when=" + std::to_string(k.n),
            QUINTARO_BINARY};
  // LeakSanitizer cannot look at a traced process; a killed one leaks nothing.
  o.env["ASAN_OPTIONS"] = "detect_leaks=0";
  {
    PtySession s(o);
    if (k.killed) {
      EXPECT_EQ(s.WaitExit(10000), 128 + SIGKILL) << s.Screen();
      for (const std::string& table : {home.Ver(), home.Gset()}) {
        if (!std::filesystem::exists(table)) continue;
        const std::string expected = table == home.Ver() ? kDefaultVersion : kDefaultSettings;
        EXPECT_EQ(Undated(e2e::ReadBytes(table)), expected) << table << " is there but not whole";
      }
    } else {
      ASSERT_TRUE(s.WaitForText(e2e::kQuintaroKeyWait, 10000)) << s.Screen();
      s.Type(e2e::key::CtrlBreak);
      EXPECT_EQ(s.WaitExit(), 255);
    }
  }
  PtySession again(Quintaro(home));
  ASSERT_TRUE(again.WaitForText(e2e::kQuintaroKeyWait, 10000)) << again.Screen();
  EXPECT_TRUE(again.WaitForText("QUINTARO VER:  1.00")) << again.Screen();
  again.Type(e2e::key::CtrlBreak);
  EXPECT_EQ(again.WaitExit(), 255);
  EXPECT_EQ(again.RestoreProblems(), "");
  EXPECT_EQ(Undated(e2e::ReadBytes(home.Ver())), kDefaultVersion);
  EXPECT_EQ(Undated(e2e::ReadBytes(home.Gset())), kDefaultSettings);
  EXPECT_EQ(home.CtlEntries(), (std::vector<std::string>{"_GSET.DBF", "_VER.DBF"}));
}

// Each table: its header, the header stamp and end marker as it is closed after
// creation, its record, stamp and end marker as it is closed again: 12 writes.
// Then one rename and one commit per table.
std::vector<KillPoint> KillPoints() {
  std::vector<KillPoint> points;
  for (int n = 1; n <= 13; ++n) points.push_back({"pwrite64", n, n <= 12});
  for (int n = 1; n <= 3; ++n) points.push_back({"renameat2", n, n <= 2});
  for (int n = 1; n <= 3; ++n) points.push_back({"fsync", n, n <= 2});
  return points;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, KillDuringFirstRun, ::testing::ValuesIn(KillPoints()),
                         [](const ::testing::TestParamInfo<KillPoint>& info) {
                           return std::string(info.param.syscall) + "_" + std::to_string(info.param.n);
                         });

}  // namespace
