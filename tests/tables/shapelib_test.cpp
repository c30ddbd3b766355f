// Interoperability with an independent dBASE implementation, shapelib: every
// table the engine writes opens there with the right fields and values, and the
// tables it writes open here with the right buffer values.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <cstring>
#include <string>

#include "rezor/errors/errors.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/real48.h"
#include "rezor/tables/records.h"
#include "tests/tables/tables_fixture.h"

namespace tables_test {
namespace {

// Fixture that adds a view through shapelib to the engine's test directory. The tests write
// through one library, close the table, then check it through the other.
class Shapelib : public TablesTest {
 protected:
  // Takes a path relative to the test directory and maps it to the host file. ASSERT macros need a
  // void function, so a failed open is only recorded here and the null handle is returned; callers
  // must stop on null themselves before using it.
  DBFHandle OpenThere(const std::string& relative, const char* mode = "rb") {
    DBFHandle h = DBFOpen(HostPath(relative).c_str(), mode);
    EXPECT_NE(h, nullptr) << relative;
    return h;
  }
  struct FieldInfo {
    std::string name;
    char type;
    int width, decimals;
  };
  // The type comes from DBFGetNativeFieldType because the type DBFGetFieldInfo returns is
  // shapelib's own classification, which would not tell an F field from an N field. The name
  // buffer has room for the longest name shapelib copies and its terminating zero.
  static FieldInfo Info(DBFHandle h, int i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(h, i, name, &width, &decimals);
    return {name, DBFGetNativeFieldType(h, i), width, decimals};
  }
};

// A buffer for the table below: C 20, N 10.3, N 8.0, D 8, L 1, F 7.2. Slots have
// no gaps, so a buffer with 32-bit slots is a packed struct.
#pragma pack(push, 1)
struct Mixed {
  // Every record buffer starts with this byte: 1 marks the record as deleted, 0 as live. The field
  // slots follow in the order of the table's fields.
  std::uint8_t deleted;
  rezor::pc::PString<20> name;
  rezor::pc::Real48 amount;
  std::int32_t count;
  // The slot holds the date as display text such as 03/15/24, while the file holds the eight
  // digits 20240315. That is why a D 8 field takes a string of 10 here.
  rezor::pc::PString<10> when;
  std::uint8_t ok;
  rezor::pc::Real48 rate;
};
struct MixedBig {  // Mixed and N 10.0
  Mixed m;
  std::int32_t big;
};
struct MemoRecord {
  std::uint8_t deleted;
  std::int32_t note;
  rezor::pc::PString<5> title;
};
#pragma pack(pop)
// Deleted byte, then name, amount, count, when, ok and rate: 50 bytes. A string slot is one byte
// longer than its capacity, for the length, so C 20 takes 21.
static_assert(sizeof(Mixed) == 1 + 21 + 6 + 4 + 11 + 1 + 6);

TEST_F(Shapelib, ReadsTheProgramsControlTables) {
  ASSERT_EQ(rezor::pc::DosMakeDir("CTL"), 0);
  Create("CTL\\_VER.DBF", {{"NUM", 'N', 5, 2}});
  Create("CTL\\_GSET.DBF", {{"ULOGPATH", 'C', 45, 0}});
  struct {
    std::uint8_t deleted;
    rezor::pc::Real48 num;
  } version{};
  // 7 is the deleted byte plus the six bytes of a Real48. USE reports an error when this size
  // differs from the one the table's fields call for.
  rezor::USE("CTL\\_VER.DBF", &version, 7);
  version.num = rezor::pc::Real48(1.0);
  rezor::Append();
  struct {
    std::uint8_t deleted;
    rezor::pc::PString<45> path;
  } settings{};
  // 47 is the deleted byte, the length byte and 45 characters.
  rezor::USE("CTL\\_GSET.DBF", &settings, 47);
  settings.path = "C:\\TBBS\\";
  rezor::Append();
  // Ends the engine's use of the table before shapelib opens the same file.
  rezor::USE("", nullptr, 0);
  ASSERT_EQ(rezor::ErrorNumber, 0);

  DBFHandle v = OpenThere("CTL/_VER.DBF");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(DBFGetFieldCount(v), 1);
  EXPECT_EQ(DBFGetRecordCount(v), 1);
  const FieldInfo num = Info(v, 0);
  EXPECT_EQ(num.name, "NUM");
  EXPECT_EQ(num.type, 'N');
  EXPECT_EQ(num.width, 5);
  EXPECT_EQ(num.decimals, 2);
  EXPECT_EQ(DBFReadDoubleAttribute(v, 0, 0), 1.0);
  DBFClose(v);

  DBFHandle s = OpenThere("CTL/_GSET.DBF");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(DBFGetRecordCount(s), 1);
  const FieldInfo path = Info(s, 0);
  EXPECT_EQ(path.name, "ULOGPATH");
  EXPECT_EQ(path.type, 'C');
  EXPECT_EQ(path.width, 45);
  EXPECT_STREQ(DBFReadStringAttribute(s, 0, 0), "C:\\TBBS\\");
  DBFClose(s);
}

TEST_F(Shapelib, ReadsEveryTypeWeWrite) {
  // Names and type letters are given in lower case; the expectations below are in upper case, so
  // the conversion at creation is tested too.
  Create("MIX", {{"name", 'c', 20, 0},
                 {"amount", 'n', 10, 3},
                 {"count", 'n', 8, 0},
                 {"when", 'd', 8, 0},
                 {"ok", 'l', 1, 0},
                 {"rate", 'f', 7, 2}});
  Mixed m{};
  rezor::USE("MIX", &m, sizeof m);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  struct Row {
    const char* name;
    double amount;
    std::int32_t count;
    const char* when;  // month/day/year: the start-up format
    bool ok, deleted;
    double rate;
  };
  const Row kRows[] = {
      {"first", 1.5, 42, "03/15/24", true, false, 0.25},
      {"second row", -1234.567, -7, "12/31/99", false, true, -3.14159},
      {"", 0.0, 0, "  /  /  ", false, false, 0.0},
      {"tiny", 0.0625, 2000000000, "01/01/00", true, false, 99999.0},  // count, rate do not fit
  };
  // One buffer serves all rows, so each pass sets every slot; a slot left out would carry the
  // previous row's value into the next record.
  for (const Row& r : kRows) {
    m.deleted = r.deleted;
    m.name = r.name;
    m.amount = rezor::pc::Real48(r.amount);
    m.count = r.count;
    m.when = r.when;
    m.ok = r.ok;
    m.rate = rezor::pc::Real48(r.rate);
    rezor::Append();
    ASSERT_EQ(rezor::ErrorNumber, 0);
  }
  rezor::USE("", nullptr, 0);

  DBFHandle h = OpenThere("MIX.DBF");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(DBFGetFieldCount(h), 6);
  EXPECT_EQ(DBFGetRecordCount(h), 4);
  const FieldInfo kFields[] = {{"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 10, 3}, {"COUNT", 'N', 8, 0},
                               {"WHEN", 'D', 8, 0},  {"OK", 'L', 1, 0},      {"RATE", 'F', 7, 2}};
  for (int i = 0; i < 6; ++i) {
    const FieldInfo f = Info(h, i);
    EXPECT_EQ(f.name, kFields[i].name);
    EXPECT_EQ(f.type, kFields[i].type);
    EXPECT_EQ(f.width, kFields[i].width);
    EXPECT_EQ(f.decimals, kFields[i].decimals);
  }
  // The field is padded to 20 characters in the file; shapelib trims the blanks when it returns
  // the string.
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 0), "first");
  EXPECT_EQ(DBFReadDoubleAttribute(h, 0, 1), 1.5);
  EXPECT_EQ(DBFReadIntegerAttribute(h, 0, 2), 42);
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 3), "20240315");
  EXPECT_STREQ(DBFReadLogicalAttribute(h, 0, 4), "T");
  EXPECT_EQ(DBFReadDoubleAttribute(h, 0, 5), 0.25);
  EXPECT_FALSE(DBFIsRecordDeleted(h, 0));

  EXPECT_STREQ(DBFReadStringAttribute(h, 1, 0), "second row");
  // Real48 holds this value only approximately, but writing it with three decimals gives the
  // digits -1234.567 again, which parse to the same double as the literal.
  EXPECT_EQ(DBFReadDoubleAttribute(h, 1, 1), -1234.567);
  EXPECT_EQ(DBFReadIntegerAttribute(h, 1, 2), -7);
  // The buffer text has a two-digit year, and 99 is stored as 2099. A 1999 date therefore cannot
  // be rebuilt from the text alone, which matters for the rewrite test at the end.
  EXPECT_STREQ(DBFReadStringAttribute(h, 1, 3), "20991231");
  EXPECT_STREQ(DBFReadLogicalAttribute(h, 1, 4), "F");
  EXPECT_EQ(DBFReadDoubleAttribute(h, 1, 5), -3.14);
  EXPECT_TRUE(DBFIsRecordDeleted(h, 1));

  EXPECT_STREQ(DBFReadStringAttribute(h, 2, 0), "");
  EXPECT_STREQ(DBFReadStringAttribute(h, 2, 3), "");  // a blank date
  EXPECT_EQ(DBFReadDoubleAttribute(h, 2, 1), 0.0);

  EXPECT_EQ(DBFReadDoubleAttribute(h, 3, 1), 0.063);  // half a unit rounds away from zero
  // Asterisks also read as the number 0, so this check alone would pass for a stored zero; the
  // null check after it shows the overflow.
  EXPECT_EQ(DBFReadIntegerAttribute(h, 3, 2), 0);      // ten digits do not fit in eight
  EXPECT_TRUE(DBFIsAttributeNULL(h, 3, 2));            // shapelib reads asterisks as null
  // 99999.00 needs eight characters and the field has seven.
  EXPECT_TRUE(DBFIsAttributeNULL(h, 3, 5));
  EXPECT_STREQ(DBFReadStringAttribute(h, 3, 3), "20000101");
  DBFClose(h);
}

