// Tables defined once as constants: the layout a record struct must have is
// checked when the test compiles, and the file's fields against the definition
// at USE; shapelib reads what the definition created.
#include "rezor/tables/table_def.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <string>

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/tables/records.h"
#include "tests/tables/tables_fixture.h"

namespace tables_test {
namespace {

constexpr rezor::FieldDef kCardFields[] = {
    {"NAME", 'C', 30, 0}, {"BORN", 'D', 8, 0}, {"CREDIT", 'N', 10, 2},
    {"VISITS", 'N', 5, 0}, {"ACTIVE", 'L', 1, 0}};
constexpr rezor::TableDef kCards{"CARDS", kCardFields};

// The 32-bit slot would be aligned by the compiler: packed, the struct has no gaps.
#pragma pack(push, 1)
struct Card {
  std::uint8_t deleted;
  rezor::pc::PString<30> name;
  rezor::pc::PString<10> born;
  rezor::pc::Real48 credit;
  std::int32_t visits;
  std::uint8_t active;
};
#pragma pack(pop)
static_assert(rezor::RecordSize(kCardFields) == 1 + 31 + 11 + 6 + 4 + 1);
static_assert(rezor::SlotOffset(kCardFields, 2) == 1 + 31 + 11);
static_assert(rezor::RecordFits<Card, &Card::name, &Card::born, &Card::credit, &Card::visits,
                                &Card::active>(kCardFields));
// A date of width 0 takes the width 8, as CreateDbf gives it.
constexpr rezor::FieldDef kLooseDate[] = {{"born", 'd', 0, 0}};
static_assert(rezor::RecordSize(kLooseDate) == 1 + 11);

// Structs the check refuses.
#pragma pack(push, 1)
struct Swapped {  // two members in the wrong order, packed: only the order differs
  std::uint8_t deleted;
  rezor::pc::PString<10> born;
  rezor::pc::PString<30> name;
  rezor::pc::Real48 credit;
  std::int32_t visits;
  std::uint8_t active;
};
#pragma pack(pop)
static_assert(sizeof(Swapped) == sizeof(Card));
static_assert(!rezor::RecordFits<Swapped, &Swapped::name, &Swapped::born, &Swapped::credit,
                                 &Swapped::visits, &Swapped::active>(kCardFields));
struct Narrow {  // a name one character short
  std::uint8_t deleted;
  rezor::pc::PString<29> name;
  rezor::pc::PString<10> born;
  rezor::pc::Real48 credit;
  std::int32_t visits;
  std::uint8_t active;
  std::uint8_t pad;
};
static_assert(!rezor::RecordFits<Narrow, &Narrow::name, &Narrow::born, &Narrow::credit,
                                 &Narrow::visits, &Narrow::active>(kCardFields));
struct Gapped {  // Card without the packing: a gap before the 32-bit slot
  std::uint8_t deleted;
  rezor::pc::PString<30> name;
  rezor::pc::PString<10> born;
  rezor::pc::Real48 credit;
  std::int32_t visits;
  std::uint8_t active;
};
static_assert(!rezor::RecordFits<Gapped, &Gapped::name, &Gapped::born, &Gapped::credit,
                                 &Gapped::visits, &Gapped::active>(kCardFields));
static_assert(!rezor::SlotFits<rezor::pc::Real48>(kCardFields[3]));     // N 5.0 is an integer
static_assert(!rezor::SlotFits<std::int32_t>(kCardFields[2]));   // N 10.2 is a real
static_assert(!rezor::SlotFits<rezor::pc::PString<8>>(kCardFields[1]));  // a date holds 10
static_assert(!rezor::RecordFits<Card, &Card::name, &Card::born, &Card::credit, &Card::visits>(
    kCardFields));  // a field left out

class TableDefTest : public TablesTest {};

TEST_F(TableDefTest, OpenTableCreatesAMissingTableThatShapelibReads) {
  EXPECT_FALSE(rezor::TableExists(kCards));
  Card card{};
  rezor::OpenTable(kCards, card);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_TRUE(rezor::TableExists(kCards));
  EXPECT_EQ(rezor::RecCount(), 0);
  card.name = "Ada";
  card.credit = rezor::pc::Real48(12.5);
  card.visits = 7;
  card.active = 1;
  rezor::Append();
  rezor::USE("", nullptr, 0);

  DBFHandle h = DBFOpen(HostPath("CARDS.DBF").c_str(), "rb");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(DBFGetFieldCount(h), 5);
  const char* const kNames[] = {"NAME", "BORN", "CREDIT", "VISITS", "ACTIVE"};
  const char kTypes[] = {'C', 'D', 'N', 'N', 'L'};
  const int kWidths[] = {30, 8, 10, 5, 1};
  for (int i = 0; i < 5; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(h, i, name, &width, &decimals);
    EXPECT_STREQ(name, kNames[i]);
    EXPECT_EQ(DBFGetNativeFieldType(h, i), kTypes[i]);
    EXPECT_EQ(width, kWidths[i]);
  }
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 0), "Ada");
  EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(h, 0, 2), 12.5);
  EXPECT_EQ(DBFReadIntegerAttribute(h, 0, 3), 7);
  DBFClose(h);

  // Opened again, the existing table is used as it is.
  rezor::OpenTable(kCards, card);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_EQ(rezor::RecCount(), 1);
  const auto visits = card.visits;  // a packed member: no reference to it
  EXPECT_EQ(visits, 7);
}

