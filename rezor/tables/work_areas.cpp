// Work areas and USE.
#include "rezor/tables/work_areas.h"

#include <cstring>
#include <new>
#include <string>

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/ascii.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/tables/dbf_file_internal.h"
#include "rezor/tables/records.h"

namespace rezor {

std::array<WorkArea*, kWorkAreaCount + 1> WorkAreas{};
std::int8_t CurrentArea = 1;

namespace {

bool ValidSlot(int n) { return n >= 1 && n <= kWorkAreaCount; }

// Blanks trimmed at both ends, a-z upper-cased, one blank appended, and every run
// of blanks made one blank: the form the clauses are looked for in.
std::string Normalise(std::string_view arg) {
  const std::size_t first = arg.find_first_not_of(' ');
  const std::size_t last = arg.find_last_not_of(' ');
  std::string out;
  if (first != std::string_view::npos) {
    for (char c : arg.substr(first, last - first + 1)) {
      if (c == ' ' && !out.empty() && out.back() == ' ') continue;
      out += pc::UpperAscii(c);
    }
  }
  out += ' ';
  return out;
}

// The base name of a file name: no directory, no extension.
std::string BaseName(std::string_view name) {
  const std::string stripped = StripExt(name);
  const std::size_t slash = stripped.find_last_of("\\:");
  return slash == std::string::npos ? stripped : stripped.substr(slash + 1);
}

void* TakeMem(std::size_t bytes) {
  if (pc::MaxAvail() < bytes) return nullptr;
  return pc::GetMem(bytes);
}

std::size_t AreaBytes(const DbfControl& table) { return sizeof(WorkArea) + AsReadSize(table); }

// Empties the current slot and releases what the area held; answers CloseDbf's
// error so that the caller reports it after the area is gone.
std::uint16_t ReleaseCurrentArea(std::string& table_name) {
  WorkArea* area = CurrentWorkArea();
  if (!area) return 0;
  WorkAreas[static_cast<std::size_t>(CurrentArea)] = nullptr;
  table_name = area->table.name.str();
  const std::size_t block = AreaBytes(area->table);  // before the field table goes
  const std::uint16_t e = detail::CloseDbfQuiet(area->table);
  if (area->buffer_owned) pc::FreeMem(area->record_buffer, area->buffer_size);
  area->~WorkArea();
  pc::FreeMem(area, block);
  return e;
}

}  // namespace

std::uint16_t RecordBufferSize(const DbfControl& table) {
  std::size_t size = 1;
  for (std::size_t i = 0; i < table.field_count; ++i) size += SlotSize(table.fields[i]);
  return static_cast<std::uint16_t>(size);  // at most 1 + 128 x 258
}

std::size_t AsReadSize(const DbfControl& table) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < table.field_count; ++i) {
    const FieldDef& f = table.fields[i];
    if (f.type != 'C') size += f.width + SlotSize(f);
  }
  return size;
}

std::uint16_t RecordBufferSize(const WorkArea& area) { return RecordBufferSize(area.table); }

bool NoDatabaseInUse(std::string_view routine) {
  if (CurrentWorkArea()) return false;
  RaiseError(kNoDatabaseInUse, "No database in use [" + std::string(routine) +
                                 "]  WorkArea = " + std::to_string(CurrentArea));
  return true;
}

bool FileInUse(std::string_view file_name, std::string_view routine) {
  for (int n = 1; n <= kSearchedAreas; ++n) {
    const WorkArea* area = WorkAreas[static_cast<std::size_t>(n)];
    if (n == CurrentArea || !area || area->table.name.view() != file_name) continue;
    RaiseError(kFileAlreadyInUse, "File: " + std::string(file_name) + " is already in use. [" +
                                  std::string(routine) + "]");
    return true;
  }
  return false;
}

void CloseArea() {
  if (!CurrentWorkArea()) return;
  ErrorNumber = 0;
  std::string name;
  if (const std::uint16_t e = ReleaseCurrentArea(name)) {
    RaiseError(e, detail::CloseDbfWhere(name));
  }
}

void CloseDatabases() {
  ErrorNumber = 0;
  // The first failure is what the caller sees; later closes still run.
  std::uint16_t first = 0;
  std::string first_where;
  for (int n = 1; n <= kSearchedAreas; ++n) {
    CurrentArea = static_cast<std::int8_t>(n);
    CloseArea();
    if (ErrorNumber != 0 && first == 0) {
      first = ErrorNumber;
      first_where = ErrorWhere;
    }
  }
  CurrentArea = 1;
  if (first != 0) {
    ErrorNumber = first;
    ErrorWhere = first_where;
  }
}

