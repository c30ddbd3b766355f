// Moving between records, and the deletion mark, with dBASE's words. All work on
// the current work area; each first calls NoDatabaseInUse with its own name and
// does nothing more (answers false) on an empty one. A move reads at most one
// record: one seek and one transfer.
//
// As in dBASE: skipping past the last record leaves Eof() true, RecNo() at
// RecCount() + 1 and the buffer blank; skipping before the first leaves Bof()
// true on record 1 (read into the buffer). Skip(0) reads the current record
// again. On a table without records every move leaves both flags true.
#pragma once

#include <cstdint>

#include "rezor/tables/work_areas.h"

namespace rezor {

void GoBottom();
// Reads record n; a number outside 1..RecCount() is error 212 and changes nothing.
void GoTo(std::int32_t n);
// Moves n records (negative: back).
void Skip(std::int32_t n = 1);
// Inline: a walk over the table asks one of them per record.
inline bool Eof() {
  if (const WorkArea* area = CurrentWorkArea()) return area->table.at_end;
  NoDatabaseInUse("Eof");
  return false;
}
inline bool Bof() {
  if (const WorkArea* area = CurrentWorkArea()) return area->table.at_start;
  NoDatabaseInUse("Bof");
  return false;
}
// Whether the current record carries the deletion mark (false at the end).
bool Deleted();
// Set and clear the current record's deletion mark in the file (and the buffer's
// flag); the record's fields in the file are left as they are. Without a current
// record: error 212, as Replace.
void Delete();
void Recall();
// Writes the header's record count, the end marker and the date, and has DOS
// commit the file to the disk (dBASE's COMMIT).
void Commit();

}  // namespace rezor