TEST_F(TableDefTest, UseNamesTheFirstFieldThatDiffersFromTheDefinition) {
  KeepGoingOnError();
  struct Case {
    const char* what;
    std::initializer_list<FieldSpec> file;
    const char* field;  // the location text's second line
  };
  const Case kCases[] = {
      {"a wider name",
       {{"NAME", 'C', 31, 0}, {"BORN", 'D', 8, 0}, {"CREDIT", 'N', 10, 2}, {"VISITS", 'N', 5, 0},
        {"ACTIVE", 'L', 1, 0}},
       "Field 1: NAME C31 in the file, NAME C30 in the program"},
      {"other decimals, same slot size",
       {{"NAME", 'C', 30, 0}, {"BORN", 'D', 8, 0}, {"CREDIT", 'N', 10, 3}, {"VISITS", 'N', 5, 0},
        {"ACTIVE", 'L', 1, 0}},
       "Field 3: CREDIT N10.3 in the file, CREDIT N10.2 in the program"},
      {"another name",
       {{"NAME", 'C', 30, 0}, {"BIRTH", 'D', 8, 0}, {"CREDIT", 'N', 10, 2}, {"VISITS", 'N', 5, 0},
        {"ACTIVE", 'L', 1, 0}},
       "Field 2: BIRTH D8 in the file, BORN D8 in the program"},
      {"a field missing",
       {{"NAME", 'C', 30, 0}, {"BORN", 'D', 8, 0}, {"CREDIT", 'N', 10, 2}, {"VISITS", 'N', 5, 0}},
       "Field 5: none in the file, ACTIVE L1 in the program"},
      {"a field more",
       {{"NAME", 'C', 30, 0}, {"BORN", 'D', 8, 0}, {"CREDIT", 'N', 10, 2}, {"VISITS", 'N', 5, 0},
        {"ACTIVE", 'L', 1, 0}, {"NOTE", 'C', 5, 0}},
       "Field 6: NOTE C5 in the file, none in the program"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rezor::pc::DosDelete("CARDS.DBF");
    Create("CARDS", c.file);
    Card card{};
    rezor::OpenTable(kCards, card);
    EXPECT_EQ(rezor::ErrorNumber, rezor::kInvalidSize);
    EXPECT_EQ(rezor::ErrorWhere,
              std::string("Database record/buffer size mismatch: C:\\CARDS.DBF [USE]\n\r") + c.field);
    EXPECT_EQ(rezor::CurrentWorkArea(), nullptr);  // nothing left open
  }
  // A buffer of the wrong size for a matching table keeps USE's own message.
  rezor::pc::DosDelete("CARDS.DBF");
  rezor::CreateTable(kCards);
  std::uint8_t small[10] = {};
  rezor::UseTable(kCards, small, sizeof small);
  EXPECT_EQ(rezor::ErrorNumber, rezor::kInvalidSize);
  EXPECT_EQ(rezor::ErrorWhere,
            "Database record/buffer size mismatch: C:\\CARDS.DBF [USE]\n\rRecord Size=54, Buffer Size=10");
}

TEST_F(TableDefTest, ADirectoryOfTheTablesNameIsNoTable) {
  ASSERT_EQ(rezor::pc::DosMakeDir("CARDS.DBF"), 0);
  EXPECT_FALSE(rezor::TableExists(kCards));
}

}  // namespace
}  // namespace tables_test