TEST_F(Shapelib, ReadsATableWithAMemoField) {
  Create("MEMO", {{"NOTE", 'M', 10, 0}, {"TITLE", 'C', 5, 0}});
  MemoRecord rec{};
  // Deleted byte 1, memo number 4, title 5 plus its length byte.
  static_assert(sizeof rec == 11);
  rezor::USE("MEMO", &rec, sizeof rec);
  // The memo field is handled as a plain number in a 32-bit slot and stored as its digits; no memo
  // text is involved.
  rec.note = 17;
  rec.title = "abc";
  rezor::Append();
  rezor::USE("", nullptr, 0);
  DBFHandle h = OpenThere("MEMO.DBF");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Info(h, 0).type, 'M');
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 0), "17");
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 1), "abc");
  DBFClose(h);
}

// Creates a table with Mixed's fields and three records: an ordinary one, a deleted one whose name
// and count fill their fields, and one with every field null. It returns void so that the ASSERT
// macros can be used.
void WriteWithShapelib(const std::string& path) {
  DBFHandle h = DBFCreate(path.c_str());
  ASSERT_NE(h, nullptr);
  // DBFAddField returns the index of the new field, or -1 on failure, so these checks also pin the
  // field order that Mixed relies on.
  ASSERT_EQ(DBFAddField(h, "NAME", FTString, 20, 0), 0);
  ASSERT_EQ(DBFAddField(h, "AMOUNT", FTDouble, 10, 3), 1);
  ASSERT_EQ(DBFAddField(h, "COUNT", FTInteger, 8, 0), 2);
  ASSERT_EQ(DBFAddField(h, "WHEN", FTDate, 8, 0), 3);
  ASSERT_EQ(DBFAddField(h, "OK", FTLogical, 1, 0), 4);
  // FTDouble would create an N field; the F type has to be asked for by its letter.
  ASSERT_EQ(DBFAddNativeFieldType(h, "RATE", 'F', 7, 2), 5);
  DBFWriteStringAttribute(h, 0, 0, "alpha");
  DBFWriteDoubleAttribute(h, 0, 1, 12.345);
  DBFWriteIntegerAttribute(h, 0, 2, -815);
  // shapelib writes a date field only directly: its string writer treats it as a number.
  DBFWriteAttributeDirectly(h, 0, 3, const_cast<char*>("20240315"));
  DBFWriteLogicalAttribute(h, 0, 4, 'T');
  DBFWriteDoubleAttribute(h, 0, 5, 2.5);
  DBFWriteStringAttribute(h, 1, 0, "a somewhat long name");
  DBFWriteDoubleAttribute(h, 1, 1, -0.5);
  // The largest integer that eight digits can hold.
  DBFWriteIntegerAttribute(h, 1, 2, 99999999);
  DBFWriteAttributeDirectly(h, 1, 3, const_cast<char*>("19991231"));
  DBFWriteLogicalAttribute(h, 1, 4, 'F');
  DBFWriteDoubleAttribute(h, 1, 5, -1.0);
  DBFMarkRecordDeleted(h, 1, 1);
  for (int f = 0; f < 6; ++f) DBFWriteNULLAttribute(h, 2, f);  // shapelib's empty values
  DBFClose(h);
}

