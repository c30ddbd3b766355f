// Table files on disk: the bytes the engine writes, the files it accepts and
// refuses, its errors and their texts, and the DOS calls a record costs.
#include "rezor/tables/dbf_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rezor/errors/errors.h"
#include "rezor/platform/dos/faults.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/tables/dbf_file_internal.h"
#include "tests/tables/dos_count.h"
#include "tests/tables/tables_fixture.h"

namespace tables_test {
namespace {

using rezor::pc::faults::DosCall;
using rezor::DbfControl;

// Fixture for the table tests. The engine reports through the globals ErrorNumber and ErrorWhere,
// so a test looks at them right after the call in question, before another engine call can replace
// them.
class DbfFile : public TablesTest {
 protected:
  // Hands the control back whether or not the open succeeded. After a success the caller owes a
  // CloseDbf, which gives back the DOS handle and the raw record; after a refusal the state is
  // kDbfClosed.
  DbfControl Open(const std::string& name) {
    DbfControl c;
    c.name = name;
    rezor::OpenDbf(c);
    return c;
  }
  void SetDate(int year, int month, int day) {
    rezor::pc::LocalTime t;
    t.year = year, t.month = month, t.day = day;
    host.SetClock(t);
  }
  // Number and text are checked together, since several failures share a number: 210, for
  // instance, comes both with "Error reading" and with "is not a dBASE database".
  void ExpectError(std::uint16_t number, const std::string& where) {
    EXPECT_EQ(rezor::ErrorNumber, number);
    EXPECT_EQ(rezor::ErrorWhere, where);
  }
};

// The version table as it stands after creation: the worked example, 66 bytes.
Bytes VersionTableImage() {
  // 66 bytes are 32 of header, 32 for the one field descriptor, the 0Dh terminator and the 1Ah end
  // marker.
  Bytes b(66, 0);
  b[0] = 0x03;
  b[1] = 124, b[2] = 3, b[3] = 15;  // 15 March 2024
  // Header length, low byte first: 32 + 32 + 1 = 65, so the terminator counts as part of the
  // header and the end marker does not.
  b[8] = 0x41;
  // Record length: one deletion flag byte and the field's 5.
  b[10] = 0x06;
  b[32] = 'N', b[33] = 'U', b[34] = 'M';
  // The descriptor starts at 32; its type stands 11 bytes in, its width 16 and its decimals 17.
  b[43] = 'N';
  b[48] = 5, b[49] = 2;
  b[64] = 0x0D;
  b[65] = 0x1A;
  return b;
}

// The name goes in without an extension and the field in lower case; the file gets .DBF, the
// descriptor upper case. Creation must also leave no handle open, as callers open the table again
// themselves.
TEST_F(DbfFile, CreatesTheVersionTableByteForByte) {
  const auto list = Create("T", {{"num", 'n', 5, 2}});
  EXPECT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(ReadHostFile("T.DBF"), VersionTableImage());
  EXPECT_EQ(list[0].name.str(), "NUM");  // the list is normalised in place
  EXPECT_EQ(list[0].type, 'N');
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

TEST_F(DbfFile, CreatesTheSettingsTable) {
  Create("S.DBF", {{"ULOGPATH", 'C', 45, 0}});
  const Bytes b = ReadHostFile("S.DBF");
  ASSERT_EQ(b.size(), 66u);
  EXPECT_EQ(Le16(b, 8), 65);
  // 2Eh is 46: the deletion flag and the 45 characters of the field.
  EXPECT_EQ(b[10], 0x2E);
  EXPECT_EQ(b[11], 0x00);
  EXPECT_EQ(std::string(b.begin() + 32, b.begin() + 40), "ULOGPATH");
  EXPECT_EQ(b[43], 'C');
  EXPECT_EQ(b[48], 45);
  EXPECT_EQ(b[49], 0);
  EXPECT_EQ(b[64], 0x0D);
  EXPECT_EQ(b[65], 0x1A);
}

// D, L and M take a fixed width whatever the caller asked for, and C loses its decimals. F and N
// keep both figures unchecked against each other: F of width 0 and N of width 3 with 7 decimals
// are accepted.
TEST_F(DbfFile, FieldTypeRulesOnCreation) {
  struct Case {
    FieldSpec field;
    char type;
    int width, decimals;
  };
  const Case kCases[] = {
      {{"a", 'd', 0, 0}, 'D', 8, 0},  {{"b", 'l', 5, 3}, 'L', 1, 0}, {{"c", 'm', 2, 1}, 'M', 10, 0},
      {{"d", 'c', 10, 2}, 'C', 10, 0}, {{"e", 'f', 0, 2}, 'F', 0, 2}, {{"f", 'N', 3, 7}, 'N', 3, 7},
      {{"g", 'F', 20, 4}, 'F', 20, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(1, c.field.type));
    // The same file is created anew for each case; the size check below would catch bytes left
    // over from the one before.
    const auto list = Create("T", {c.field});
    ASSERT_EQ(rezor::ErrorNumber, 0);
    EXPECT_EQ(list[0].type, c.type);
    EXPECT_EQ(list[0].width, c.width);
    EXPECT_EQ(list[0].decimals, c.decimals);
    const Bytes b = ReadHostFile("T.DBF");
    ASSERT_EQ(b.size(), 66u);
    EXPECT_EQ(b[43], c.type);
    EXPECT_EQ(b[48], c.width);
    EXPECT_EQ(b[49], c.decimals);
    // The record length follows the normalised width, not the requested one: the L field asked for
    // 5 gives 1 + 1 = 2.
    EXPECT_EQ(Le16(b, 10), 1 + c.width);
  }
}

TEST_F(DbfFile, InvalidDefinitionsCreateNoFile) {
  // Without this an engine error ends the program with the error number as exit code; with it the
  // call returns and the loop can go on to its next case.
  KeepGoingOnError();
  const FieldSpec kRefused[] = {{"N", 'N', 0, 0}, {"C", 'C', 0, 0}, {"X", 'X', 5, 0}, {"Q", 'c', 0, 0}};
  for (const FieldSpec& f : kRefused) {
    SCOPED_TRACE(std::string(1, f.type));
    // A valid field stands in front of the refused one, so a check of the first definition alone
    // would not be enough to pass.
    Create("T", {{"OK", 'C', 4, 0}, f});
    ExpectError(211, "Invalid dBASE field definition [CreateDBF]");
    EXPECT_FALSE(HostFileExists("T.DBF"));
  }
  // More definitions than the header holds.
  std::vector<rezor::FieldDef> many(129);
  for (auto& f : many) f.name = "F", f.type = 'C', f.width = 1;
  DbfControl c;
  // One field above the limit of 128. Each definition is valid by itself, so the count alone is
  // the reason for the refusal.
  rezor::CreateDbf(c, "T", 129, many.data());
  ExpectError(211, "Invalid dBASE field definition [CreateDBF]");
  EXPECT_FALSE(HostFileExists("T.DBF"));
}

TEST_F(DbfFile, AnInvalidDefinitionHaltsWithItsNumber) {
  // The halt leaves through ProgramEnded, which RunToEnd turns into the exit code; -1 here would
  // mean that Create had returned normally.
  EXPECT_EQ(RunToEnd([&] { Create("T", {{"X", 'X', 5, 0}}); }), 211);
  EXPECT_FALSE(HostFileExists("T.DBF"));
}

TEST_F(DbfFile, TheLargestTableHas128Fields) {
  std::vector<rezor::FieldDef> fields(128);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i].name = "F" + std::to_string(i), fields[i].type = 'C', fields[i].width = 1;
  }
  DbfControl c;
  rezor::CreateDbf(c, "BIG", 128, fields.data());
  ASSERT_EQ(rezor::ErrorNumber, 0);
  // 32 + 128 x 32 + terminator + end marker = 4130 bytes, which is also the most that opening
  // reads of a header.
  EXPECT_EQ(ReadHostFile("BIG.DBF").size(), rezor::kHeaderImageBytes);
  DbfControl t = Open("BIG.DBF");
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(t.field_count, 128);
  EXPECT_EQ(t.fields[127].name.str(), "F127");
  // The offset counts the deletion flag: 1 + 127 fields of one byte each put the last field at
  // 128, and the record ends at 129.
  EXPECT_EQ(t.fields[127].offset, 128);
  EXPECT_EQ(t.record_length, 129);
  rezor::CloseDbf(t);
}

TEST_F(DbfFile, MemoFieldsGetAMemoFile) {
  Create("M", {{"NOTE", 'M', 0, 0}, {"NAME", 'C', 8, 0}});
  ASSERT_EQ(rezor::ErrorNumber, 0);
  const Bytes table = ReadHostFile("M.DBF");
  EXPECT_EQ(table[0], 0x83);
  // NAME is the second descriptor, at 64, and its width is the byte at 80.
  EXPECT_EQ(table[64 + 16], 8);
  // NOTE was given width 0 but takes 10 in the record: 1 + 10 + 8 = 19.
  EXPECT_EQ(Le16(table, 10), 19);
  // A new memo file is one block of 512 bytes, zero but for its first byte, followed by the end
  // marker.
  Bytes memo(513, 0);
  memo[0] = 1;
  memo[512] = 0x1A;
  EXPECT_EQ(ReadHostFile("M.DBT"), memo);
  DbfControl t = Open("M");
  EXPECT_TRUE(t.has_memo);
  rezor::CloseDbf(t);
}

TEST_F(DbfFile, YearsFrom2000AreStoredMinus1900) {
  // The year is a single byte: 1999 is stored as 99, 2000 as 100, and 2155 as 255, the last year
  // that fits.
  for (int year : {1999, 2000, 2031, 2155}) {
    SetDate(year, 12, 31);
    Create("T", {{"A", 'C', 1, 0}});
    const Bytes b = ReadHostFile("T.DBF");
    EXPECT_EQ(b[1], year - 1900);
    EXPECT_EQ(b[2], 12);
    EXPECT_EQ(b[3], 31);
  }
}

TEST_F(DbfFile, TheEndMarkerMovesOnlyWhenTheTableIsClosed) {
  Create("T", {{"NUM", 'N', 5, 2}});
  DbfControl t = Open("T");
  ASSERT_EQ(rezor::ErrorNumber, 0);
  // Six bytes for a record of one N field of width 5: the first blank is the deletion flag (not
  // deleted), the other five are the value.
  std::memcpy(t.raw_record, "  1.00", 6);
  rezor::AppendDbfRecord(t);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(t.record_count, 1);
  EXPECT_EQ(t.record_number, 1);
  EXPECT_EQ(t.state, rezor::kDbfAppended);
  // Read from the host while the table is still open: 65 bytes of header and 6 of record make 71,
  // with no end marker behind them.
  Bytes before_close = ReadHostFile("T.DBF");
  ASSERT_EQ(before_close.size(), 71u);  // the record stands where the marker was
  EXPECT_EQ(Le32(before_close, 4), 0u);  // the header still counts none
  EXPECT_EQ(std::string(before_close.begin() + 65, before_close.end()), "  1.00");

  rezor::CloseDbf(t);
  Bytes expected = VersionTableImage();
  // Closing changes the image in three places: the count becomes 1, the record takes the old
  // marker's place at 65, and a new marker follows it. The date stays, because the clock has not
  // moved since creation.
  expected[4] = 1;
  expected.resize(65);
  for (char c : std::string("  1.00")) expected.push_back(static_cast<std::uint8_t>(c));
  expected.push_back(0x1A);
  EXPECT_EQ(ReadHostFile("T.DBF"), expected);  // 72 bytes
  EXPECT_EQ(t.state, rezor::kDbfClosed);
  EXPECT_EQ(t.raw_record, nullptr);
  // Whatever the open took from the heap is given back by the close.
  EXPECT_EQ(rezor::pc::HeapInUse(), heap_at_start_);
}

TEST_F(DbfFile, ClosingATableThatWasOnlyReadWritesNothing) {
  Bytes image = Dbase3Image(0x03, {{"A", 'C', 3, 0}}, {" abc", " def"});
  WriteHostFile("T.DBF", image);
  DbfControl t = Open("T");
  rezor::GetDbfRecord(t, 2);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(std::string(t.raw_record, t.raw_record + 4), " def");
  // The counts are cleared just before the close, so that what is measured is the close alone and
  // not the open or the read.
  ResetDosCounts();
  rezor::CloseDbf(t);
  EXPECT_EQ(g_dos_counts.writes, 0);
  EXPECT_EQ(ReadHostFile("T.DBF"), image);
}

TEST_F(DbfFile, ARewriteStampsTheDateButLeavesCountAndEnd) {
  Bytes image = Dbase3Image(0x03, {{"A", 'C', 3, 0}}, {" abc", " def"});
  WriteHostFile("T.DBF", image);
  DbfControl t = Open("T");
  // The asterisk in the first byte is the deletion flag: a record is marked as deleted by an
  // ordinary rewrite of its raw bytes.
  std::memcpy(t.raw_record, "*xyz", 4);
  rezor::PutDbfRecord(t, 1);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  // kDbfChanged, unlike kDbfAppended, tells the close that the number of records is the same, so
  // the date is all it has to bring up to date.
  EXPECT_EQ(t.state, rezor::kDbfChanged);
  rezor::CloseDbf(t);
  Bytes expected = image;
  expected[1] = 124, expected[2] = 3, expected[3] = 15;
  std::memcpy(expected.data() + 65, "*xyz", 4);  // record 1 right after the header
  EXPECT_EQ(ReadHostFile("T.DBF"), expected);
}

TEST_F(DbfFile, OneSeekAndOneTransferPerRecord) {
  Create("T", {{"NAME", 'C', 45, 0}, {"NUM", 'N', 5, 2}});
  // Cleared after the creation and before the open, so that the cost of opening is counted by
  // itself.
  ResetDosCounts();
  DbfControl t = Open("T");
  EXPECT_EQ(g_dos_counts.reads, 1);  // header and every descriptor at once
  EXPECT_EQ(g_dos_counts.seeks, 0);
  std::memset(t.raw_record, ' ', t.record_length);
  for (int i = 0; i < 3; ++i) {
    // Cleared on each turn, so that every append has to keep to one seek and one write. A header
    // or end marker written along with the record would show as a second write.
    ResetDosCounts();
    rezor::AppendDbfRecord(t);
    EXPECT_EQ(g_dos_counts.seeks, 1);
    EXPECT_EQ(g_dos_counts.writes, 1);
    // The total is checked as well, to catch a DOS call of some other kind beside the seek and the
    // write.
    EXPECT_EQ(g_dos_counts.total(), 2);
  }
  ResetDosCounts();
  rezor::GetDbfRecord(t, 2);
  EXPECT_EQ(g_dos_counts.seeks, 1);
  EXPECT_EQ(g_dos_counts.reads, 1);
  EXPECT_EQ(g_dos_counts.total(), 2);
  ResetDosCounts();
  rezor::PutDbfRecord(t, 2);
  EXPECT_EQ(g_dos_counts.seeks, 1);
  EXPECT_EQ(g_dos_counts.writes, 1);
  EXPECT_EQ(g_dos_counts.total(), 2);
  rezor::CloseDbf(t);
  EXPECT_EQ(rezor::ErrorNumber, 0);
}

// Below the DOS calls: the host reads the DOS layer makes for them. A read out of
// order costs one host read of exactly the record; a buffer-full is read only
// while the reads run on in one direction, forward or backward.
TEST_F(DbfFile, OnlyReadsInOneDirectionReadAhead) {
  std::vector<std::string> records;
  for (int i = 1; i <= 1000; ++i) {
    // A blank deletion flag, the record's own number and x up to 100 bytes; the number makes each
    // record different, so data served from the wrong place in a buffer cannot pass.
    std::string r = " " + std::to_string(i);
    r.resize(100, 'x');
    records.push_back(r);
  }
  WriteHostFile("T.DBF", Dbase3Image(0x03, {{"TEXT", 'C', 99, 0}}, records));
  DbfControl t = Open("T");
  ASSERT_EQ(t.record_length, 100);
  auto record = [&] { return std::string(t.raw_record, t.raw_record + 100); };

  // Record n starts at 65 + (n - 1) x 100.
  struct Step {
    int n;
    // Sizes of the host reads this step should cause, in order; an empty list means that the bytes
    // were already held.
    std::vector<std::size_t> host;
  };
  const Step kSteps[] = {
      {1000, {100}},    // backward from the header: the record only
      {500, {100}},     // back again, not adjacent: the record only
      {2, {100}},
      {731, {100}},     // forward, but not where the last read ended
      {730, {16384}},   // ends where 731 began: the 16384 bytes before its end
      {729, {}},        // held: 56681 (73065 - 16384) is the first byte held
      {568, {}},        // starts at 65 + 567 x 100 = 56765
      {567, {16384}},   // starts before the held bytes; runs on backward
      {900, {100}},
  };
  // The steps depend on each other, since what is read ahead follows from where the read before
  // began and ended. They cannot be reordered or run singly.
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.n);
    ResetDosCounts();
    rezor::GetDbfRecord(t, s.n);
    EXPECT_EQ(record(), records[static_cast<std::size_t>(s.n - 1)]);
    // The program's side is the same for each step, one DOS seek and one DOS read, even when the
    // host is not asked at all.
    EXPECT_EQ(g_dos_counts.seeks, 1);
    EXPECT_EQ(g_dos_counts.reads, 1);
    EXPECT_EQ(g_dos_counts.host_reads, s.host);
  }
  // Forward from record 1: 16384 bytes a refill, 163 whole records each, so 999
  // records after the first take 7 refills.
  rezor::GetDbfRecord(t, 1);
  ResetDosCounts();
  for (int n = 2; n <= 1000; ++n) {
    rezor::GetDbfRecord(t, n);
    ASSERT_EQ(record(), records[static_cast<std::size_t>(n - 1)]) << n;
  }
  EXPECT_EQ(g_dos_counts.reads, 999);
  // Sizes are those asked for, not those received. Six refills serve 978 records, up to record
  // 979; the seventh starts at 97965 in a file of 100066 bytes, so only 2101 are left to read, yet
  // it counts as 16384.
  EXPECT_EQ(g_dos_counts.host_reads, std::vector<std::size_t>(7, 16384));
  rezor::CloseDbf(t);
  EXPECT_EQ(rezor::ErrorNumber, 0);
}

