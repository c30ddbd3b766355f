// Record navigation and the deletion mark. The moves read through GetDbfRecord
// and RecordToBuffer; a mark writes the record's flag byte alone, so it never
// saves what the program changed in the buffer meanwhile (nor anything a failed
// write left in the raw record).
#include "rezor/tables/navigation.h"

#include <algorithm>
#include <string>

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/tables/records.h"
#include "rezor/tables/work_areas.h"

namespace rezor {
namespace {

// The current area, or nullptr after error 215. The area is looked up first and
// the error path taken only without one: the moves ask once per record.
WorkArea* AreaFor(std::string_view routine) {
  WorkArea* area = CurrentWorkArea();
  if (!area) {
    NoDatabaseInUse(routine);
    return nullptr;
  }
  return area->record_buffer ? area : nullptr;
}

const DbfControl* TableFor(std::string_view routine) {
  const WorkArea* area = CurrentWorkArea();
  if (!area) {
    NoDatabaseInUse(routine);
    return nullptr;
  }
  return &area->table;
}

// Reads record n into the buffer; false when the read failed (reported).
bool Read(WorkArea& area, std::int32_t n) {
  GetDbfRecord(area.table, n);
  if (ErrorNumber != 0) return false;
  RecordToBuffer(area);
  return true;
}

void PastTheEnd(WorkArea& area) {
  DbfControl& t = area.table;
  t.record_number = t.record_count + 1;
  t.at_end = true;
  t.at_start = false;
  ClearRecord();
}

// routine: the name for error 215; tag: the name in error 212's text.
void Mark(std::string_view routine, std::string_view tag, bool deleted) {
  WorkArea* area = AreaFor(routine);
  if (!area) return;
  ErrorNumber = 0;
  DbfControl& t = area->table;
  if (t.record_number <= 0 || t.record_number > t.record_count) {
    RaiseError(kRequestBeyondRange, "Database \"" + t.name.str() + "\" is " +
                                        (t.record_number <= 0 ? "empty." : "at EOF.") + " [" +
                                        std::string(tag) + "]");
    return;
  }
  PutDbfDeletionFlag(t, t.record_number, deleted);
  if (ErrorNumber == 0) area->record_buffer[0] = deleted ? 1 : 0;
}

}  // namespace

void GoBottom() {
  WorkArea* area = AreaFor("GoBottom");
  if (!area) return;
  ErrorNumber = 0;
  if (area->table.record_count <= 0) return;
  Read(*area, area->table.record_count);
}

void GoTo(std::int32_t n) {
  WorkArea* area = AreaFor("GoTo");
  if (!area) return;
  ErrorNumber = 0;
  Read(*area, n);
}

void Skip(std::int32_t n) {
  WorkArea* area = AreaFor("Skip");
  if (!area) return;
  ErrorNumber = 0;
  DbfControl& t = area->table;
  if (t.record_count <= 0) {
    t.at_start = t.at_end = true;
    return;
  }
  // From the end a move back starts at RecCount() + 1.
  const std::int64_t from = std::max<std::int64_t>(t.record_number, 1);
  const std::int64_t to = from + n;
  if (to > t.record_count) {
    PastTheEnd(*area);
  } else if (to < 1) {
    if (Read(*area, 1)) t.at_start = true;
  } else {
    Read(*area, static_cast<std::int32_t>(to));
  }
}

bool Deleted() {
  const DbfControl* t = TableFor("Deleted");
  if (!t || t->record_number <= 0 || t->record_number > t->record_count || !t->raw_record) return false;
  return t->raw_record[kDeletionFlagAt] == static_cast<std::uint8_t>(kDeletedRecord);
}

void Delete() { Mark("Delete", "DELETE", true); }
void Recall() { Mark("Recall", "RECALL", false); }

void Commit() {
  WorkArea* area = AreaFor("Commit");
  if (!area) return;
  CommitDbf(area->table);
}

}  // namespace rezor