TEST_F(Shapelib, TablesItWritesOpenHere) {
  WriteWithShapelib(HostPath("SHP.DBF"));
  Mixed m;
  // USE also loads the first record into the buffer, so the checks on m below need no read of
  // their own.
  rezor::USE("shp", &m, sizeof m);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  // The count includes the deleted record.
  EXPECT_EQ(rezor::RecCount(), 3);
  EXPECT_EQ(m.deleted, 0);
  // Unlike shapelib, the engine keeps the padding: 5 letters and 15 blanks fill the 20 characters.
  EXPECT_EQ(m.name.str(), "alpha" + std::string(15, ' '));
  // 12.345 has no exact binary form, so the expected value is rounded through Real48 as well. 2.5
  // below is exact and needs no such step.
  EXPECT_EQ(static_cast<double>(m.amount), static_cast<double>(rezor::pc::Real48(12.345)));
  EXPECT_EQ(m.count, -815);
  EXPECT_EQ(m.when.str(), "03/15/24");
  EXPECT_EQ(m.ok, 1);
  EXPECT_EQ(static_cast<double>(m.rate), 2.5);

  rezor::WorkArea& a = *rezor::CurrentWorkArea();
  // Moving to another record takes two steps: GetDbfRecord fetches it into the table,
  // RecordToBuffer decodes it into m. Records count from 1 here and from 0 in shapelib, so 2 is
  // shapelib's record 1.
  rezor::GetDbfRecord(a.table, 2);
  rezor::RecordToBuffer(a);
  EXPECT_EQ(m.deleted, 1);
  EXPECT_EQ(m.name.str(), "a somewhat long name");
  EXPECT_EQ(static_cast<double>(m.amount), -0.5);
  EXPECT_EQ(m.count, 99999999);
  EXPECT_EQ(m.when.str(), "12/31/99");
  EXPECT_EQ(m.ok, 0);
  EXPECT_EQ(static_cast<double>(m.rate), -1.0);

  rezor::GetDbfRecord(a.table, 3);
  rezor::RecordToBuffer(a);
  EXPECT_EQ(m.name.str(), std::string(20, ' '));
  // Null numbers arrive as 0 and a null logical as 0, so the buffer cannot tell them from real
  // zeros.
  EXPECT_EQ(static_cast<double>(m.amount), 0.0);
  EXPECT_EQ(m.count, 0);
  EXPECT_EQ(m.when.str(), "00/00/00");  // shapelib's empty date is eight zeros
  EXPECT_EQ(m.ok, 0);
  EXPECT_EQ(static_cast<double>(m.rate), 0.0);
  rezor::USE("", nullptr, 0);
  EXPECT_EQ(rezor::ErrorNumber, 0);
}