// ---- opening ---------------------------------------------------------------

TEST_F(DbfFile, VersionBytes) {
  KeepGoingOnError();
  struct Case {
    std::uint8_t version;
    bool opens, memo;
  };
  const Case kCases[] = {{0x03, true, false}, {0x83, true, true},   {0x8B, true, true},
                         {0x30, false, false}, {0xF5, false, false}, {0x00, false, false},
                         {0x04, false, false}, {0x8C, false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.version));
    // Only the version byte differs between the cases, so it alone decides whether the file opens
    // and whether it is said to have a memo file.
    WriteHostFile("T.DBF", Dbase3Image(c.version, {{"A", 'C', 3, 0}}, {" abc"}));
    DbfControl t = Open("T");
    if (c.opens) {
      EXPECT_EQ(rezor::ErrorNumber, 0);
      EXPECT_EQ(t.state, rezor::kDbfClean);
      EXPECT_EQ(t.has_memo, c.memo);
      rezor::CloseDbf(t);
    } else {
      ExpectError(210, "T.DBF is not a dBASE database.");
      EXPECT_EQ(t.state, rezor::kDbfClosed);
    }
    // Both ways must end here with nothing held: a refused open has to close its handle and free
    // its memory itself, since the caller has no open table to close.
    EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
    EXPECT_EQ(rezor::pc::HeapInUse(), heap_at_start_);
  }
}