void USE(std::string_view name, void* buffer, std::uint16_t size) {
  ErrorNumber = 0;
  CloseArea();
  if (name.empty() || ErrorNumber != 0) return;

  const std::string text = Normalise(name.substr(0, std::min<std::size_t>(name.size(), 255)));
  if (text.find("LINKED LIST") != std::string::npos ||
      text.find("VIRTUAL FILE") != std::string::npos) {
    RaiseError(kVirtualFileManagerNotLinked, "[USE(" + text + ",<@Buffer>,<size>)]");
    return;
  }
  if ((buffer == nullptr) != (size == 0)) {
    RaiseError(kInvalidParameter, "Buffer is NIL or size is zero, attempting to open " + text + " [USE]");
    return;
  }
  if (!ValidSlot(CurrentArea)) {
    RaiseError(kInvalidParameter, "Work area " + std::to_string(CurrentArea) + " does not exist [USE]");
    return;
  }

  bool alias_given = false;
  std::string alias;
  if (const std::size_t at = text.find(" ALIAS "); at != std::string::npos) {
    alias_given = true;
    alias = text.substr(at + 7, 10);
    if (const std::size_t blank = alias.find(' '); blank != std::string::npos) alias.resize(blank);
  }
  const std::string file_name = text.substr(0, text.find(' '));

  DbfControl table;
  std::string full = pc::DosFullPath(file_name);
  if (full.size() > kMaxTableName) full.resize(kMaxTableName);
  if (!alias_given) alias = BaseName(full);  // already upper case
  std::string dbf = DefaultExt(full, "DBF");
  if (dbf.size() > kMaxTableName) dbf.resize(kMaxTableName);
  if (FileInUse(dbf, "USE")) return;

  table.name = dbf;
  OpenDbf(table);
  if (ErrorNumber != 0) return;

  auto* area = static_cast<WorkArea*>(TakeMem(AreaBytes(table)));
  if (!area) {
    detail::CloseDbfQuiet(table);
    RaiseError(kInsufficientMemory, "[USE(" + file_name + ",<@Buffer>,<size>)]");
    return;
  }
  new (area) WorkArea{};
  area->has_as_read = AsReadSize(table) > 0;
  area->table = table;
  area->alias = alias;
  WorkAreas[static_cast<std::size_t>(CurrentArea)] = area;

  const std::uint16_t needed = RecordBufferSize(*area);
  // An area left without a buffer could not serve a record operation, so after
  // the two failures below the table is closed again and the slot emptied.
  if (buffer == nullptr) {
    buffer = TakeMem(needed);
    if (!buffer) {
      std::string ignored;
      ReleaseCurrentArea(ignored);
      RaiseError(kInsufficientMemory, "[USE(" + file_name + ",NIL,0)]");
      return;
    }
    size = needed;
    area->record_buffer = static_cast<std::uint8_t*>(buffer);
    area->buffer_size = size;
    area->buffer_owned = true;
  }
  if (needed != size) {
    std::string ignored;
    ReleaseCurrentArea(ignored);
    RaiseError(kInvalidSize, "Database record/buffer size mismatch: " + dbf + " [USE]" + "\n\r" +
                             "Record Size=" + std::to_string(needed) +
                             ", Buffer Size=" + std::to_string(size));
    return;
  }
  area->record_buffer = static_cast<std::uint8_t*>(buffer);
  area->buffer_size = size;

  for (int n = 1; n <= kSearchedAreas; ++n) {
    const WorkArea* other = WorkAreas[static_cast<std::size_t>(n)];
    if (n == CurrentArea || !other || other->alias.view() != area->alias.view()) continue;
    RaiseError(kInvalidParameter, "Alias name \"" + area->alias.str() + "\" already in use. [USE]");
    return;
  }

  if (area->table.record_count > 0) {
    GoTop();
  } else {
    std::memset(area->record_buffer, 0, area->buffer_size);
    ClearRecord();
    area->table.at_start = area->table.at_end = true;
  }
}

void TablesStartup() {
  // A fresh machine: whatever a previous run held went with its heap.
  WorkAreas.fill(nullptr);
  CurrentArea = 1;
  DbfFileStartup();
  pc::RegisterExitStep(TablesExit);
}

void SelectFirstWorkArea() { CurrentArea = 1; }

void TablesExit() {
  // Every table is closed even when one close fails, so that the others still get
  // their header stamp and end marker; the first failure is reported afterwards.
  const bool halt = HaltOnError;
  const std::uint16_t pending = ErrorNumber;  // the error that is ending the program
  const std::string pending_where = ErrorWhere;
  HaltOnError = false;
  ErrorNumber = 0;
  std::uint16_t first = 0;
  std::string first_where;
  for (int n : {34, 35}) {
    CurrentArea = static_cast<std::int8_t>(n);
    CloseArea();
    if (ErrorNumber != 0 && first == 0) {
      first = ErrorNumber;
      first_where = ErrorWhere;
    }
  }
  CloseDatabases();
  if (ErrorNumber != 0 && first == 0) {
    first = ErrorNumber;
    first_where = ErrorWhere;
  }
  HaltOnError = halt;
  if (first != 0) {
    RaiseError(first, first_where);
  } else {
    ErrorNumber = pending;
    ErrorWhere = pending_where;
  }
}

}  // namespace rezor