// Updated here, read there: a rewrite and an append to a shapelib table.
TEST_F(Shapelib, TablesItWritesCanBeUpdatedHere) {
  WriteWithShapelib(HostPath("SHP.DBF"));
  Mixed m;
  rezor::USE("SHP", &m, sizeof m);
  m.name = "changed";
  m.amount = rezor::pc::Real48(-99.5);
  // Rewrites record 1, which USE loaded.
  rezor::Replace();
  // The slots not set again keep their values from record 1 and go into the appended record.
  m.name = "appended";
  m.count = 123456;
  m.when = "02/29/24";
  rezor::Append();
  rezor::USE("", nullptr, 0);
  ASSERT_EQ(rezor::ErrorNumber, 0);

  DBFHandle h = OpenThere("SHP.DBF");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DBFGetRecordCount(h), 4);
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 0), "changed");
  EXPECT_EQ(DBFReadDoubleAttribute(h, 0, 1), -99.5);
  // Count was not changed before Replace, so it must come back as it was read.
  EXPECT_EQ(DBFReadIntegerAttribute(h, 0, 2), -815);
  EXPECT_STREQ(DBFReadStringAttribute(h, 1, 0), "a somewhat long name");
  EXPECT_STREQ(DBFReadStringAttribute(h, 3, 0), "appended");
  EXPECT_EQ(DBFReadIntegerAttribute(h, 3, 2), 123456);
  EXPECT_STREQ(DBFReadStringAttribute(h, 3, 3), "20240229");
  DBFClose(h);
}

