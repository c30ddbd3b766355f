// USE and the work-area table: opening, aliases, own buffers, the refusals with
// their texts, closing, and the exit step.
#include "rezor/tables/work_areas.h"

#include <gtest/gtest.h>

#include <cstring>

#include "rezor/errors/errors.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/faults.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/platform/pc/real48.h"
#include "rezor/tables/records.h"
#include "tests/tables/tables_fixture.h"

namespace tables_test {
namespace {

using rezor::pc::faults::DosCall;

// The program's two record buffers.
struct VersionRecord {
  std::uint8_t deleted;
  rezor::pc::Real48 num;
};
static_assert(sizeof(VersionRecord) == 7);
struct SettingsRecord {
  std::uint8_t deleted;
  rezor::pc::PString<45> ulogpath;
};
static_assert(sizeof(SettingsRecord) == 47);

class WorkAreas : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    ASSERT_EQ(rezor::pc::DosMakeDir("CTL"), 0);
    Create("CTL\\_VER.DBF", {{"NUM", 'N', 5, 2}});
    Create("CTL\\_GSET.DBF", {{"ULOGPATH", 'C', 45, 0}});
    ASSERT_EQ(rezor::ErrorNumber, 0);
  }
  rezor::WorkArea& Area(int n) { return *rezor::WorkAreas[static_cast<std::size_t>(n)]; }
  bool Empty(int n) const { return rezor::WorkAreas[static_cast<std::size_t>(n)] == nullptr; }
  void ExpectError(std::uint16_t number, const std::string& where) {
    EXPECT_EQ(rezor::ErrorNumber, number);
    EXPECT_EQ(rezor::ErrorWhere, where);
  }
  // Opens the version table in area n and appends one record holding value.
  void AppendVersion(int n, const std::string& name, double value) {
    rezor::CurrentArea = static_cast<std::int8_t>(n);
    static VersionRecord records[40];
    VersionRecord& r = records[n];
    rezor::USE(name, &r, sizeof r);
    ASSERT_EQ(rezor::ErrorNumber, 0);
    r.num = rezor::pc::Real48(value);
    rezor::Append();
    ASSERT_EQ(rezor::ErrorNumber, 0);
  }
};

TEST_F(WorkAreas, UseOpensTheSettingsTableInArea1) {
  SettingsRecord rec;
  std::memset(static_cast<void*>(&rec), 0xEE, sizeof rec);
  rezor::USE("CTL\\_GSET.DBF", &rec, 47);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  ASSERT_FALSE(Empty(1));
  EXPECT_EQ(Area(1).alias.str(), "_GSET");
  EXPECT_EQ(Area(1).table.name.str(), "C:\\CTL\\_GSET.DBF");
  EXPECT_EQ(Area(1).record_buffer, reinterpret_cast<std::uint8_t*>(&rec));
  EXPECT_EQ(Area(1).buffer_size, 47);
  EXPECT_FALSE(Area(1).buffer_owned);
  // An empty table: the buffer blanked, at start and at end.
  EXPECT_EQ(rec.deleted, 0);
  EXPECT_EQ(rec.ulogpath.str(), std::string(45, ' '));
  EXPECT_TRUE(Area(1).table.at_start);
  EXPECT_TRUE(Area(1).table.at_end);
  EXPECT_EQ(rezor::RecNo(), 0);
  rezor::USE("", nullptr, 0);
  EXPECT_TRUE(Empty(1));
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
  EXPECT_EQ(rezor::pc::HeapInUse(), heap_at_start_);
}

TEST_F(WorkAreas, ABufferOfTheWrongSizeIsRefused) {
  KeepGoingOnError();
  SettingsRecord rec;
  rezor::USE("CTL\\_GSET.DBF", &rec, 46);
  ExpectError(216, "Database record/buffer size mismatch: C:\\CTL\\_GSET.DBF [USE]\n\r"
                   "Record Size=47, Buffer Size=46");
  // No area is left holding a table it has no buffer for.
  EXPECT_TRUE(Empty(1));
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
  EXPECT_EQ(rezor::pc::HeapInUse(), heap_at_start_);
}

