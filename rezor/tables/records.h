// Record buffers and record operations. A caller reads and writes field values in
// a record buffer of its own, bound to the current work area by USE; this unit
// converts between that buffer and the table's raw record and moves records
// between buffer and file.
//
// Buffer layout: byte 0 the deletion flag (0 live, 1 deleted), then one slot per
// field in field order, no gaps: C a bounded string of the field's width (width+1
// bytes); D a bounded string of the date text in the country's order (width+3);
// N/F with decimals a Real48 (6), without decimals a 32-bit signed integer (4);
// M the memo block number, 32-bit (4); L one byte, 0 false and 1 true. Multi-byte
// values are little-endian and need no alignment.
//
// Conversions never fail: malformed numeric texts read as 0, numbers that do not
// fit their field are written as asterisks. A field whose slot still holds what
// the last record read into it gave is written back with that record's bytes
// (see WorkArea), so values the program did not change survive a
// rewrite whatever text they were stored in.
#pragma once

#include <cstdint>

#include "rezor/tables/work_areas.h"

namespace rezor {

// Raw record to buffer, and buffer to raw record, for the area's table.
void RecordToBuffer(WorkArea& area);
void BufferToRecord(WorkArea& area);

// On the current work area; each raises 215 and does nothing more on an empty one.
void ClearRecord();
void GoTop();
void Append();
void Replace();
std::int32_t RecCount();
std::int32_t RecNo();

}  // namespace rezor
