// Record navigation and the deletion mark, on tables shapelib wrote and read back
// by shapelib in the same test: every record we land on and every mark we set
// is the one the other implementation sees.
#include "rezor/tables/navigation.h"

#include <gtest/gtest.h>
#include <shapefil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/dos/faults.h"
#include "rezor/tables/records.h"
#include "rezor/tables/work_areas.h"
#include "tests/tables/dos_count.h"
#include "tests/tables/tables_fixture.h"

namespace tables_test {
namespace {

// USE gets this struct's address and size, so the members must follow the table's fields: the
// deletion byte, the name with its length byte, then the integer.
struct Row {
  std::uint8_t deleted;
  rezor::pc::PString<10> name;
  std::int32_t n;
};
// The integer starts at offset 12, already a multiple of 4, so no padding comes between the slots.
static_assert(sizeof(Row) == 1 + 11 + 4);

class Navigation : public TablesTest {
 protected:
  // Five records "one".."five" written by shapelib, 2 and 4 marked deleted.
  void WriteFiveThere() {
    DBFHandle h = DBFCreate(HostPath("T.DBF").c_str());
    ASSERT_NE(h, nullptr);
    DBFAddField(h, "NAME", FTString, 10, 0);
    DBFAddField(h, "N", FTInteger, 5, 0);
    const char* const names[] = {"one", "two", "three", "four", "five"};
    for (int i = 0; i < 5; ++i) {
      DBFWriteStringAttribute(h, i, 0, names[i]);
      DBFWriteIntegerAttribute(h, i, 1, i + 1);
    }
    // Shapelib counts records from 0 and the engine from 1, so indexes 1 and 3 are records 2 and
    // 4.
    DBFMarkRecordDeleted(h, 1, 1);
    DBFMarkRecordDeleted(h, 3, 1);
    // Closing writes out the header and records, which must be on disk before the engine opens the
    // file.
    DBFClose(h);
  }
  DBFHandle There() { return DBFOpen(HostPath("T.DBF").c_str(), "rb"); }
  // The engine pads names to 10 characters, while shapelib returns them trimmed. For an all-blank
  // name find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  std::string Name() const { return std::string(row_.name.view().substr(0, row_.name.view().find_last_not_of(' ') + 1)); }
  Row row_{};
};

TEST_F(Navigation, MovesAgreeWithShapelibAtTheEndsAndAcrossDeletedRecords) {
  // Lets a failing GoTo leave its number in ErrorNumber; without this an error ends the program.
  KeepGoingOnError();
  WriteFiveThere();
  rezor::USE("T", &row_, sizeof row_);
  ASSERT_EQ(rezor::ErrorNumber, 0);
  DBFHandle h = There();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(DBFGetRecordCount(h), rezor::RecCount());
  struct Step {
    const char* what;
    void (*move)();
    std::int32_t recno;
    bool eof, bof;
    std::uint16_t error;
  };
  // The order matters: each step starts where the one before it stopped. Deleted records count as
  // steps, so Skip(-2) goes from 4 to 2. A Skip that overshoots stops at 6 or 1 and raises Eof or
  // Bof, while a GoTo out of range stays on record 3 and reports an error.
  const Step kSteps[] = {
      {"GoBottom", [] { rezor::GoBottom(); }, 5, false, false, 0},
      {"Skip past the last", [] { rezor::Skip(); }, 6, true, false, 0},
      {"Skip at the end stays", [] { rezor::Skip(3); }, 6, true, false, 0},
      {"Skip back from the end", [] { rezor::Skip(-1); }, 5, false, false, 0},
      {"Skip onto a deleted record", [] { rezor::Skip(-1); }, 4, false, false, 0},
      {"Skip back over two", [] { rezor::Skip(-2); }, 2, false, false, 0},
      {"Skip before the first", [] { rezor::Skip(-5); }, 1, false, true, 0},
      {"Skip 0 reads it again", [] { rezor::Skip(0); }, 1, false, false, 0},
      {"GoTo the middle", [] { rezor::GoTo(3); }, 3, false, false, 0},
      {"GoTo beyond the last", [] { rezor::GoTo(6); }, 3, false, false, rezor::kRequestBeyondRange},
      {"GoTo 0", [] { rezor::GoTo(0); }, 3, false, false, rezor::kRequestBeyondRange},
      {"Skip forward over all", [] { rezor::Skip(2); }, 5, false, false, 0},
      {"GoTop", [] { rezor::GoTop(); }, 1, false, false, 0},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.what);
    s.move();
    // Nothing in this loop clears ErrorNumber, so the Skip after the failed GoTo(0) also shows
    // that a good move resets it.
    EXPECT_EQ(rezor::ErrorNumber, s.error);
    EXPECT_EQ(rezor::RecNo(), s.recno);
    EXPECT_EQ(rezor::Eof(), s.eof);
    EXPECT_EQ(rezor::Bof(), s.bof);
    // At the end RecNo is 6, one past the last record, so shapelib has nothing to compare with.
    if (s.eof) {
      EXPECT_FALSE(rezor::Deleted());
      EXPECT_EQ(row_.name.view(), std::string(10, ' '));  // the blank record
      EXPECT_EQ(row_.n, 0);
      EXPECT_EQ(row_.deleted, 0);
      continue;
    }
    const int i = s.recno - 1;
    EXPECT_EQ(rezor::Deleted(), DBFIsRecordDeleted(h, i) != 0);
    EXPECT_EQ(row_.deleted, DBFIsRecordDeleted(h, i) ? 1 : 0);
    EXPECT_EQ(Name(), DBFReadStringAttribute(h, i, 0));
    EXPECT_EQ(row_.n, DBFReadIntegerAttribute(h, i, 1));
  }
  DBFClose(h);
}

TEST_F(Navigation, MarksWrittenHereAreTheMarksShapelibReads) {
  KeepGoingOnError();
  WriteFiveThere();
  rezor::USE("T", &row_, sizeof row_);
  rezor::GoTo(1);
  row_.name = "changed";  // not saved: a mark writes the record as read
  rezor::Delete();
  EXPECT_TRUE(rezor::Deleted());
  EXPECT_EQ(row_.deleted, 1);
  rezor::GoTo(2);
  rezor::Recall();
  EXPECT_FALSE(rezor::Deleted());
  rezor::GoBottom();
  rezor::Delete();
  rezor::Recall();  // set and cleared again
  rezor::Skip();
  rezor::Delete();  // at the end: no record to mark
  EXPECT_EQ(rezor::ErrorNumber, rezor::kRequestBeyondRange);
  EXPECT_EQ(rezor::ErrorWhere, "Database \"C:\\T.DBF\" is at EOF. [DELETE]");
  rezor::USE("", nullptr, 0);
  ASSERT_EQ(rezor::ErrorNumber, 0);

  DBFHandle h = There();
  ASSERT_NE(h, nullptr);
  // Record 1 was marked here, 2 was recalled, 4 still carries shapelib's mark, and 5 was marked
  // and recalled again.
  const bool kMarks[] = {true, false, false, true, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(DBFIsRecordDeleted(h, i) != 0, kMarks[i]) << i + 1;
  EXPECT_STREQ(DBFReadStringAttribute(h, 0, 0), "one");
  DBFClose(h);
}

// A mark writes the flag byte alone: after an append that the disk refused, the
// raw record holds the refused values, and the mark must not write them over the
// current record.
TEST_F(Navigation, AMarkAfterAFailedWriteTouchesOnlyTheFlag) {
  KeepGoingOnError();
  WriteFiveThere();
  rezor::USE("T", &row_, sizeof row_);
  rezor::GoTo(3);
  row_.name = "intruder";
  rezor::pc::faults::ArmShortWrite(2);  // the disk is full
  rezor::Append();
  EXPECT_EQ(rezor::ErrorNumber, 101);
  // The fault must be off before Delete, whose own write has to reach the file.
  rezor::pc::faults::DisarmAll();
  // A refused append leaves the position on record 3, so the mark below belongs to that record.
  EXPECT_EQ(rezor::RecNo(), 3);
  rezor::Delete();
  ASSERT_EQ(rezor::ErrorNumber, 0);
  EXPECT_TRUE(rezor::Deleted());
  rezor::USE("", nullptr, 0);

  DBFHandle h = There();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(DBFGetRecordCount(h), 5);
  EXPECT_TRUE(DBFIsRecordDeleted(h, 2));
  EXPECT_STREQ(DBFReadStringAttribute(h, 2, 0), "three");
  EXPECT_EQ(DBFReadIntegerAttribute(h, 2, 1), 3);
  DBFClose(h);
}

TEST_F(Navigation, OnATableWithoutRecordsBothEndsAreReached) {
  KeepGoingOnError();
  Create("E", {{"NAME", 'C', 10, 0}, {"N", 'N', 5, 0}});
  rezor::USE("E", &row_, sizeof row_);
  // The unary + turns the lambdas into plain function pointers; without it the braced list would
  // hold three different types and not compile.
  for (void (*move)() : {+[] { rezor::Skip(); }, +[] { rezor::Skip(-1); }, +[] { rezor::GoBottom(); }}) {
    move();
    EXPECT_EQ(rezor::ErrorNumber, 0);
    EXPECT_EQ(rezor::RecNo(), 0);
    EXPECT_TRUE(rezor::Eof());
    EXPECT_TRUE(rezor::Bof());
    EXPECT_FALSE(rezor::Deleted());
  }
  // Moves on an empty table raise no error, but a mark does, and its message differs from the one
  // at EOF.
  rezor::Delete();
  EXPECT_EQ(rezor::ErrorWhere, "Database \"C:\\E.DBF\" is empty. [DELETE]");
}

TEST_F(Navigation, EachOperationNeedsATableInUse) {
  KeepGoingOnError();
  struct Case {
    const char* name;
    void (*call)();
  };
  const Case kCases[] = {
      {"GoBottom", [] { rezor::GoBottom(); }}, {"GoTo", [] { rezor::GoTo(1); }},
      {"Skip", [] { rezor::Skip(); }},         {"Eof", [] { EXPECT_FALSE(rezor::Eof()); }},
      {"Bof", [] { EXPECT_FALSE(rezor::Bof()); }},
      {"Deleted", [] { EXPECT_FALSE(rezor::Deleted()); }},
      {"Delete", [] { rezor::Delete(); }},     {"Recall", [] { rezor::Recall(); }},
      {"Commit", [] { rezor::Commit(); }},
  };
  rezor::CurrentArea = 7;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Cleared by hand so that the number checked comes from this call and not from the one before.
    rezor::ErrorNumber = 0;
    c.call();
    EXPECT_EQ(rezor::ErrorNumber, rezor::kNoDatabaseInUse);
    // The case name is also the word expected in brackets, so it must keep the spelling of the
    // message.
    EXPECT_EQ(rezor::ErrorWhere, std::string("No database in use [") + c.name + "]  WorkArea = 7");
  }
}

TEST_F(Navigation, EachMoveIsOneSeekAndOneTransfer) {
  WriteFiveThere();
  rezor::USE("T", &row_, sizeof row_);
  struct Case {
    const char* what;
    void (*move)();
  };
  // Run in order from record 1, the moves reach 2, 1, 5 and 2. None runs off an end, where a move
  // would read nothing and break the count.
  const Case kCases[] = {
      {"Skip", [] { rezor::Skip(); }},      {"Skip back", [] { rezor::Skip(-1); }},
      {"GoBottom", [] { rezor::GoBottom(); }}, {"GoTo", [] { rezor::GoTo(2); }},
      {"Delete", [] { rezor::Delete(); }},  {"Recall", [] { rezor::Recall(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ResetDosCounts();
    c.move();
    EXPECT_EQ(g_dos_counts.seeks, 1);
    // Moves read and marks write, so the sum fits both.
    EXPECT_EQ(g_dos_counts.reads + g_dos_counts.writes, 1);
  }
  ResetDosCounts();
  rezor::GoBottom();
  rezor::Skip();  // past the end: nothing read
  EXPECT_EQ(g_dos_counts.total(), 2);
}

// A program killed right after its commit: the appended records are in the file
// for any reader, with the header counting them.
TEST_F(Navigation, RecordsAppendedAndCommittedSurviveAKill) {
  Create("K", {{"NAME", 'C', 10, 0}, {"N", 'N', 5, 0}});
  // The child reports through this pipe once its commit is done; a kill before that would prove
  // nothing.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rezor::USE("K", &row_, sizeof row_);
    for (int i = 1; i <= 3; ++i) {
      row_.name = "rec " + std::to_string(i);
      row_.n = i;
      rezor::Append();
    }
    rezor::Commit();
    // A gtest failure in the child would not reach the parent, so the result travels as one byte.
    const char done = rezor::ErrorNumber == 0 ? 'y' : 'n';
    if (::write(ready[1], &done, 1) != 1) std::_Exit(1);  // the parent's read then fails
    for (;;) ::pause();  // killed here, before any close
  }
  ::close(ready[1]);
  char done = 0;
  // Blocks until the child reports. The parent has already closed its own write end, so a child
  // that dies early gives end of file here instead of an endless wait.
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Confirms that the child died by the signal and did not exit by itself.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(done, 'y');

  DBFHandle h = DBFOpen(HostPath("K.DBF").c_str(), "rb");
  ASSERT_NE(h, nullptr);
  // The header on disk counts three records although the child never closed the table.
  ASSERT_EQ(DBFGetRecordCount(h), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(DBFReadStringAttribute(h, i, 0), ("rec " + std::to_string(i + 1)).c_str());
    EXPECT_EQ(DBFReadIntegerAttribute(h, i, 1), i + 1);
  }
  DBFClose(h);
  // And the engine opens it again with the three records.
  rezor::USE("K", &row_, sizeof row_);
  EXPECT_EQ(rezor::RecCount(), 3);
  rezor::GoBottom();
  EXPECT_EQ(row_.n, 3);
}

}  // namespace
}  // namespace tables_test