// shapelib's empty values (asterisks in numbers, "00000000" as a date, "?" as a
// logical), an integer beyond 32 bits and a date of the last century survive a
// rewrite here that changes only the name: shapelib still reads them as it wrote
// them.
TEST_F(Shapelib, ValuesLeftAsReadHereStayAsItWroteThem) {
  WriteWithShapelib(HostPath("SHP.DBF"));
  {
    DBFHandle h = OpenThere("SHP.DBF", "rb+");
    ASSERT_NE(h, nullptr);
    // Adds a seventh column to the existing records, matching the extra slot in MixedBig.
    ASSERT_EQ(DBFAddField(h, "BIG", FTDouble, 10, 0), 6);
    // One more than the largest 32-bit signed integer, so the slot cannot represent it.
    DBFWriteDoubleAttribute(h, 0, 6, 2147483648.0);
    DBFWriteDoubleAttribute(h, 1, 6, 9999999999.0);
    DBFWriteNULLAttribute(h, 2, 6);
    DBFClose(h);
  }
  MixedBig rec;
  rezor::USE("SHP", &rec, sizeof rec);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  rezor::WorkArea& a = *rezor::CurrentWorkArea();
  for (std::int32_t n = 1; n <= 3; ++n) {
    rezor::GetDbfRecord(a.table, n);
    rezor::RecordToBuffer(a);
    // Only the name changes between reading and Replace; the other slots go back exactly as
    // RecordToBuffer filled them.
    rec.m.name = "renamed " + std::to_string(n);
    rezor::Replace();
    ASSERT_EQ(rezor::ErrorNumber, 0);
  }
  rezor::USE("", nullptr, 0);
  ASSERT_EQ(rezor::ErrorNumber, 0);

  DBFHandle h = OpenThere("SHP.DBF");
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 0), "renamed 1");
  // No 32-bit slot could have produced this number, so the field's stored text was kept rather
  // than written again from the buffer.
  EXPECT_EQ(DBFReadDoubleAttribute(h, 0, 6), 2147483648.0);
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 3), "20240315");
  EXPECT_STREQ(DBFReadStringAttribute(h, 1, 0), "renamed 2");
  // Converted from the buffer text 12/31/99, this would have become 20991231, as in the test of
  // all types above.
  EXPECT_STREQ(DBFReadStringAttribute(h, 1, 3), "19991231");
  EXPECT_EQ(DBFReadDoubleAttribute(h, 1, 6), 9999999999.0);
  EXPECT_TRUE(DBFIsRecordDeleted(h, 1));
  EXPECT_STREQ(DBFReadStringAttribute(h, 2, 0), "renamed 3");
  // Starts at 1 because field 0, the name, was rewritten.
  for (int f = 1; f <= 6; ++f) EXPECT_TRUE(DBFIsAttributeNULL(h, 2, f)) << f;
  EXPECT_STREQ(DBFReadStringAttribute(h, 2, 3), "00000000");
  EXPECT_STREQ(DBFReadLogicalAttribute(h, 2, 4), "?");
  DBFClose(h);
}

}  // namespace
}  // namespace tables_test