TEST_F(WorkAreas, TheSizeMismatchHaltsWith216) {
  SettingsRecord rec;
  EXPECT_EQ(RunToEnd([&] { rezor::USE("CTL\\_GSET.DBF", &rec, 46); }), 216);
  EXPECT_NE(host.RowText(4).find("Database record/buffer size mismatch: C:\\CTL\\_GSET.DBF [USE]"),
            std::string::npos);
  EXPECT_EQ(host.RowText(5).find("Record Size=47, Buffer Size=46 "), 0u);
}

TEST_F(WorkAreas, AnEmptyNameOnAnEmptyAreaDoesNothing) {
  rezor::ErrorNumber = 77;
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(rezor::ErrorNumber, 0);
  EXPECT_TRUE(Empty(1));
}

TEST_F(WorkAreas, NamesAreNormalised) {
  VersionRecord rec;
  rezor::USE("   ctl\\_ver.dbf   ", &rec, 7);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(Area(1).table.name.str(), "C:\\CTL\\_VER.DBF");
  EXPECT_EQ(Area(1).alias.str(), "_VER");

  struct Case {
    const char* arg;
    const char* alias;
  };
  const Case kCases[] = {
      {"ctl\\_ver alias versiontable1", "VERSIONTAB"},  // 13 letters, 10 kept
      {"ctl\\_ver   ALIAS   v2   and more words", "V2"},
      {"CTL\\..\\CTL\\.\\_VER", "_VER"},
      {"ctl\\_ver exclusive", "_VER"},  // other clauses are ignored
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arg);
    rezor::USE(c.arg, &rec, 7);
    ASSERT_EQ(rezor::ErrorNumber, 0);
    EXPECT_EQ(Area(1).table.name.str(), "C:\\CTL\\_VER.DBF");
    EXPECT_EQ(Area(1).alias.str(), c.alias);
  }
  rezor::USE("", nullptr, 0);
}

TEST_F(WorkAreas, AnAreaWithoutABufferGetsItsOwn) {
  rezor::USE("CTL\\_GSET", nullptr, 0);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_TRUE(Area(1).buffer_owned);
  EXPECT_EQ(Area(1).buffer_size, 47);
  ASSERT_NE(Area(1).record_buffer, nullptr);
  EXPECT_EQ(Area(1).record_buffer[1], 45);  // blanked like any other buffer
  rezor::Append();
  EXPECT_EQ(rezor::RecCount(), 1);
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(rezor::pc::HeapInUse(), heap_at_start_);
}

TEST_F(WorkAreas, OpeningATableWithRecordsLoadsRecord1) {
  AppendVersion(1, "CTL\\_VER", 1.0);
  AppendVersion(1, "CTL\\_VER", 2.5);  // reopened: the first record is loaded, then 2.5 appended
  VersionRecord rec;
  rezor::USE("CTL\\_VER", &rec, 7);
  EXPECT_EQ(rezor::RecCount(), 2);
  EXPECT_EQ(rezor::RecNo(), 1);
  EXPECT_EQ(static_cast<double>(rec.num), 1.0);
  EXPECT_FALSE(Area(1).table.at_start);
  EXPECT_FALSE(Area(1).table.at_end);
  rezor::USE("", nullptr, 0);
}

