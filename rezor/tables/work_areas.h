// Work areas: the engine's fixed table of 35 slots, each binding one open table
// to a record buffer in the caller's memory under an alias, and the current area
// every record operation works on. USE opens a table into the current area and,
// given an empty name, closes it. The layer owns each area's block (from the
// heap budget) and, when the caller gave none, the area's own record buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rezor/platform/pc/pstring.h"
#include "rezor/tables/dbf_file.h"

namespace rezor {

constexpr int kWorkAreaCount = 35;
// Areas 1-33 are searched for a file or alias in use and closed by
// CloseDatabases; 34 and 35 only by USE when current and at program exit.
constexpr int kSearchedAreas = 33;

struct WorkArea {
  DbfControl table;
  std::uint8_t* record_buffer = nullptr;  // the caller's, unless buffer_owned
  std::uint16_t buffer_size = 0;
  bool buffer_owned = false;
  // The last record read into the buffer is kept, for the fields whose slot does
  // not carry their bytes exactly (all but C), in AsReadSize bytes right behind
  // the block (one heap block, no pointer: the area costs nothing more for a
  // table of C fields only): per such field in field order, its bytes as stored,
  // then the slot image they gave. A field whose slot still holds that image is
  // written back with those bytes, so a record read and written back unchanged
  // stays byte for byte what it was. See AsReadBytes.
  bool has_as_read = false;
  bool as_read_valid = false;  // set by RecordToBuffer, cleared by ClearRecord
  pc::PString<10> alias;
};

// The bytes kept behind an area's block; nullptr when it has none.
inline std::uint8_t* AsReadBytes(WorkArea& area) {
  return area.has_as_read ? reinterpret_cast<std::uint8_t*>(&area + 1) : nullptr;
}

// Slot n (1-35) is WorkAreas[n]; element 0 is never used. nullptr: empty.
extern std::array<WorkArea*, kWorkAreaCount + 1> WorkAreas;
// The selected slot; 1 at start-up. A plain variable callers set.
extern std::int8_t CurrentArea;

// The current area's block; nullptr when it is empty (or CurrentArea names no slot).
// Inline: every record operation asks it, the moves once per record.
inline WorkArea* CurrentWorkArea() {
  return CurrentArea >= 1 && CurrentArea <= kWorkAreaCount
             ? WorkAreas[static_cast<std::size_t>(CurrentArea)]
             : nullptr;
}

// name: the file name, optionally followed by " ALIAS " and a word. buffer may be
// absent (nullptr) with size 0: the area then gets a buffer of its own.
void USE(std::string_view name, void* buffer, std::uint16_t size);
void CloseArea();
void CloseDatabases();
// True, after raising error 215, when the current slot is empty.
bool NoDatabaseInUse(std::string_view routine);
// True, after raising error 214, when another of areas 1-33 holds that file.
bool FileInUse(std::string_view file_name, std::string_view routine);
// A field's slot in the record buffer: C width+1, D width+3, N/F 6 with decimals
// and 4 without, M 4, L 1.
// Inline: the record transfers ask it for every field of every record; constant,
// so that a record layout can be checked when the program compiles (table_def.h).
constexpr std::size_t SlotSize(const FieldDef& f) {
  switch (f.type) {
    case 'C': return f.width + 1u;
    case 'D': return f.width + 3u;
    case 'N':
    case 'F': return f.decimals > 0 ? 6u : 4u;
    case 'M': return 4u;
    case 'L': return 1u;
    default: return 0;
  }
}
// 1 (deletion flag) + one slot per field.
std::uint16_t RecordBufferSize(const DbfControl& table);
std::uint16_t RecordBufferSize(const WorkArea& area);
// Bytes kept behind a work area's block for the record as read: the width plus
// the slot size of every field but the C fields.
std::size_t AsReadSize(const DbfControl& table);

// Start-up (order 6): an empty work-area table, area 1 current, settings reset;
// registers TablesExit on the exit chain.
void TablesStartup();
// The exit step: closes areas 34 and 35, then 1-33, leaving area 1 current.
void TablesExit();
// The error-and-environment start-up selects work area 1 through this.
void SelectFirstWorkArea();

}  // namespace rezor