// Takes the image by value, so the caller's copy stays good for further cases. The length goes in
// low byte first.
Bytes WithHeaderLength(Bytes b, std::uint16_t length) {
  b[8] = static_cast<std::uint8_t>(length), b[9] = static_cast<std::uint8_t>(length >> 8);
  return b;
}

TEST_F(DbfFile, DamagedFilesAreRefusedWithTheEnginesErrors) {
  KeepGoingOnError();
  // Header 32 + 2 x 32 + 1 = 97 bytes with the terminator at 96, two records of 8 bytes and the
  // end marker: 114 bytes. Each damaged image below departs from this one or from the oversized
  // one.
  const Bytes good = Dbase3Image(0x03, {{"A", 'C', 3, 0}, {"B", 'N', 4, 1}}, {" abc12.5", " def 1.0"});
  Bytes no_terminator = good;
  no_terminator[96] = 0;
  Bytes terminator_late = WithHeaderLength(good, 96);  // the 0Dh is no longer inside
  Bytes short_record = good;
  short_record[10] = 7;  // fields need 1 + 3 + 4
  Bytes negative_count = good;
  // All four count bytes at FFh make the signed 32-bit count -1.
  negative_count[4] = negative_count[5] = negative_count[6] = negative_count[7] = 0xFF;
  // 129 descriptors declared: a header longer than the one read that may hold it.
  Bytes too_many(5000, 0);
  too_many[0] = 3;
  // 32 + 129 x 32 + 1 = 4161, which is 31 more than the 4130 bytes that are read.
  too_many[8] = static_cast<std::uint8_t>(4161 & 0xFF), too_many[9] = static_cast<std::uint8_t>(4161 >> 8);
  too_many[10] = 130;
  // Each of the 129 descriptors is made valid (a name, type C, width 1), and the record length of
  // 130 above fits them, so that the header's length is what is wrong.
  for (int i = 1; i <= 129; ++i) too_many[32 * i] = 'F', too_many[32 * i + 11] = 'C', too_many[32 * i + 16] = 1;
  too_many[32 * 130] = 0x0D;
  // Every descriptor valid, no terminator before the end of the read.
  Bytes unterminated = too_many;
  // The declared length now passes, but the terminator stands at 4160, outside the read. At 4128,
  // where a table of 128 fields would have it, the 129th descriptor begins with F.
  unterminated[8] = 0x22, unterminated[9] = 0x10;  // 4130: all that is read
  Bytes bad_type = good;
  bad_type[32 + 11] = 'X';
  Bytes lower_type = good;
  // Lower-case types are folded to upper case on creation but refused on opening; the second
  // descriptor starts at 64.
  lower_type[64 + 11] = 'n';
  Bytes zero_type = good;
  zero_type[64 + 11] = 0;

  struct Case {
    const char* what;
    Bytes bytes;
    std::uint16_t number;
    // A std::string and not a C string, because the text expected for type 0 has a zero byte in
    // the middle and would otherwise be cut there.
    std::string where;
  };
  const std::string not_dbase = "T.DBF is not a dBASE database.";
  const Case kCases[] = {
      {"empty file", {}, 210, "Error reading T.DBF"},
      {"65 bytes", Bytes(good.begin(), good.begin() + 65), 210, "Error reading T.DBF"},
      {"header longer than the file", WithHeaderLength(good, 200), 210, not_dbase},
      {"header longer than 4130", too_many, 210, not_dbase},
      {"no terminator", no_terminator, 210, not_dbase},
      {"terminator past the header", terminator_late, 210, not_dbase},
      {"no terminator in 4130 bytes", unterminated, 210, not_dbase},
      {"record shorter than its fields", short_record, 210, not_dbase},
      {"negative record count", negative_count, 210, not_dbase},
      {"type X", bad_type, 211, "Field: A [X] in T.DBF is not a valid field type."},
      {"type n", lower_type, 211, "Field: B [n] in T.DBF is not a valid field type."},
      {"type 0", zero_type, 211, std::string("Field: B [") + '\0' + "] in T.DBF is not a valid field type."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteHostFile("T.DBF", c.bytes);
    DbfControl t = Open("T");
    ExpectError(c.number, c.where);
    // After a refusal the control must read as closed, and handle and memory must be back,
    // whichever check failed.
    EXPECT_EQ(t.state, rezor::kDbfClosed);
    EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
    EXPECT_EQ(rezor::pc::HeapInUse(), heap_at_start_);
  }
}

TEST_F(DbfFile, ANameWithoutZeroByteKeepsTen) {
  // Eleven characters fill the whole name field of the descriptor and leave no room for a closing
  // zero; the engine then keeps the first ten.
  Bytes b = Dbase3Image(0x03, {{"ABCDEFGHIJK", 'C', 2, 0}}, {" xy"});
  WriteHostFile("T.DBF", b);
  DbfControl t = Open("T");
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(t.fields[0].name.str(), "ABCDEFGHIJ");
  rezor::CloseDbf(t);
}

TEST_F(DbfFile, OpenReadsFieldsAndPosition) {
  WriteHostFile("T.DBF", Dbase3Image(0x03, {{"A", 'C', 3, 0}, {"B", 'N', 4, 1}, {"C", 'D', 8, 0}},
                                     {" abc12.520240101"}));
  DbfControl t = Open("t");
  ASSERT_EQ(rezor::ErrorNumber, 0);
  // The extension is added to the name as the caller wrote it, so the control holds "t.DBF"
  // although the file on disk is T.DBF.
  EXPECT_EQ(t.name.str(), "t.DBF");
  EXPECT_EQ(t.field_count, 3);
  EXPECT_EQ(t.fields[1].name.str(), "B");
  EXPECT_EQ(t.fields[1].type, 'N');
  EXPECT_EQ(t.fields[1].width, 4);
  EXPECT_EQ(t.fields[1].decimals, 1);
  // Offsets start after the deletion flag: A at 1, B at 1 + 3 = 4, C at 4 + 4 = 8, and the record
  // ends at 8 + 8 = 16.
  EXPECT_EQ(t.fields[1].offset, 4);
  EXPECT_EQ(t.fields[2].offset, 8);
  EXPECT_EQ(t.header_length, 129);
  EXPECT_EQ(t.record_length, 16);
  EXPECT_EQ(t.record_count, 1);
  EXPECT_EQ(t.record_number, 1);
  EXPECT_FALSE(t.at_start);
  EXPECT_FALSE(t.at_end);
  rezor::CloseDbf(t);

  WriteHostFile("E.DBF", Dbase3Image(0x03, {{"A", 'C', 3, 0}}, {}));
  DbfControl e = Open("E");
  ASSERT_EQ(rezor::ErrorNumber, 0);
  // An empty table has no current record: the number is 0 and both ends are reported at once,
  // whereas a table with records opens at record 1 with neither set.
  EXPECT_EQ(e.record_number, 0);
  EXPECT_TRUE(e.at_start);
  EXPECT_TRUE(e.at_end);
  rezor::CloseDbf(e);
}

TEST_F(DbfFile, RecordNumbersOutOfRange) {
  KeepGoingOnError();
  WriteHostFile("T.DBF", Dbase3Image(0x03, {{"A", 'C', 3, 0}}, {" abc", " def"}));
  DbfControl t = Open("T");
  rezor::GetDbfRecord(t, 2);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  const std::pair<std::int32_t, const char*> kCases[] = {
      {0, "0"}, {3, "3"}, {-5, "-5"}, {12345678, "123456"}, {-1234567, "-12345"}};
  for (const auto& [n, shown] : kCases) {
    rezor::GetDbfRecord(t, n);
    ExpectError(212, std::string("Invalid record number = ") + shown + " (T.DBF)  [GetDbfRecord]");
    // A refused read leaves the position where the last good one put it.
    EXPECT_EQ(t.record_number, 2);
  }
  // Record 0 is an error for a rewrite too and not a way to append; the count stays at 2 and the
  // file keeps its size.
  rezor::PutDbfRecord(t, 0);
  ExpectError(212, "File:  T.DBF [Replace/Append/PutDbfRecord]");
  EXPECT_EQ(t.record_count, 2);
  rezor::CloseDbf(t);
  EXPECT_EQ(ReadHostFile("T.DBF").size(), 66u + 8u);
}

TEST_F(DbfFile, ACountBeyondTheFileIsAShortRead) {
  KeepGoingOnError();
  Bytes b = Dbase3Image(0x03, {{"A", 'C', 3, 0}}, {" abc"});
  // The header claims 9 records and the file holds one. Opening does not compare the two, so the
  // mismatch only shows when a missing record is asked for.
  b[4] = 9;
  WriteHostFile("T.DBF", b);
  DbfControl t = Open("T");
  ASSERT_EQ(rezor::ErrorNumber, 0);
  rezor::GetDbfRecord(t, 1);
  EXPECT_EQ(rezor::ErrorNumber, 0);
  // Within the declared count, so it passes the range check, but it would start at 65 + 2 x 4 = 73
  // in a file of 70 bytes. That gives 213, not the 212 of a bad number.
  rezor::GetDbfRecord(t, 3);
  ExpectError(213, "File:  T.DBF  [GetDbfRecord]");
  EXPECT_EQ(t.record_number, 1);
  rezor::CloseDbf(t);
}

// ---- DOS failures -----------------------------------------------------------

TEST_F(DbfFile, FailuresToOpen) {
  KeepGoingOnError();
  DbfControl missing = Open("NONE");
  ExpectError(2, "Failure to open NONE.DBF [OpenDbf]");
  EXPECT_EQ(missing.state, rezor::kDbfClosed);

  std::filesystem::create_directory(HostPath("DIR.DBF"));  // a directory cannot be opened
  Open("DIR");
  ExpectError(5, "Failure to open DIR.DBF [OpenDbf]");

  Create("T", {{"A", 'C', 1, 0}});
  // A read-only table cannot be opened for reading and writing (the DOS layer
  // refuses it to every user, root included).
  std::filesystem::permissions(HostPath("T.DBF"), std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::group_read |
                                                      std::filesystem::perms::others_read);
  Open("T");
  ExpectError(5, "Failure to open T.DBF [OpenDbf]");
  // The right to write is given back first; otherwise the next opens would fail on the file's mode
  // and not on the armed faults.
  std::filesystem::permissions(HostPath("T.DBF"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  rezor::pc::faults::Arm(DosCall::Open, 4);  // too many open files
  Open("T");
  ExpectError(4, "Failure to open T.DBF [OpenDbf]");

  // The fault armed for Open is spent by the one call it struck, so this open gets through and
  // fails in its first read. The handle it had obtained must then be closed, which the last check
  // looks at.
  rezor::pc::faults::Arm(DosCall::Read, 30);
  Open("T");
  ExpectError(30, "Error reading T.DBF");
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

TEST_F(DbfFile, FailuresInRecordTransfers) {
  KeepGoingOnError();
  WriteHostFile("T.DBF", Dbase3Image(0x03, {{"A", 'C', 3, 0}}, {" abc", " def"}));
  DbfControl t = Open("T");
  rezor::pc::faults::Arm(DosCall::Seek, rezor::pc::kDosSeekError);
  rezor::GetDbfRecord(t, 2);
  ExpectError(25, "File:  T.DBF  [GetDbfRecord]");
  // A failed seek counts as reaching the end, while the failed read further down clears the flag
  // again; in neither case does the record number change.
  EXPECT_TRUE(t.at_end);
  EXPECT_EQ(t.record_number, 1);

  rezor::pc::faults::Arm(DosCall::Read, 30);
  rezor::GetDbfRecord(t, 2);
  ExpectError(30, "File:  T.DBF  [GetDbfRecord]");
  EXPECT_FALSE(t.at_end);

  rezor::pc::faults::Arm(DosCall::Write, 29);
  // Seek and write failures in a rewrite give the same text, so only the DOS error number tells
  // them apart.
  rezor::PutDbfRecord(t, 1);
  ExpectError(29, "File:  T.DBF [Replace/Append/PutDbfRecord]");

  rezor::pc::faults::Arm(DosCall::Seek, 25);
  rezor::PutDbfRecord(t, 1);
  ExpectError(25, "File:  T.DBF [Replace/Append/PutDbfRecord]");
  rezor::CloseDbf(t);
}

// A full disk while appending: 101, and the record that did not reach the file is
// not counted, so the header written at close still matches the file.
TEST_F(DbfFile, ADiskFullAppendIsNotCounted) {
  KeepGoingOnError();
  WriteHostFile("T.DBF", Dbase3Image(0x03, {{"A", 'C', 3, 0}}, {" abc"}));
  DbfControl t = Open("T");
  std::memcpy(t.raw_record, " new", 4);
  // Two of the record's four bytes reach the file, as on a disk that fills up in the middle of a
  // write.
  rezor::pc::faults::ArmShortWrite(2);
  rezor::AppendDbfRecord(t);
  ExpectError(101, "File:  T.DBF [Replace/Append/PutDbfRecord]");
  EXPECT_EQ(t.record_count, 1);
  EXPECT_EQ(t.record_number, 1);
  rezor::CloseDbf(t);
  // The close succeeds and clears the error of the append: what it has to write fits, as the
  // marker goes over the first byte of the broken record.
  EXPECT_EQ(rezor::ErrorNumber, 0);
  const Bytes b = ReadHostFile("T.DBF");
  EXPECT_EQ(Le32(b, 4), 1u);
  EXPECT_EQ(b[65 + 4], 0x1A);  // the marker is back after the last whole record
}

TEST_F(DbfFile, FailuresWhileClosing) {
  KeepGoingOnError();
  struct Case {
    const char* what;
    // A plain function called just before the close; armed any earlier, the fault would strike the
    // append instead.
    void (*arm)();
    std::uint16_t number;
  };
  const Case kCases[] = {
      {"stamp stops early", [] { rezor::pc::faults::ArmShortWrite(3); }, 101},
      {"end marker fails", [] { rezor::pc::faults::Arm(DosCall::Write, 29, 1); }, 29},
      {"seek fails", [] { rezor::pc::faults::Arm(DosCall::Seek, 25); }, 25},
      {"close fails", [] { rezor::pc::faults::Arm(DosCall::Close, 6); }, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteHostFile("T.DBF", Dbase3Image(0x03, {{"A", 'C', 3, 0}}, {" abc"}));
    DbfControl t = Open("T");
    // An append rather than a rewrite, so that the close has both a stamp and an end marker to
    // write; the contents of the record do not matter here.
    rezor::AppendDbfRecord(t);
    ASSERT_EQ(rezor::ErrorNumber, 0);
    c.arm();
    rezor::CloseDbf(t);
    ExpectError(c.number, "File:  T.DBF [CloseDbf(T.DBF)]");
    // A close that fails still ends the table: the state is closed and the memory free, so the
    // caller must not try again with the same control.
    EXPECT_EQ(t.state, rezor::kDbfClosed);
    EXPECT_EQ(rezor::pc::HeapInUse(), heap_at_start_);
    // Faults not yet spent and a handle whose close was made to fail must not carry over into the
    // next case, which uses the same file name.
    rezor::pc::faults::DisarmAll();
    rezor::pc::DosCloseAll();
  }
}

TEST_F(DbfFile, FailuresWhileCreating) {
  KeepGoingOnError();
  rezor::pc::faults::Arm(DosCall::Create, rezor::pc::kDosAccessDenied);
  Create("T", {{"A", 'C', 1, 0}});
  // The text repeats the name as the caller gave it, without the added extension, and ends it with
  // a full stop; hence "T." here and "T.DBF." below.
  ExpectError(5, "Error writing T. [CreateDbf]");

  // The write stops after 40 of the 66 bytes, in the middle of the field descriptor.
  rezor::pc::faults::ArmShortWrite(40);
  Create("T.DBF", {{"A", 'C', 1, 0}});
  ExpectError(101, "Error writing T.DBF. [CreateDbf]");
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
  EXPECT_FALSE(HostFileExists("T.DBF"));  // no half header left to trip the next start

  rezor::pc::faults::Arm(DosCall::Write, 29, 1);  // the stamp at close
  Create("T", {{"A", 'C', 1, 0}});
  ExpectError(29, "File:  T.DBF [CloseDbf(T.DBF)]");
  EXPECT_FALSE(HostFileExists("T.DBT"));

  // The first Create call, for the table, passes and the second, for the memo file, fails. The
  // table is finished by then and stays on disk.
  rezor::pc::faults::Arm(DosCall::Create, rezor::pc::kDosAccessDenied, 1);
  Create("M", {{"NOTE", 'M', 10, 0}});
  ExpectError(5, "Cannot create memo file M.DBT [CreateDbf]");
  EXPECT_TRUE(HostFileExists("M.DBF"));

  rezor::pc::faults::ArmShortWrite(100, 3);  // header, stamp, marker, then the memo block
  Create("M", {{"NOTE", 'M', 10, 0}});
  ExpectError(101, "M.DBT [CreateDbf]");
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);

  // Here too the table's own close goes through, and the memo file's is the one that fails.
  rezor::pc::faults::Arm(DosCall::Close, 6, 1);
  Create("M", {{"NOTE", 'M', 10, 0}});
  ExpectError(6, "M.DBT [CreateDbf]");
}

TEST_F(DbfFile, CreateAndOpenRaiseThroughTheHaltScreen) {
  // Armed before the table is created, yet it strikes the open: creating a file is a DOS call of
  // another kind and does not use the fault up.
  rezor::pc::faults::Arm(DosCall::Open, rezor::pc::kDosAccessDenied);
  Create("T", {{"A", 'C', 1, 0}});
  EXPECT_EQ(RunToEnd([&] { Open("T"); }), 5);
  EXPECT_EQ(rezor::ErrorNumber, 5);
}

TEST_F(DbfFile, NotEnoughMemoryToOpen) {
  KeepGoingOnError();
  WriteHostFile("T.DBF", Dbase3Image(0x03, {{"A", 'C', 200, 0}, {"B", 'C', 200, 0}}, {}));
  rezor::pc::SetHeapBudget(64);  // no room for the 401-byte raw record
  Open("T");
  ExpectError(217, "Not enough memory to open T.DBF");
  // 401 bytes for the raw record leave at most 7 for the field table. The second request fails
  // after the first was granted, so the open has to give the raw record back; the heap must be at
  // 0 afterwards.
  rezor::pc::SetHeapBudget(408);  // the raw record, but not the field table
  Open("T");
  ExpectError(217, "Not enough memory to open T.DBF");
  EXPECT_EQ(rezor::pc::HeapInUse(), 0u);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

// ---- flushing ----------------------------------------------------------------

TEST_F(DbfFile, FlushAfterWriteCommitsEveryWrite) {
  Create("T", {{"A", 'C', 3, 0}});
  // Set after the creation, so the commits counted below belong to the append and the rewrite.
  rezor::FlushAfterWrite = true;
  DbfControl t = Open("T");
  std::memcpy(t.raw_record, " abc", 4);
  ResetDosCounts();
  rezor::AppendDbfRecord(t);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(g_dos_counts.commits, 1);
  // Count and end marker are already on disk with the record, so nothing is left for the close;
  // hence clean rather than appended.
  EXPECT_EQ(t.state, rezor::kDbfClean);
  const Bytes b = ReadHostFile("T.DBF");  // on disk before the close
  EXPECT_EQ(Le32(b, 4), 1u);
  EXPECT_EQ(b.size(), 66u + 4u);
  EXPECT_EQ(b.back(), 0x1A);

  ResetDosCounts();
  rezor::PutDbfRecord(t, 1);
  EXPECT_EQ(g_dos_counts.commits, 1);
  EXPECT_EQ(g_dos_counts.writes, 1);  // a rewrite is flushed, not stamped
  // The state stays changed because the date is still to be stamped, which is left to the close.
  EXPECT_EQ(t.state, rezor::kDbfChanged);

  KeepGoingOnError();
  // A failed commit is reported with the flush's own text, which does not name the table.
  rezor::pc::faults::Arm(DosCall::Commit, 29);
  rezor::PutDbfRecord(t, 1);
  ExpectError(29, "Unable to flush file [FlushFile]");
  rezor::CloseDbf(t);
}

TEST_F(DbfFile, CommitDbfStampsAndKeepsTheTableOpen) {
  Create("T", {{"A", 'C', 3, 0}});
  DbfControl t = Open("T");
  rezor::AppendDbfRecord(t);
  rezor::AppendDbfRecord(t);
  ResetDosCounts();
  // Does the work of a close on the header and the end marker but keeps handle and raw record, and
  // leaves the state clean.
  rezor::CommitDbf(t);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(g_dos_counts.commits, 1);
  EXPECT_EQ(t.state, rezor::kDbfClean);
  Bytes b = ReadHostFile("T.DBF");
  EXPECT_EQ(Le32(b, 4), 2u);
  EXPECT_EQ(b.size(), 66u + 8u);
  ResetDosCounts();
  rezor::CloseDbf(t);  // clean: nothing more to write
  EXPECT_EQ(g_dos_counts.writes, 0);
}

TEST_F(DbfFile, FlushBeforeDos330ClosesADuplicate) {
  KeepGoingOnError();
  Create("T", {{"A", 'C', 3, 0}});
  DbfControl t = Open("T");
  const rezor::pc::DosVersionInfo old{3, 20};
  ResetDosCounts();
  // The DOS version is passed in, so the older way can be tested without a machine that reports
  // 3.20. Before 3.30 there is no commit call; closing a duplicate handle makes DOS write the file
  // out and leaves the table's own handle open.
  rezor::detail::FlushFileOn(t.file, old);
  EXPECT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(g_dos_counts.commits, 0);
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 1);
  rezor::pc::faults::Arm(DosCall::Duplicate, 4);
  rezor::detail::FlushFileOn(t.file, old);
  // Failures to duplicate and to close the duplicate both give 219 instead of the DOS number (4
  // and 6 here); the text alone tells which it was.
  ExpectError(219, "Unable to get duplicate file handle [FlushFile]");
  rezor::pc::faults::Arm(DosCall::Close, 6);
  rezor::detail::FlushFileOn(t.file, old);
  ExpectError(219, "Unable to close duplicate file handle [FlushFile]");
  rezor::CloseDbf(t);
}

TEST_F(DbfFile, StampHeaderReportsWithTheTextAsItStands) {
  KeepGoingOnError();
  Create("T", {{"A", 'C', 3, 0}});
  DbfControl t = Open("T");
  // StampHeader sets the error number but no text of its own, so its callers have to set
  // ErrorWhere before they call it.
  rezor::ErrorWhere = "earlier";
  rezor::pc::faults::Arm(DosCall::Write, 29);
  rezor::StampHeader(t);
  ExpectError(29, "earlier");
  rezor::CloseDbf(t);
}

// ---- dBASE II -----------------------------------------------------------------

Bytes Dbase2Image(const std::vector<RawField>& fields, const std::vector<std::string>& records) {
  // The header has a fixed size, 8 + 32 x 16 + 1 = 521 bytes, however few fields there are; what
  // follows the terminator stays zero.
  Bytes b(rezor::kDbase2HeaderLength, 0);
  b[0] = 2;
  // Only the low byte of the 16-bit count is filled in, so the helper is good for up to 255
  // records. The record length below is likewise a single byte.
  b[1] = static_cast<std::uint8_t>(records.size());
  b[3] = 7, b[4] = 4, b[5] = 85;  // month, day, year
  std::size_t length = 1;
  for (const RawField& f : fields) length += f.width;
  b[6] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Descriptors are 16 bytes from offset 8, with the type at 11, the width at 12 and the
    // decimals at 15. A name may have 11 characters at most, or it would run into the type.
    std::uint8_t* d = b.data() + 8 + 16 * i;
    std::memcpy(d, fields[i].name.data(), fields[i].name.size());
    d[11] = static_cast<std::uint8_t>(fields[i].type);
    d[12] = fields[i].width;
    d[15] = fields[i].decimals;
  }
  b[8 + 16 * fields.size()] = 0x0D;
  for (const std::string& r : records) b.insert(b.end(), r.begin(), r.end());
  b.push_back(0x1A);
  return b;
}

TEST_F(DbfFile, Dbase2TablesAreReadAndUpdated) {
  const Bytes image = Dbase2Image({{"NAME", 'C', 4, 0}, {"QTY", 'N', 5, 1}}, {" abcd  1.5", " efgh 22.0"});
  WriteHostFile("OLD.DBF", image);
  DbfControl t = Open("OLD");
  ASSERT_EQ(rezor::ErrorNumber, 0);
  // The fixed length, not one worked out from the two fields, so record 1 starts at 521.
  EXPECT_EQ(t.header_length, 521);
  EXPECT_EQ(t.record_length, 10);
  EXPECT_EQ(t.record_count, 2);
  ASSERT_EQ(t.field_count, 2);
  EXPECT_EQ(t.fields[1].name.str(), "QTY");
  EXPECT_EQ(t.fields[1].width, 5);
  EXPECT_EQ(t.fields[1].decimals, 1);
  // Counted as in the newer format: the flag and the 4 bytes of NAME come first.
  EXPECT_EQ(t.fields[1].offset, 5);
  rezor::GetDbfRecord(t, 2);
  EXPECT_EQ(std::string(t.raw_record, t.raw_record + 10), " efgh 22.0");
  std::memcpy(t.raw_record, " ijkl  3.0", 10);
  // The record read just before was number 2 of 2; the append still goes to the end of the table
  // and does not write over the current record.
  rezor::AppendDbfRecord(t);
  rezor::CloseDbf(t);
  ASSERT_EQ(rezor::ErrorNumber, 0);

  Bytes expected = image;
  expected[1] = 3, expected[2] = 0;
  expected[3] = 3, expected[4] = 15, expected[5] = 124;  // month, day, year - 1900
  // The old marker goes, the new record takes its place and a marker is added again, as for the
  // newer format.
  expected.pop_back();
  for (char c : std::string(" ijkl  3.0")) expected.push_back(static_cast<std::uint8_t>(c));
  expected.push_back(0x1A);
  EXPECT_EQ(ReadHostFile("OLD.DBF"), expected);
}

// A dBASE II header counts records in 16 bits. Found by fuzzing: an append to a
// table of 65535 records was stamped as a count of 0, and the table seemed empty.
TEST_F(DbfFile, ADbase2TableTakesNoRecordItsHeaderCannotCount) {
  KeepGoingOnError();
  Bytes image = Dbase2Image({{"NAME", 'C', 4, 0}}, {" abcd"});
  // The file itself holds a single record, which is enough because the refusal rests on the
  // header's count and comes before any access to the record's place.
  image[1] = 0xFF, image[2] = 0xFF;  // 65535 records, as the header says
  WriteHostFile("OLD.DBF", image);
  DbfControl t = Open("OLD");
  ASSERT_EQ(rezor::ErrorNumber, 0);
  ASSERT_EQ(t.record_count, 65535);
  rezor::AppendDbfRecord(t);
  ExpectError(212, "File:  OLD.DBF [Replace/Append/PutDbfRecord]");
  EXPECT_EQ(t.record_count, 65535);
  // Also shows that a call that succeeds sets ErrorNumber back to 0.
  rezor::PutDbfRecord(t, 1);  // a rewrite is still possible
  EXPECT_EQ(rezor::ErrorNumber, 0);
  rezor::CloseDbf(t);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  const Bytes after = ReadHostFile("OLD.DBF");
  ASSERT_GE(after.size(), 3u);
  // The close after the rewrite stamps the header and must put the same full count back.
  EXPECT_EQ(after[1], 0xFF);
  EXPECT_EQ(after[2], 0xFF);
}

TEST_F(DbfFile, DamagedDbase2Files) {
  KeepGoingOnError();
  const Bytes good = Dbase2Image({{"NAME", 'C', 4, 0}}, {" abcd"});
  // One byte short of the fixed header of 521. Unlike a newer table that is too short, this gives
  // "is not a dBASE database" and not "Error reading".
  WriteHostFile("OLD.DBF", Bytes(good.begin(), good.begin() + 520));
  Open("OLD");
  ExpectError(210, "OLD.DBF is not a dBASE database.");
  Bytes full(600, 0);
  full[0] = 2;
  full[6] = 2;
  // The last descriptor starts at 8 + 31 x 16 = 504 and ends at 519; byte 520, where the
  // terminator of a full header would stand, stays zero.
  for (std::size_t at = 8; at + 16 <= 521; at += 16) full[at] = 'F', full[at + 11] = 'C', full[at + 12] = 1;
  WriteHostFile("OLD.DBF", full);  // 32 descriptors and no terminator
  Open("OLD");
  ExpectError(210, "OLD.DBF is not a dBASE database.");
  EXPECT_EQ(rezor::pc::DosOpenHandles(), 0);
}

// ---- names ---------------------------------------------------------------------

TEST(FileNames, DefaultForceStrip) {
  struct Case {
    const char* name;
    // The extension is added only when the last part of the path has no dot; "T." counts as having
    // one and is left alone.
    const char* default_ext;
    // Whatever follows the first dot of the last part is replaced, so A.B.C becomes A.DBF, while
    // the dot in the directory A.B is not touched.
    const char* force_ext;
    // The bare name is cut to 8 characters and loses its trailing blanks; the drive and the
    // directory stay as they are.
    const char* stripped;
  };
  const Case kCases[] = {
      {"T", "T.DBF", "T.DBF", "T"},
      {"T.X", "T.X", "T.DBF", "T"},
      {"CTL\\_VER.DBF", "CTL\\_VER.DBF", "CTL\\_VER.DBF", "CTL\\_VER"},
      {"C:\\A.B\\FILE", "C:\\A.B\\FILE.DBF", "C:\\A.B\\FILE.DBF", "C:\\A.B\\FILE"},
      {"C:NAME", "C:NAME.DBF", "C:NAME.DBF", "C:NAME"},
      {"LONGFILENAME", "LONGFILE.DBF", "LONGFILE.DBF", "LONGFILE"},
      {"AB  .TXT", "AB  .TXT", "AB.DBF", "AB"},
      {"AB  ", "AB.DBF", "AB.DBF", "AB"},
      {"T.", "T.", "T.DBF", "T"},
      {"A.B.C", "A.B.C", "A.DBF", "A"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rezor::DefaultExt(c.name, "DBF"), c.default_ext);
    EXPECT_EQ(rezor::ForceExt(c.name, "DBF"), c.force_ext);
    EXPECT_EQ(rezor::StripExt(c.name), c.stripped);
  }
  EXPECT_EQ(rezor::ForceExt("T", "DBTX"), "T.DBT");  // at most three characters
  const std::string dir = "C:\\" + std::string(74, 'D') + "\\";  // 78 characters
  // 78 + 1 characters already fill the 79, so nothing of ".DBF" fits and the name comes back
  // without an extension.
  EXPECT_EQ(rezor::DefaultExt(dir + "X", "DBF"), dir + "X");   // the result keeps 79
  EXPECT_EQ(rezor::DefaultExt(dir + "XYZ", "DBF"), dir + "X");  // and the name only 79
}

}  // namespace
}  // namespace tables_test
