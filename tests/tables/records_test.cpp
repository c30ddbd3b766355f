// Record buffers and record operations, through real tables: the bytes a buffer
// becomes in the file and the buffer a stored record becomes.
#include "rezor/tables/records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "rezor/errors/country.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/real48.h"
#include "rezor/tables/field_text.h"
#include "tests/tables/dos_count.h"
#include "tests/tables/tables_fixture.h"

namespace tables_test {
namespace {

// One flag byte and six for the Real48 make the 7 that the test passes to USE.
struct VersionRecord {
  std::uint8_t deleted;
  rezor::pc::Real48 num;
};
// The 47 passed to USE is the flag byte, a length byte and 45 characters.
struct SettingsRecord {
  std::uint8_t deleted;
  rezor::pc::PString<45> ulogpath;
};

// A buffer as raw bytes, with typed access at slot offsets.
struct Buffer {
  // The 0xEE fill makes a byte that no conversion wrote stand out from blanks and zeros.
  explicit Buffer(std::size_t n, std::uint8_t fill = 0xEE) : bytes(n, fill) {}
  std::vector<std::uint8_t> bytes;
  std::uint16_t size() const { return static_cast<std::uint16_t>(bytes.size()); }
  void* data() { return bytes.data(); }
  std::string Str(std::size_t at) const {
    return std::string(reinterpret_cast<const char*>(&bytes[at + 1]), bytes[at]);
  }
  // Writes the length byte and the characters and leaves the rest of the slot as it was. The
  // caller keeps s within the slot, since the bytes after it belong to the next field.
  void SetStr(std::size_t at, const std::string& s) {
    bytes[at] = static_cast<std::uint8_t>(s.size());
    std::memcpy(&bytes[at + 1], s.data(), s.size());
  }
  double Real(std::size_t at) const {
    rezor::pc::Real48 r;
    std::memcpy(r.bytes, &bytes[at], 6);
    return r.ToDouble();
  }
  void SetReal(std::size_t at, double v) {
    std::memcpy(&bytes[at], rezor::pc::Real48(v).bytes, 6);
  }
  std::int32_t Long(std::size_t at) const {
    // Slots follow each other without padding, so a value can sit at an odd offset; copying avoids
    // a misaligned read.
    std::int32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  }
  void SetLong(std::size_t at, std::int32_t v) { std::memcpy(&bytes[at], &v, 4); }
};

class Records : public TablesTest {
 protected:
  // The bytes of record n of a closed table on disk.
  std::string StoredRecord(const std::string& file, int n) {
    const Bytes b = ReadHostFile(file);
    // A DBF header holds its own length at byte 8 and the record length at byte 10, both as 16-bit
    // little-endian numbers.
    const std::size_t header = Le16(b, 8), length = Le16(b, 10);
    const std::size_t at = header + (n - 1) * length;
    // A record that is not wholly in the file gives an empty string, so the comparison fails
    // instead of reading past the end. A full result starts with the deletion flag character.
    if (at + length > b.size()) return {};
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  rezor::WorkArea& Area() { return *rezor::CurrentWorkArea(); }
};

TEST_F(Records, AppendingTheVersionRecord) {
  Create("VER", {{"NUM", 'N', 5, 2}});
  VersionRecord rec{};
  rezor::USE("VER", &rec, 7);
  rec.num = rezor::pc::Real48(1.0);
  const std::uint8_t one[6] = {0x81, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(rec.num.bytes, one, 6), 0);
  rezor::Append();
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(rezor::RecCount(), 1);
  EXPECT_EQ(rezor::RecNo(), 1);
  // After an append the table stands on the new record, so neither end flag is set.
  EXPECT_FALSE(Area().table.at_start);
  EXPECT_FALSE(Area().table.at_end);
  rezor::USE("", nullptr, 0);
  // One blank for the deletion flag, then 1.00 right-aligned in 5 characters.
  EXPECT_EQ(StoredRecord("VER.DBF", 1), "  1.00");
  EXPECT_EQ(ReadHostFile("VER.DBF").size(), 72u);
}

TEST_F(Records, AppendingTheSettingsRecord) {
  Create("GSET", {{"ULOGPATH", 'C', 45, 0}});
  SettingsRecord rec;
  rezor::USE("GSET", &rec, 47);
  // On a table without records USE has already set the string to 45 blanks at full length, so an
  // untouched buffer can be stored as it is.
  EXPECT_EQ(rec.ulogpath.str(), std::string(45, ' '));
  rec.ulogpath = "C:\\TBBS\\";
  rezor::Append();
  ASSERT_EQ(rezor::ErrorNumber, 0);
  // Append also refreshes the buffer from what it stored: the 8 characters set above come back
  // with 37 blanks behind them.
  EXPECT_EQ(rec.ulogpath.size(), 45u);  // as stored: padded to the width
  EXPECT_EQ(rec.ulogpath.str(), "C:\\TBBS\\" + std::string(37, ' '));
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(StoredRecord("GSET.DBF", 1), " C:\\TBBS\\" + std::string(37, ' '));
}

TEST_F(Records, AnUntouchedBlankBufferStoresABlankRecord) {
  Create("GSET", {{"ULOGPATH", 'C', 45, 0}});
  SettingsRecord rec;
  rezor::USE("GSET", &rec, 47);
  rezor::Append();
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(StoredRecord("GSET.DBF", 1), std::string(46, ' '));
}

TEST_F(Records, NumbersInTheirFields) {
  Create("N", {{"N52", 'N', 5, 2}, {"N30", 'N', 3, 0}, {"F41", 'F', 4, 1}});
  // A numeric field with decimals takes a 6-byte Real48 and one without takes a 4-byte integer, so
  // the slots start at 1, 7 and 11.
  Buffer buf(1 + 6 + 4 + 6);
  rezor::USE("N", buf.data(), buf.size());
  ASSERT_EQ(rezor::ErrorNumber, 0);
  struct Case {
    double n52;
    std::int32_t n30;
    double f41;
    const char* stored;
    double n52_after;
    std::int32_t n30_after;
    double f41_after;
  };
  // In the second row 123.456 becomes "123.46", six characters for a width of 5, so the field gets
  // asterisks and reads back as 0. In the first row 0.25 rounds away from zero to 0.3, and in the
  // last -0.04 rounds to 0.0 and loses its sign.
  const Case kCases[] = {
      {-1.0, -12, 0.25, " -1.00-12 0.3", -1.0, -12, 0.3},
      {123.456, 1000, -99.95, " ************", 0, 0, 0},
      {99.994, 999, 99.94, " 99.9999999.9", 99.99, 999, 99.9},
      {0.004, 0, -0.04, "  0.00  0 0.0", 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    buf.SetReal(1, c.n52);
    buf.SetLong(7, c.n30);
    buf.SetReal(11, c.f41);
    rezor::Append();
    ASSERT_EQ(rezor::ErrorNumber, 0);
    // The 13 bytes are the flag and the widths 5, 3 and 4, checked in memory while the table is
    // still open.
    EXPECT_EQ(std::string(Area().table.raw_record, Area().table.raw_record + 13), c.stored);
    // The buffer holds the values as stored.
    EXPECT_EQ(buf.Real(1), static_cast<double>(rezor::pc::Real48(c.n52_after)));
    EXPECT_EQ(buf.Long(7), c.n30_after);
    EXPECT_EQ(buf.Real(11), static_cast<double>(rezor::pc::Real48(c.f41_after)));
  }
}

TEST_F(Records, LogicalFieldsReadEveryTrueLetter) {
  WriteHostFile("L.DBF", Dbase3Image(0x03, {{"OK", 'L', 1, 0}},
                                     {" y", " Y", " t", " T", " n", " F", " ?", "  ", "*x"}));
  std::uint8_t buf[2];
  rezor::USE("L", buf, 2);
  const int kTrue[] = {1, 1, 1, 1, 0, 0, 0, 0, 0};
  for (int n = 1; n <= 9; ++n) {
    // GetDbfRecord loads the raw record and makes it the current one; RecordToBuffer then converts
    // it into buf. Both are needed, in this order, before buf can be checked or a later Replace
    // can write to that record.
    rezor::GetDbfRecord(Area().table, n);
    rezor::RecordToBuffer(Area());
    EXPECT_EQ(buf[1], kTrue[n - 1]) << n;
    // The ninth record starts with an asterisk, the deletion mark, which reads as 1.
    EXPECT_EQ(buf[0], n == 9 ? 1 : 0) << n;
  }
  rezor::GoTop();
  rezor::Replace();  // left as read: "y" goes back as it was
  rezor::GetDbfRecord(Area().table, 5);
  rezor::RecordToBuffer(Area());
  buf[1] = 1;  // "n" made true is written as "T"
  rezor::Replace();
  rezor::GetDbfRecord(Area().table, 4);
  rezor::RecordToBuffer(Area());
  buf[1] = 0;  // and "T" made false as "F"
  rezor::Replace();
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(StoredRecord("L.DBF", 1), " y");
  EXPECT_EQ(StoredRecord("L.DBF", 5), " T");
  EXPECT_EQ(StoredRecord("L.DBF", 4), " F");
}

TEST_F(Records, TheDeletionFlagBothWays) {
  Create("D", {{"A", 'C', 2, 0}});
  Buffer buf(4);
  rezor::USE("D", buf.data(), buf.size());
  buf.bytes[0] = 1;
  buf.SetStr(1, "ab");
  rezor::Append();
  // After the first append the buffer still holds "ab", so the second record differs in the flag
  // alone.
  buf.bytes[0] = 0;
  rezor::Append();
  rezor::GoTop();
  EXPECT_EQ(buf.bytes[0], 1);
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(StoredRecord("D.DBF", 1), "*ab");
  EXPECT_EQ(StoredRecord("D.DBF", 2), " ab");
}

TEST_F(Records, DatesFollowTheCountrySettings) {
  // A date slot has room for a length byte and ten characters, even while two-digit years use only
  // eight.
  Buffer buf(1 + 11);
  struct Case {
    int code;
    bool century;
    const char* text;     // as read from 19991231
    const char* changed;  // set by the program
    const char* written;
  };
  // Changing the day in a two-digit text loses the old century: 31-12-99 was read from 1999, but
  // 30-12-99 is converted afresh and becomes 2099. In the first case the text itself carries all
  // four digits, so 1999 stays.
  const Case kCases[] = {
      {0, true, "12/31/1999", "12/30/1999", " 19991230"},
      {3, false, "31-12-99", "30-12-99", " 20991230"},  // the century of the start-up rule
      {5, false, "31.12.99", "30.12.99", " 20991230"},
      {2, false, "31/12/99", "30/12/99", " 20991230"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Each case needs a fresh file, because the one before it changed the stored date.
    WriteHostFile("DT.DBF", Dbase3Image(0x03, {{"WHEN", 'D', 8, 0}}, {" 19991231", "         "}));
    // The settings must be in place before USE, which converts the first record at once.
    rezor::DateFormat = static_cast<std::uint8_t>(c.code);
    rezor::CenturyOn = c.century;
    rezor::USE("DT", buf.data(), buf.size());
    EXPECT_EQ(buf.Str(1), c.text);
    rezor::Replace();  // left as read: the stored date, whatever the century rule says
    EXPECT_EQ(std::string(Area().table.raw_record, Area().table.raw_record + 9), " 19991231");
    buf.SetStr(1, c.changed);
    rezor::Replace();
    EXPECT_EQ(buf.Str(1), c.changed);  // read back as written
    rezor::GetDbfRecord(Area().table, 2);
    rezor::RecordToBuffer(Area());
    EXPECT_EQ(buf.Str(1), rezor::BlankDate());  // an empty date reads as the blank text
    rezor::USE("", nullptr, 0);
    EXPECT_EQ(StoredRecord("DT.DBF", 1), c.written);
  }
}

TEST_F(Records, ABlankDateTextIsWrittenAsEightBlanks) {
  Create("DT", {{"WHEN", 'D', 8, 0}});
  Buffer buf(12);
  for (int code : {0, 2, 3, 5}) {
    rezor::DateFormat = static_cast<std::uint8_t>(code);
    rezor::USE("DT", buf.data(), buf.size());
    // Set after USE, because from the second pass on the table has a record and USE loads it into
    // the buffer. The dotted text counts as blank under each of these codes, whatever separator
    // the code itself uses.
    buf.SetStr(1, "  .  .    ");
    rezor::Append();
    EXPECT_EQ(std::string(Area().table.raw_record, Area().table.raw_record + 9), std::string(9, ' '));
    rezor::USE("", nullptr, 0);
  }
}

TEST_F(Records, ClearRecordBlanksEverySlotAndTouchesNothingElse) {
  WriteHostFile("ALL.DBF", Dbase3Image(0x03,
                                       {{"C", 'C', 3, 0},
                                        {"D", 'D', 8, 0},
                                        {"N", 'N', 6, 2},
                                        {"I", 'N', 4, 0},
                                        {"M", 'M', 10, 0},
                                        {"L", 'L', 1, 0}},
                                       {std::string("*") + "abc" + "20240315" + " 12.50" + "  42" + "         7" + "T"}));
  // The slots start at 0 for the flag, 1 for C, 5 for D, 16 for N, 22 for I, 26 for M and 30 for
  // L; the offsets below rely on this.
  Buffer buf(1 + 4 + 11 + 6 + 4 + 4 + 1);
  rezor::USE("ALL", buf.data(), buf.size());
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(buf.bytes[0], 1);
  EXPECT_EQ(buf.Str(1), "abc");
  EXPECT_EQ(buf.Str(5), "03/15/24");
  EXPECT_EQ(buf.Real(16), 12.5);
  EXPECT_EQ(buf.Long(22), 42);
  EXPECT_EQ(buf.Long(26), 7);
  EXPECT_EQ(buf.bytes[30], 1);

  ResetDosCounts();
  rezor::ClearRecord();
  // ClearRecord works in memory alone: no disk call, and the position stays.
  EXPECT_EQ(g_dos_counts.total(), 0);
  EXPECT_EQ(rezor::RecNo(), 1);
  // A blank string keeps its full length, here 3 blanks and not length 0, and a blank date keeps
  // its separators. The flag, the numbers, the block number and the logical are plain zeros.
  std::vector<std::uint8_t> blank(buf.bytes.size(), 0);
  blank[1] = 3;
  std::memset(&blank[2], ' ', 3);
  blank[5] = 8;
  std::memcpy(&blank[6], "  /  /  ", 8);
  // The date's length and text fill bytes 5 to 13. Bytes 14 and 15 are spare room in its slot and
  // mean nothing, so the comparison leaves them out.
  EXPECT_EQ(std::vector<std::uint8_t>(buf.bytes.begin(), buf.bytes.begin() + 14),
            std::vector<std::uint8_t>(blank.begin(), blank.begin() + 14));
  EXPECT_EQ(std::vector<std::uint8_t>(buf.bytes.begin() + 16, buf.bytes.end()),
            std::vector<std::uint8_t>(blank.begin() + 16, blank.end()));

  // Written back: all blank, zero and false.
  rezor::Replace();
  rezor::USE("", nullptr, 0);
  // After ClearRecord the zeros count as values set by the program: they are written as 0.00 and
  // 0, not as blank fields.
  EXPECT_EQ(StoredRecord("ALL.DBF", 1), std::string(" ") + "   " + "        " + "  0.00" + "   0" +
                                             "         0" + "F");
}

TEST_F(Records, EveryTypeRoundTripsThroughTheFile) {
  // The widths given as 0 for D, M and L become 8, 10 and 1, as the stored record below shows.
  Create("RT", {{"NAME", 'C', 10, 0},
                {"BORN", 'D', 0, 0},
                {"PRICE", 'N', 9, 3},
                {"QTY", 'N', 6, 0},
                {"RATE", 'F', 12, 5},
                {"NOTE", 'M', 0, 0},
                {"OK", 'L', 0, 0}});
  // The slots start at 0, 1, 12, 23, 29, 33, 39 and 43.
  const std::uint16_t size = 1 + 11 + 11 + 6 + 4 + 6 + 4 + 1;
  Buffer in(size), out(size, 0);  // USE zero-fills the buffer of an empty table
  rezor::USE("RT", in.data(), in.size());
  ASSERT_EQ(rezor::ErrorNumber, 0);
  in.bytes[0] = 0;
  in.SetStr(1, "Zoe \x84rger");
  in.SetStr(12, "01/02/03");
  in.SetReal(23, -1234.5);
  in.SetLong(29, -99999);
  in.SetReal(33, 3.14159);
  in.SetLong(39, 123);
  in.bytes[43] = 1;
  // Append refreshes the buffer with the stored form, so the 9-character name gains its blank and
  // the rate becomes the value of its five-decimal text. The byte-for-byte match at the end
  // depends on this.
  rezor::Append();
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(StoredRecord("RT.DBF", 1), std::string(" ") + "Zoe \x84rger " + "20030102" + "-1234.500" +
                                            "-99999" + "     3.14159" + "       123" + "T");

  rezor::USE("RT", out.data(), out.size());
  EXPECT_EQ(out.bytes, in.bytes);
}

TEST_F(Records, GoTopLoadsTheFirstRecord) {
  WriteHostFile("T.DBF", Dbase3Image(0x03, {{"A", 'C', 2, 0}}, {" ab", " cd"}));
  Buffer buf(4);
  rezor::USE("T", buf.data(), buf.size());
  rezor::GetDbfRecord(Area().table, 2);
  rezor::RecordToBuffer(Area());
  EXPECT_EQ(buf.Str(1), "cd");
  ResetDosCounts();
  rezor::GoTop();
  EXPECT_EQ(g_dos_counts.total(), 2);
  EXPECT_EQ(buf.Str(1), "ab");
  EXPECT_EQ(rezor::RecNo(), 1);

  // On an empty table nothing changes.
  WriteHostFile("E.DBF", Dbase3Image(0x03, {{"A", 'C', 2, 0}}, {}));
  rezor::USE("E", buf.data(), buf.size());
  // A marker that would vanish if GoTop loaded a blank record here.
  buf.SetStr(1, "zz");
  ResetDosCounts();
  rezor::GoTop();
  EXPECT_EQ(g_dos_counts.total(), 0);
  EXPECT_EQ(buf.Str(1), "zz");
  EXPECT_EQ(rezor::RecNo(), 0);
  EXPECT_TRUE(Area().table.at_end);
}

TEST_F(Records, ReplaceWritesOverTheCurrentRecord) {
  WriteHostFile("T.DBF", Dbase3Image(0x03, {{"A", 'C', 2, 0}}, {" ab", " cd"}));
  Buffer buf(4);
  rezor::USE("T", buf.data(), buf.size());
  buf.SetStr(1, "x");
  ResetDosCounts();
  rezor::Replace();
  EXPECT_EQ(g_dos_counts.seeks, 1);
  EXPECT_EQ(g_dos_counts.writes, 1);
  // One seek, one write and no read: the padded text now in the buffer comes from the record in
  // memory.
  EXPECT_EQ(g_dos_counts.total(), 2);
  EXPECT_EQ(buf.Str(1), "x ");
  EXPECT_EQ(rezor::RecNo(), 1);
  EXPECT_EQ(rezor::RecCount(), 2);
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(StoredRecord("T.DBF", 1), " x ");
  EXPECT_EQ(StoredRecord("T.DBF", 2), " cd");
}

TEST_F(Records, ReplaceWithoutACurrentRecord) {
  KeepGoingOnError();
  Create("T", {{"A", 'C', 2, 0}});
  Buffer buf(4);
  rezor::USE("T", buf.data(), buf.size());
  rezor::Replace();
  EXPECT_EQ(rezor::ErrorNumber, 212);
  EXPECT_EQ(rezor::ErrorWhere, "Database \"C:\\T.DBF\" is empty. [REPLACE]");
  rezor::Append();
  // Sets the position directly, which reaches the case past the last record without a move that
  // would also blank the buffer.
  Area().table.record_number = 2;  // past the last record
  rezor::Replace();
  EXPECT_EQ(rezor::ErrorNumber, 212);
  EXPECT_EQ(rezor::ErrorWhere, "Database \"C:\\T.DBF\" is at EOF. [REPLACE]");
}

TEST_F(Records, ReplaceOnAnEmptyTableHalts) {
  Create("T", {{"A", 'C', 2, 0}});
  Buffer buf(4);
  rezor::USE("T", buf.data(), buf.size());
  // Without KeepGoingOnError the error ends the program, and RunToEnd hands back its number.
  EXPECT_EQ(RunToEnd([] { rezor::Replace(); }), 212);
}

// Field widths no table of ours has, from a file written elsewhere: conversions
// stay inside each field and each slot.
TEST_F(Records, OddWidthsStayInsideTheirFieldsAndSlots) {
  WriteHostFile("ODD.DBF", Dbase3Image(0x03,
                                       {{"D4", 'D', 4, 0},
                                        {"L0", 'L', 0, 0},
                                        {"C0", 'C', 0, 0},
                                        {"F0", 'F', 0, 2},
                                        {"M2", 'M', 2, 0},
                                        {"L3", 'L', 3, 0}},
                                       {std::string(" ") + "2024" + "12" + "y  "}));
  // With no buffer from the caller the engine supplies record_buffer itself, sized by its own slot
  // rules.
  rezor::USE("ODD", nullptr, 0);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  rezor::WorkArea& a = Area();
  // After the flag, a date of width 4 takes 4 + 3 bytes, just as width 8 takes 11. The empty
  // string field keeps its length byte and the zero-width F field its full 6 bytes, so M2 starts
  // at 16 and L3 at 20.
  ASSERT_EQ(a.buffer_size, 1 + 7 + 1 + 1 + 6 + 4 + 1);
  rezor::Append();  // the record as read: a copy
  ASSERT_EQ(rezor::ErrorNumber, 0);
  rezor::ClearRecord();
  std::int32_t block = 123;  // three digits for two characters
  std::memcpy(a.record_buffer + 16, &block, 4);
  a.record_buffer[20] = 1;
  rezor::Append();
  ASSERT_EQ(rezor::ErrorNumber, 0);
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(StoredRecord("ODD.DBF", 2), std::string(" ") + "2024" + "12" + "y  ");
  // The 4-character date cannot hold a whole date and is written blank; the block
  // number keeps its first characters.
  EXPECT_EQ(StoredRecord("ODD.DBF", 3), std::string(" ") + "    " + "12" + "T  ");
}

// A record written elsewhere holds texts the buffer's values cannot say again: a
// date of another century than the rule's, shapelib's empty date "00000000",
// integers beyond 32 bits, the asterisks of a number that did not fit (shapelib's
// null), a logical "?", numbers in other layouts. A field the program leaves as
// read goes back byte for byte, under every date setting.
TEST_F(Records, ValuesLeftAsReadAreWrittenBackByteForByte) {
  const std::vector<RawField> kFields = {{"D", 'D', 8, 0}, {"I", 'N', 10, 0}, {"R", 'N', 6, 2},
                                         {"L", 'L', 1, 0}, {"M", 'M', 10, 0}, {"C", 'C', 3, 0}};
  // 2147483648 is one above the 32-bit maximum and 4294967297 is 2^32 + 1, which a wrapping
  // conversion would turn into 1.
  const std::string kRecords[] = {
      std::string(" ") + "19991201" + "2147483648" + "******" + "?" + "         7" + "abc",
      std::string(" ") + "00000000" + "**********" + " 1.5  " + "y" + "0000000012" + "   ",
      std::string("*") + "        " + "    -00012" + "   -.5" + " " + "          " + "a b",
      std::string(" ") + "2024031x" + "      12.7" + "  1.50" + "N" + "  12abc   " + "\x84\x94\x81",
      std::string(" ") + "18000229" + "-999999999" + "1e2   " + "t" + "4294967297" + "xyz",
  };
  struct Setting {
    int code;
    bool century;
  };
  for (const Setting set : {Setting{0, false}, Setting{3, false}, Setting{1, true}}) {
    for (const std::string& record : kRecords) {
      SCOPED_TRACE(std::to_string(set.code) + " " + record);
      WriteHostFile("ODD.DBF", Dbase3Image(0x03, kFields, {record}));
      rezor::DateFormat = static_cast<std::uint8_t>(set.code);
      rezor::CenturyOn = set.century;
      // The slots start at 1, 12, 16, 22, 23 and 27; the next test uses the same offsets.
      Buffer buf(1 + 11 + 4 + 6 + 1 + 4 + 4);
      rezor::USE("ODD", buf.data(), buf.size());
      ASSERT_EQ(rezor::ErrorNumber, 0);
      const std::vector<std::uint8_t> as_read = buf.bytes;
      rezor::Replace();
      EXPECT_EQ(buf.bytes, as_read);
      // Bytes past the date text's length (where the slot has room) mean
      // nothing: its text is unchanged.
      const std::size_t past_date = 2u + buf.bytes[1];
      // With an 8-character date past_date is 10, still inside the slot. With 10 characters it is
      // 12, the first byte of the integer, which must not change.
      if (past_date < 12u) buf.bytes[past_date] = '9';
      rezor::Append();  // a copy of the record as read
      rezor::USE("", nullptr, 0);
      EXPECT_EQ(rezor::ErrorNumber, 0);
      EXPECT_EQ(StoredRecord("ODD.DBF", 1), record);
      EXPECT_EQ(StoredRecord("ODD.DBF", 2), record);
    }
  }
}

// A field the program changed follows the text rules, whatever the record held;
// the fields beside it stay as they were.
TEST_F(Records, OnlyTheFieldsTheProgramChangedAreConverted) {
  const std::vector<RawField> kFields = {{"D", 'D', 8, 0}, {"I", 'N', 10, 0}, {"R", 'N', 6, 2},
                                         {"L", 'L', 1, 0}, {"M", 'M', 10, 0}, {"C", 'C', 3, 0}};
  // Apart from "abc", these texts do not survive a trip through a value: 2147483648 and the
  // asterisks read as 0, "?" as false, 0007 as 7, and the year 1999 as 99. A field converted
  // without need therefore shows up in the result.
  const std::string kStored =
      std::string(" ") + "19991201" + "2147483648" + "******" + "?" + "      0007" + "abc";
  struct Case {
    const char* what;
    void (*change)(Buffer&);
    std::string written;
  };
  // Each change touches one slot, and each expected record differs from kStored in that one field.
  // The new date goes through the century rule, so its year 99 becomes 2099.
  const Case kCases[] = {
      {"date", [](Buffer& b) { b.SetStr(1, "12/02/99"); },
       std::string(" ") + "20991202" + "2147483648" + "******" + "?" + "      0007" + "abc"},
      {"blank date", [](Buffer& b) { b.SetStr(1, "  /  /  "); },
       std::string(" ") + "        " + "2147483648" + "******" + "?" + "      0007" + "abc"},
      {"integer", [](Buffer& b) { b.SetLong(12, 5); },
       std::string(" ") + "19991201" + "         5" + "******" + "?" + "      0007" + "abc"},
      {"real", [](Buffer& b) { b.SetReal(16, 1.5); },
       std::string(" ") + "19991201" + "2147483648" + "  1.50" + "?" + "      0007" + "abc"},
      {"logical", [](Buffer& b) { b.bytes[22] = 1; },
       std::string(" ") + "19991201" + "2147483648" + "******" + "T" + "      0007" + "abc"},
      {"memo", [](Buffer& b) { b.SetLong(23, 8); },
       std::string(" ") + "19991201" + "2147483648" + "******" + "?" + "         8" + "abc"},
      {"text", [](Buffer& b) { b.SetStr(27, "xy"); },
       std::string(" ") + "19991201" + "2147483648" + "******" + "?" + "      0007" + "xy "},
      {"deleted", [](Buffer& b) { b.bytes[0] = 1; },
       std::string("*") + "19991201" + "2147483648" + "******" + "?" + "      0007" + "abc"},
  };
  rezor::DateFormat = 0;
  rezor::CenturyOn = false;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteHostFile("T.DBF", Dbase3Image(0x03, kFields, {kStored}));
    Buffer buf(1 + 11 + 4 + 6 + 1 + 4 + 4);
    rezor::USE("T", buf.data(), buf.size());
    ASSERT_EQ(buf.Str(1), "12/01/99");
    ASSERT_EQ(buf.Long(12), 0);  // beyond 32 bits: 0
    c.change(buf);
    rezor::Replace();
    rezor::USE("", nullptr, 0);
    EXPECT_EQ(StoredRecord("T.DBF", 1), c.written);
  }
  // Values the program set in a cleared buffer are its own, even where they equal
  // what the record gave.
  WriteHostFile("T.DBF", Dbase3Image(0x03, kFields, {kStored}));
  Buffer buf(1 + 11 + 4 + 6 + 1 + 4 + 4);
  rezor::USE("T", buf.data(), buf.size());
  // ClearRecord cuts the tie to the record as read. Left alone, "12/01/99" would have kept
  // 19991201; set again here, it is converted to 20991201, and the cleared numbers are written as
  // zeros.
  rezor::ClearRecord();
  buf.SetStr(1, "12/01/99");
  rezor::Replace();
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(StoredRecord("T.DBF", 1),
            std::string(" ") + "20991201" + "         0" + "  0.00" + "F" + "         0" + "   ");
}

}  // namespace
}  // namespace tables_test