TEST_F(WorkAreas, RefusalsAndTheirTexts) {
  KeepGoingOnError();
  VersionRecord rec;
  struct Case {
    const char* arg;
    void* buffer;
    std::uint16_t size;
    std::uint16_t number;
    const char* where;
  };
  const Case kCases[] = {
      {"x linked   list", &rec, 7, 1101, "[USE(X LINKED LIST ,<@Buffer>,<size>)]"},
      {" Virtual File y", &rec, 7, 1101, "[USE(VIRTUAL FILE Y ,<@Buffer>,<size>)]"},
      {"ctl\\_ver.dbf", nullptr, 7, 220,
       "Buffer is NIL or size is zero, attempting to open CTL\\_VER.DBF  [USE]"},
      {"ctl\\_ver.dbf", &rec, 0, 220,
       "Buffer is NIL or size is zero, attempting to open CTL\\_VER.DBF  [USE]"},
      {"none", &rec, 7, 2, "Failure to open C:\\NONE.DBF [OpenDbf]"},
      {"nodir\\t", &rec, 7, 3, "Failure to open C:\\NODIR\\T.DBF [OpenDbf]"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arg);
    rezor::USE(c.arg, c.buffer, c.size);
    ExpectError(c.number, c.where);
    EXPECT_TRUE(Empty(1));
  }
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

TEST_F(WorkAreas, ATableIsOpenInOneAreaOnly) {
  KeepGoingOnError();
  VersionRecord a, b;
  rezor::USE("CTL\\_VER.DBF", &a, 7);
  rezor::CurrentArea = 2;
  rezor::USE("ctl\\_ver", &b, 7);
  ExpectError(214, "File: C:\\CTL\\_VER.DBF is already in use. [USE]");
  EXPECT_TRUE(Empty(2));
  rezor::CurrentArea = 34;
  rezor::USE("ctl\\_ver", &b, 7);
  ExpectError(214, "File: C:\\CTL\\_VER.DBF is already in use. [USE]");
  // A table in area 34 or 35 is not searched for.
  SettingsRecord s;
  rezor::USE("ctl\\_gset", &s, 47);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  rezor::CurrentArea = 2;
  rezor::USE("ctl\\_gset", &s, 47);
  EXPECT_EQ(rezor::ErrorNumber, 0);
  // Reopening in the same area is no clash: the area is closed first.
  rezor::CurrentArea = 1;
  rezor::USE("ctl\\_ver", &a, 7);
  EXPECT_EQ(rezor::ErrorNumber, 0);
  EXPECT_FALSE(rezor::FileInUse("C:\\CTL\\_VER.DBF", "X"));
  rezor::CurrentArea = 3;
  EXPECT_TRUE(rezor::FileInUse("C:\\CTL\\_VER.DBF", "Mine"));
  ExpectError(214, "File: C:\\CTL\\_VER.DBF is already in use. [Mine]");
}

TEST_F(WorkAreas, AnAliasNamesOneAreaOnly) {
  KeepGoingOnError();
  VersionRecord v;
  SettingsRecord s;
  rezor::USE("CTL\\_VER", &v, 7);
  rezor::CurrentArea = 2;
  std::memset(static_cast<void*>(&s), 0x55, sizeof s);
  rezor::USE("CTL\\_GSET ALIAS _ver", &s, 47);
  ExpectError(220, "Alias name \"_VER\" already in use. [USE]");
  // The area keeps the table and its buffer; no record was loaded.
  ASSERT_FALSE(Empty(2));
  EXPECT_EQ(Area(2).record_buffer, reinterpret_cast<std::uint8_t*>(&s));
  EXPECT_EQ(s.deleted, 0x55);
}

TEST_F(WorkAreas, NotEnoughMemoryForTheAreaOrItsBuffer) {
  KeepGoingOnError();
  VersionRecord rec;
  // The raw record (8) and the field table (16) fit, the work area does not.
  rezor::pc::SetHeapBudget(8 + 16 + sizeof(rezor::WorkArea) - 8);
  rezor::USE("ctl\\_ver", &rec, 7);
  ExpectError(217, "[USE(CTL\\_VER,<@Buffer>,<size>)]");
  EXPECT_TRUE(Empty(1));
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
  EXPECT_EQ(rezor::pc::HeapInUse(), 0u);

  // The area's block also holds NUM as last read: its 5 bytes and 6-byte slot.
  const std::size_t area = (sizeof(rezor::WorkArea) + 11 + 7) / 8 * 8;
  rezor::pc::SetHeapBudget(8 + 16 + area - 8);
  rezor::USE("ctl\\_ver", &rec, 7);
  ExpectError(217, "[USE(CTL\\_VER,<@Buffer>,<size>)]");
  EXPECT_TRUE(Empty(1));
  EXPECT_EQ(rezor::pc::HeapInUse(), 0u);

  rezor::pc::SetHeapBudget(8 + 16 + area);  // everything but the own buffer
  rezor::USE("ctl\\_ver", nullptr, 0);
  ExpectError(217, "[USE(CTL\\_VER,NIL,0)]");
  EXPECT_TRUE(Empty(1));
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
  EXPECT_EQ(rezor::pc::HeapInUse(), 0u);

  rezor::pc::SetHeapBudget(8 + 16 + area + 8);
  rezor::USE("ctl\\_ver", nullptr, 0);
  EXPECT_EQ(rezor::ErrorNumber, 0);
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(rezor::pc::HeapInUse(), 0u);

  // A table of character fields keeps nothing: their slots carry their bytes.
  SettingsRecord settings;
  rezor::pc::SetHeapBudget(48 + 16 + sizeof(rezor::WorkArea));
  rezor::USE("ctl\\_gset", &settings, 47);
  EXPECT_EQ(rezor::ErrorNumber, 0);
}

TEST_F(WorkAreas, RecordOperationsOnAnEmptyArea) {
  KeepGoingOnError();
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(rezor::RecCount(), 0);
  ExpectError(215, "No database in use [RecCount]  WorkArea = 1");
  rezor::CurrentArea = 17;
  EXPECT_EQ(rezor::RecNo(), 0);
  ExpectError(215, "No database in use [RecNo]  WorkArea = 17");
  for (auto [op, name] : {std::pair{&rezor::ClearRecord, "ClearRecord"}, {&rezor::GoTop, "GoTop"},
                          {&rezor::Append, "Append"}, {&rezor::Replace, "Replace"}}) {
    op();
    ExpectError(215, std::string("No database in use [") + name + "]  WorkArea = 17");
  }
  // A CurrentArea that names no slot is an empty area, never an index.
  rezor::CurrentArea = 0;
  EXPECT_TRUE(rezor::NoDatabaseInUse("GoTop"));
  ExpectError(215, "No database in use [GoTop]  WorkArea = 0");
  rezor::CurrentArea = 36;
  VersionRecord rec;
  rezor::USE("ctl\\_ver", &rec, 7);
  ExpectError(220, "Work area 36 does not exist [USE]");
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

TEST_F(WorkAreas, EmptyAreaHaltsWith215) {
  EXPECT_EQ(RunToEnd([] { rezor::RecCount(); }), 215);
}

TEST_F(WorkAreas, RecordBufferSizeByType) {
  WriteHostFile("ALL.DBF", Dbase3Image(0x03,
                                       {{"C", 'C', 10, 0},
                                        {"BIG", 'C', 255, 0},
                                        {"D", 'D', 8, 0},
                                        {"N2", 'N', 5, 2},
                                        {"N0", 'N', 5, 0},
                                        {"F1", 'F', 9, 1},
                                        {"F0", 'F', 0, 0},
                                        {"M", 'M', 10, 0},
                                        {"L", 'L', 1, 0}},
                                       {}));
  rezor::USE("ALL", nullptr, 0);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(rezor::RecordBufferSize(Area(1)), 1 + 11 + 256 + 11 + 6 + 4 + 6 + 4 + 4 + 1);
}

TEST_F(WorkAreas, CloseDatabasesClosesAreas1To33) {
  VersionRecord v;
  SettingsRecord s;
  rezor::CurrentArea = 2;
  rezor::USE("CTL\\_VER", &v, 7);
  rezor::CurrentArea = 33;
  rezor::USE("CTL\\_GSET", &s, 47);
  WriteHostFile("X.DBF", Dbase3Image(0x03, {{"A", 'C', 1, 0}}, {}));
  rezor::CurrentArea = 34;
  rezor::USE("X", nullptr, 0);
  rezor::CurrentArea = 5;
  rezor::CloseDatabases();
  EXPECT_TRUE(Empty(2));
  EXPECT_TRUE(Empty(33));
  EXPECT_FALSE(Empty(34));
  EXPECT_EQ(rezor::CurrentArea, 1);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 1);
}

// At the end of the program every table is closed, 34 and 35 first, and each
// changed one is stamped; area 1 is current afterwards.
TEST_F(WorkAreas, TheExitStepClosesEveryTable) {
  WriteHostFile("A.DBF", Dbase3Image(0x03, {{"NUM", 'N', 5, 2}}, {}));
  WriteHostFile("B.DBF", Dbase3Image(0x03, {{"NUM", 'N', 5, 2}}, {}));
  AppendVersion(1, "CTL\\_VER", 1.0);
  AppendVersion(34, "A", 2.0);
  AppendVersion(35, "B", 3.0);
  rezor::CurrentArea = 7;
  EXPECT_EQ(RunToEnd([] { rezor::pc::Halt(0); }), 0);
  for (int n : {1, 34, 35}) EXPECT_TRUE(Empty(n));
  EXPECT_EQ(rezor::CurrentArea, 1);
  for (const char* f : {"CTL/_VER.DBF", "A.DBF", "B.DBF"}) {
    const Bytes b = ReadHostFile(f);
    EXPECT_EQ(Le32(b, 4), 1u) << f;
    EXPECT_EQ(b[1], 124) << f;
    EXPECT_EQ(b.back(), 0x1A) << f;
  }
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

// A close that fails at exit is reported, after the other tables were still
// closed and stamped; area 34 is closed first, so its failure is the one shown.
TEST_F(WorkAreas, TheExitStepClosesTheOthersWhenOneCloseFails) {
  WriteHostFile("A.DBF", Dbase3Image(0x03, {{"NUM", 'N', 5, 2}}, {}));
  AppendVersion(1, "CTL\\_VER", 1.0);
  AppendVersion(34, "A", 2.0);
  rezor::pc::faults::ArmShortWrite(2);  // the first write at exit: area 34's stamp
  EXPECT_EQ(RunToEnd([] { rezor::pc::Halt(0); }), 101);
  EXPECT_NE(host.RowText(4).find("File:  C:\\A.DBF [CloseDbf(C:\\A.DBF)]"), std::string::npos);
  EXPECT_EQ(Le32(ReadHostFile("CTL/_VER.DBF"), 4), 1u);
  EXPECT_TRUE(Empty(1));
  EXPECT_TRUE(Empty(34));
}

// A full disk while appending to one table halts with 101; the exit step still
// closes and stamps the others, and the failed table's header counts only the
// records that reached the file.
TEST_F(WorkAreas, ADiskFullAppendHaltsAndTheOthersAreStamped) {
  AppendVersion(1, "CTL\\_VER", 1.0);
  rezor::CurrentArea = 2;
  SettingsRecord s;
  rezor::USE("CTL\\_GSET", &s, 47);
  s.ulogpath = "C:\\TBBS\\";
  rezor::Append();
  rezor::pc::faults::ArmShortWrite(10);
  EXPECT_EQ(RunToEnd([] { rezor::Append(); }), 101);
  EXPECT_NE(host.RowText(4).find("File:  C:\\CTL\\_GSET.DBF [Replace/Append/PutDbfRecord]"),
            std::string::npos);
  const Bytes version = ReadHostFile("CTL/_VER.DBF");
  EXPECT_EQ(Le32(version, 4), 1u);
  EXPECT_EQ(version.size(), 72u);
  const Bytes settings = ReadHostFile("CTL/_GSET.DBF");
  EXPECT_EQ(Le32(settings, 4), 1u);
  EXPECT_EQ(settings[65 + 46], 0x1A);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

}  // namespace
}  // namespace tables_test
