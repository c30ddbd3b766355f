// Control-table initialisation: what is created, announced and left alone.
#include "app/control_tables.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

// Built with AddressSanitizer (g++ says so with a macro, clang with a feature).
#if defined(__SANITIZE_ADDRESS__)
#define QUINTARO_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUINTARO_LSAN 1
#endif
#endif
#ifdef QUINTARO_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include "rezor/errors/errors.h"
#include "rezor/platform/dos/faults.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/screen/core/video.h"
#include "rezor/toolkit/startup.h"
#include "tests/support/files.h"
#include "tests/support/machine_test.h"

namespace {

#ifdef QUINTARO_LSAN
using KilledRunMemory = __lsan::ScopedDisabler;
#else
struct KilledRunMemory {
  KilledRunMemory() {}  // user-provided, so an unused one draws no warning
};
#endif

class ControlTablesTest : public testing_support::StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    quintaro::ControlTablesReset();
  }
  std::string Bytes(const std::string& relative) const { return testing_support::ReadBytes(HostPath(relative)); }
  bool IsDir(const std::string& relative) const {
    struct stat st{};
    return ::stat(HostPath(relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  void EnsureBoth() {
    quintaro::EnsureControlDirectory();
    quintaro::EnsureControlTables();
  }
  // A new start of the program on the same disk.
  void Restart() {
    PowerOnAgain(false);
    rezor::StartToolkit();
    quintaro::ControlTablesReset();
  }
  std::vector<std::string> CtlEntries() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(HostPath("CTL"), ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // What is wrong with the file as one of the default tables with its one record
  // (empty: nothing); the date bytes 1-3 are the day's.
  std::string NotADefaultTable(const std::string& relative, const std::string& record) const {
    const std::string b = Bytes(relative);
    const std::size_t size = 65 + record.size() + 1;
    if (b.size() != size) return relative + " has " + std::to_string(b.size()) + " bytes";
    if (b[0] != '\x03' || b.substr(4, 4) != std::string("\x01\0\0\0", 4) || b[8] != 65 ||
        b[64] != '\x0D' || b.substr(65, record.size()) != record || b.back() != '\x1A')
      return relative + " is not the default table";
    return "";
  }
  const std::string kVersionRecord = "  1.00";
  const std::string kSettingsRecord = " C:\\TBBS\\" + std::string(37, ' ');
};

TEST_F(ControlTablesTest, FirstRunCreatesTheDirectoryAndBothTables) {
  std::int64_t start = host.micros();
  EnsureBoth();
  EXPECT_TRUE(IsDir("CTL"));
  std::string ver = Bytes("CTL/_VER.DBF");
  ASSERT_EQ(ver.size(), 72u);  // 65-byte header, one 6-byte record, end marker
  EXPECT_EQ(ver.substr(65, 6), "  1.00");
  EXPECT_EQ(ver.back(), '\x1A');
  std::string set = Bytes("CTL/_GSET.DBF");
  ASSERT_EQ(set.size(), 65u + 46 + 1);
  EXPECT_EQ(set.substr(65, 46), " C:\\TBBS\\" + std::string(37, ' '));
  EXPECT_GE(host.micros() - start, 3 * 600000);  // three announcements, 600 ms each
  EXPECT_EQ(host.Text(13, 19, 20), "Creating _GSET.DBF..");
  EXPECT_EQ(host.Char(10, 17), 0xC9);  // the box's double frame
  EXPECT_EQ(static_cast<double>(quintaro::VersionRecord.NUM), 1.0);
}

TEST_F(ControlTablesTest, ExistingTablesAreNotTouched) {
  EnsureBoth();
  std::string ver = Bytes("CTL/_VER.DBF"), set = Bytes("CTL/_GSET.DBF");
  std::string screen_row = host.RowText(19);
  rezor::NormalColor = 0x07;
  for (int r = 17; r <= 21; ++r) rezor::WriteAt(1, r, std::string(80, '.'));
  std::int64_t start = host.micros();
  EnsureBoth();
  EXPECT_EQ(host.micros(), start);  // no pause, so no box
  EXPECT_EQ(host.RowText(19), std::string(80, '.'));
  EXPECT_EQ(Bytes("CTL/_VER.DBF"), ver);
  EXPECT_EQ(Bytes("CTL/_GSET.DBF"), set);
}

TEST_F(ControlTablesTest, OnlyTheMissingSettingsTableIsCreated) {
  EnsureBoth();
  std::string ver = Bytes("CTL/_VER.DBF");
  ASSERT_EQ(std::remove(HostPath("CTL/_GSET.DBF").c_str()), 0);
  std::int64_t start = host.micros();
  EnsureBoth();
  EXPECT_EQ(host.micros() - start, 600000);
  EXPECT_EQ(Bytes("CTL/_VER.DBF"), ver);
  EXPECT_EQ(Bytes("CTL/_GSET.DBF").size(), 112u);
}

TEST_F(ControlTablesTest, AFileNamedCtlStopsTheProgramOnTheHaltScreen) {
  std::ofstream(HostPath("CTL")) << "not a directory";
  int code = RunToEnd([this] { EnsureBoth(); });
  EXPECT_EQ(code, 3);  // path not found, from the table creation
  EXPECT_EQ(host.RowText(2).substr(0, 15), "Program halted.");
}

TEST_F(ControlTablesTest, FileAndDirectoryTests) {
  EnsureBoth();
  EXPECT_TRUE(quintaro::FileExists("ctl\\_ver.dbf"));
  EXPECT_FALSE(quintaro::FileExists("CTL"));  // a directory is not a file
  EXPECT_FALSE(quintaro::FileExists("CTL\\NONE.DBF"));
  EXPECT_TRUE(quintaro::DirExists("CTL\\"));
  EXPECT_TRUE(quintaro::DirExists("CTL\\_VER.DBF\\"));  // a file counts too
  EXPECT_FALSE(quintaro::DirExists("NOPE\\"));
}

TEST_F(ControlTablesTest, AddFieldCutsNamesToTenCharacters) {
  quintaro::AddField("ABCDEFGHIJKLMN", 'C', 12, 0);
  quintaro::AddField("NUM", 'N', 5, 2);
  EXPECT_EQ(quintaro::FieldCount, 2);
  EXPECT_EQ(quintaro::FieldList[1].name.str(), "ABCDEFGHIJ");
  EXPECT_EQ(quintaro::FieldList[2].type, 'N');
  EXPECT_EQ(quintaro::FieldList[2].decimals, 2);
}

// A run ended at any DOS call of a first run (a kill, a power cut) leaves no table
// under its final name that is not whole, and the next run makes both tables.
TEST_F(ControlTablesTest, ARunKilledAtAnyCallOfTheCreationIsRepairedByTheNextRun) {
  using rezor::pc::faults::DosCall;
  struct Case {
    DosCall call;
    const char* what;
    int calls;  // calls of that kind in a first run; -1: not counted here
  } cases[] = {
      // Per table: the header, its stamp and end marker when CreateDbf closes it,
      // the record, its stamp and end marker when the table is closed.
      {DosCall::Write, "write", 12},
      {DosCall::Rename, "rename", 2},
      {DosCall::Commit, "commit", 2},
      {DosCall::Create, "create", 2},
      {DosCall::Delete, "delete", 2},
      {DosCall::LockDir, "lock", 2},
      {DosCall::Open, "open", -1},
      {DosCall::Close, "close", -1},
      {DosCall::Seek, "seek", -1},
  };
  for (const Case& c : cases) {
    int kills = 0;
    for (int n = 0; n < 100; ++n) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(n + 1));
      std::filesystem::remove_all(HostPath("CTL"));
      Restart();
      rezor::pc::faults::ArmKill(c.call, n);
      bool killed = false;
      try {
        // What a killed run took from the heap goes with its process: not a leak.
        KilledRunMemory ignored;
        EnsureBoth();
      } catch (const rezor::pc::faults::Killed&) {
        killed = true;
      }
      rezor::pc::faults::DisarmAll();
      rezor::pc::DosCloseAll();  // the kernel closes the files of a killed process
      if (!killed) break;
      ++kills;
      for (const auto& [name, record] : {std::pair{std::string("CTL/_VER.DBF"), kVersionRecord},
                                         std::pair{std::string("CTL/_GSET.DBF"), kSettingsRecord}}) {
        if (std::filesystem::exists(HostPath(name))) {
          EXPECT_EQ(NotADefaultTable(name, record), "");
        }
      }
      Restart();
      EXPECT_EQ(RunToEnd([this] { EnsureBoth(); }), -1) << host.RowText(3) << host.RowText(4);
      EXPECT_EQ(NotADefaultTable("CTL/_VER.DBF", kVersionRecord), "");
      EXPECT_EQ(NotADefaultTable("CTL/_GSET.DBF", kSettingsRecord), "");
      EXPECT_EQ(CtlEntries(), (std::vector<std::string>{"_GSET.DBF", "_VER.DBF"}));
    }
    if (c.calls >= 0) {
      EXPECT_EQ(kills, c.calls) << c.what;
    }
    EXPECT_GT(kills, 0) << c.what;
  }
}

// A failure while a table is built: the halt names the table as the operator knows
// it, and neither it nor its temporary file is left behind.
TEST_F(ControlTablesTest, AFailureDuringCreationNamesTheFinalTableAndLeavesNothing) {
  using rezor::pc::faults::DosCall;
  struct Case {
    const char* what;
    std::function<void()> arm;
    int code;
    std::string where;
    std::vector<std::string> left;
  } cases[] = {
      {"the version header cut short", [] { rezor::pc::faults::ArmShortWrite(10); }, 101,
       "Error writing CTL\\_VER.DBF. [CreateDbf]", {}},
      {"the version record cut short", [] { rezor::pc::faults::ArmShortWrite(3, 3); }, 101,
       "File:  C:\\CTL\\_VER.DBF [Replace/Append/PutDbfRecord]", {}},
      {"the settings end marker at the close",
       [] { rezor::pc::faults::Arm(DosCall::Write, rezor::pc::kDosWriteFault, 11); }, 29,
       "File:  C:\\CTL\\_GSET.DBF [CloseDbf(C:\\CTL\\_GSET.DBF)]", {"_VER.DBF"}},
      {"the commit", [] { rezor::pc::faults::Arm(DosCall::Commit, rezor::pc::kDosWriteFault); }, 29,
       "Error writing CTL\\_VER.DBF. [CreateDbf]", {}},
      {"the rename", [] { rezor::pc::faults::Arm(DosCall::Rename, rezor::pc::kDosAccessDenied, 1); }, 5,
       "Error writing CTL\\_GSET.DBF. [CreateDbf]", {"_VER.DBF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(HostPath("CTL"));
    Restart();
    c.arm();
    EXPECT_EQ(RunToEnd([this] { EnsureBoth(); }), c.code);
    rezor::pc::faults::DisarmAll();
    EXPECT_EQ(host.RowText(2).substr(0, 15), "Program halted.");
    EXPECT_EQ(host.RowText(4).substr(0, c.where.size()), c.where);
    EXPECT_EQ(CtlEntries(), c.left);
  }
}

// A temporary file an earlier run left, in any state, is replaced.
TEST_F(ControlTablesTest, ALeftoverTemporaryFileIsReplaced) {
  std::filesystem::create_directories(HostPath("CTL"));
  std::ofstream(HostPath("CTL/_VER.TMP")) << std::string(700, 'x');
  std::ofstream(HostPath("CTL/_GSET.TMP"));
  ::chmod(HostPath("CTL/_GSET.TMP").c_str(), 0444);
  EnsureBoth();
  EXPECT_EQ(NotADefaultTable("CTL/_VER.DBF", kVersionRecord), "");
  EXPECT_EQ(NotADefaultTable("CTL/_GSET.DBF", kSettingsRecord), "");
  EXPECT_EQ(CtlEntries(), (std::vector<std::string>{"_GSET.DBF", "_VER.DBF"}));
}

// Another run holding the lock on CTL (a first run started at the same moment)
// is waited for; one that keeps it past the wait ends this run with 33 naming the
// table, and nothing is made or removed meanwhile.
TEST_F(ControlTablesTest, ALockHeldByAnotherRunPastTheWaitHalts) {
  std::filesystem::create_directories(HostPath("CTL"));
  std::ofstream(HostPath("CTL/_VER.TMP")) << "another run's table in the making";
  const int other = ::open(HostPath("CTL").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  const std::int64_t start = host.micros();
  EXPECT_EQ(RunToEnd([this] { EnsureBoth(); }), 33);
  EXPECT_GE(host.micros() - start, std::int64_t{quintaro::kTableLockWaitMs} * 1000);
  ::close(other);
  EXPECT_EQ(host.RowText(3).substr(0, 35), "Error #  33 (File lock violation)  ");
  const std::string where = "CTL\\_VER.DBF is being made by another run [EnsureControlTables]";
  EXPECT_EQ(host.RowText(4).substr(0, where.size()), where);
  EXPECT_EQ(CtlEntries(), std::vector<std::string>{"_VER.TMP"});
  EXPECT_EQ(Bytes("CTL/_VER.TMP"), "another run's table in the making");
}

// A leftover under a temporary name that cannot be deleted gives way to the next
// name; when none can be had the run halts naming the first.
TEST_F(ControlTablesTest, ATemporaryNameThatCannotBeFreedGivesWayToTheNext) {
  struct Case {
    int failing_deletes;  // the first deletes of the run, each refused with 5
    int code;             // -1: both tables made
  } cases[] = {{1, -1}, {2, -1}, {3, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing_deletes);
    std::filesystem::remove_all(HostPath("CTL"));
    Restart();
    rezor::pc::faults::Arm(rezor::pc::faults::DosCall::Delete, rezor::pc::kDosAccessDenied, 0, c.failing_deletes);
    EXPECT_EQ(RunToEnd([this] { EnsureBoth(); }), c.code);
    rezor::pc::faults::DisarmAll();
    if (c.code < 0) {
      EXPECT_EQ(NotADefaultTable("CTL/_VER.DBF", kVersionRecord), "");
      EXPECT_EQ(NotADefaultTable("CTL/_GSET.DBF", kSettingsRecord), "");
      EXPECT_EQ(CtlEntries(), (std::vector<std::string>{"_GSET.DBF", "_VER.DBF"}));
    } else {
      const std::string where = "Cannot remove CTL\\_VER.TMP [EnsureControlTables]";
      EXPECT_EQ(host.RowText(4).substr(0, where.size()), where);
      EXPECT_EQ(CtlEntries(), std::vector<std::string>{});
    }
  }
}

// Only DOS's "no such file" makes a table missing; any other failure of the
// search halts with its error and leaves the tables as they are.
TEST_F(ControlTablesTest, OnlyANotFoundSearchMakesATableMissing) {
  struct Case {
    std::uint16_t error;
    bool tables_before;
    int code;  // -1: the run goes on
  } cases[] = {
      {rezor::pc::kDosFileNotFound, false, -1},
      {rezor::pc::kDosPathNotFound, false, -1},
      {rezor::pc::kDosNoMoreFiles, false, -1},
      {rezor::pc::kDosAccessDenied, true, 5},
      {rezor::pc::kDosGeneralFailure, true, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::filesystem::remove_all(HostPath("CTL"));
    if (c.tables_before) {
      Restart();
      EnsureBoth();
    }
    const std::string ver = Bytes("CTL/_VER.DBF"), set = Bytes("CTL/_GSET.DBF");
    Restart();
    rezor::pc::faults::Arm(rezor::pc::faults::DosCall::FindFirst, c.error);
    EXPECT_EQ(RunToEnd([this] { EnsureBoth(); }), c.code);
    if (c.code >= 0) {
      EXPECT_EQ(host.RowText(4).substr(0, 26), "CTL\\_VER.DBF [FileExists] ");
      EXPECT_EQ(Bytes("CTL/_VER.DBF"), ver);
      EXPECT_EQ(Bytes("CTL/_GSET.DBF"), set);
    } else {
      EXPECT_EQ(NotADefaultTable("CTL/_VER.DBF", kVersionRecord), "");
      EXPECT_EQ(NotADefaultTable("CTL/_GSET.DBF", kSettingsRecord), "");
    }
  }
}

}  // namespace
