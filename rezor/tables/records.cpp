// Record conversions and record operations. A conversion walks the field table
// once and touches each slot once; every operation reads or writes at most one
// record. Slots are addressed through memcpy: a caller's buffer has no alignment.
#include "rezor/tables/records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/pc/real48.h"
#include "rezor/tables/field_text.h"

namespace rezor {
namespace {

void PutText(std::uint8_t* field, std::size_t width, std::string_view text) {
  const std::size_t n = std::min(width, text.size());
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', width - n);
}

void StoreString(std::uint8_t* slot, std::size_t capacity, std::string_view text) {
  const std::size_t n = std::min(capacity, text.size());
  slot[0] = static_cast<std::uint8_t>(n);
  std::memcpy(slot + 1, text.data(), n);
}

std::string_view SlotString(const std::uint8_t* slot, std::size_t capacity) {
  return {reinterpret_cast<const char*>(slot + 1), std::min<std::size_t>(slot[0], capacity)};
}

void StoreLong(std::uint8_t* slot, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) slot[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t LoadLong(const std::uint8_t* slot) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t{slot[i]} << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::string LongText(std::int32_t v) { return std::to_string(v); }

WorkArea* AreaFor(std::string_view routine) {
  if (NoDatabaseInUse(routine)) return nullptr;
  WorkArea* area = CurrentWorkArea();
  return area->record_buffer ? area : nullptr;
}

// Whether a slot still holds the image the record's bytes gave: a date by its
// text (a bounded string's bytes past its length mean nothing), every other slot
// by all its bytes.
bool Unchanged(const FieldDef& f, const std::uint8_t* slot, const std::uint8_t* image) {
  if (f.type == 'D') return SlotString(slot, f.width + 2u) == SlotString(image, f.width + 2u);
  return std::memcmp(slot, image, SlotSize(f)) == 0;
}

}  // namespace

void RecordToBuffer(WorkArea& area) {
  const std::uint8_t* raw = area.table.raw_record;
  std::uint8_t* slot = area.record_buffer;
  if (!raw || !slot) return;
  slot[0] = raw[kDeletionFlagAt] == static_cast<std::uint8_t>(kDeletedRecord) ? 1 : 0;
  ++slot;
  std::uint8_t* keep = AsReadBytes(area);
  for (std::size_t i = 0; i < area.table.field_count; ++i) {
    const FieldDef& f = area.table.fields[i];
    const std::string_view text(reinterpret_cast<const char*>(raw + f.offset), f.width);
    switch (f.type) {
      case 'C': StoreString(slot, f.width, text); break;
      case 'D': StoreString(slot, f.width + 2u, DateFromField(text)); break;
      case 'N':
      case 'F':
        if (f.decimals > 0) {
          const pc::Real48 r = pc::Real48::FromDouble(ParseFieldReal(text));
          std::memcpy(slot, r.bytes, 6);
        } else {
          StoreLong(slot, ParseFieldLong(text));
        }
        break;
      case 'M': StoreLong(slot, ParseMemoBlock(text)); break;
      case 'L': {
        const char c = text.empty() ? ' ' : text[0];
        slot[0] = (c == 'T' || c == 'Y' || c == 't' || c == 'y') ? 1 : 0;
        break;
      }
      default: break;
    }
    if (keep && f.type != 'C') {
      std::memcpy(keep, raw + f.offset, f.width);
      std::memcpy(keep + f.width, slot, SlotSize(f));
      keep += f.width + SlotSize(f);
    }
    slot += SlotSize(f);
  }
  area.as_read_valid = keep != nullptr;
}

void BufferToRecord(WorkArea& area) {
  std::uint8_t* raw = area.table.raw_record;
  const std::uint8_t* slot = area.record_buffer;
  if (!raw || !slot) return;
  raw[kDeletionFlagAt] = static_cast<std::uint8_t>(slot[0] != 0 ? kDeletedRecord : kLiveRecord);
  ++slot;
  const std::uint8_t* keep = area.as_read_valid ? AsReadBytes(area) : nullptr;
  for (std::size_t i = 0; i < area.table.field_count; ++i) {
    const FieldDef& f = area.table.fields[i];
    std::uint8_t* field = raw + f.offset;
    if (keep && f.type != 'C') {
      // A value the program left as read goes back as the bytes it came from: the
      // text forms cannot say every stored text again (a date of another century
      // than the rule's, "00000000", numbers beyond 32 bits, "****", "?").
      const std::uint8_t* stored = keep;
      keep += f.width + SlotSize(f);
      if (Unchanged(f, slot, stored + f.width)) {
        std::memcpy(field, stored, f.width);
        slot += SlotSize(f);
        continue;
      }
    }
    switch (f.type) {
      case 'C': PutText(field, f.width, SlotString(slot, f.width)); break;
      case 'D': PutText(field, f.width, DateToField(SlotString(slot, f.width + 2u))); break;
      case 'N':
      case 'F':
        if (f.decimals > 0) {
          pc::Real48 r;
          std::memcpy(r.bytes, slot, 6);
          PutText(field, f.width, FitNumber(FixedText(r.ToDouble(), f.decimals), f.width));
        } else {
          PutText(field, f.width, FitNumber(LongText(LoadLong(slot)), f.width));
        }
        break;
      case 'M': {
        // No asterisks here: a block number wider than the field keeps its first
        // characters.
        const std::string text = LongText(LoadLong(slot));
        if (text.size() >= f.width) {
          PutText(field, f.width, text);
        } else {
          PutText(field, f.width, std::string(f.width - text.size(), ' ') + text);
        }
        break;
      }
      case 'L': PutText(field, f.width, slot[0] != 0 ? "T" : "F"); break;
      default: break;
    }
    slot += SlotSize(f);
  }
}

void ClearRecord() {
  WorkArea* area = AreaFor("ClearRecord");
  if (!area) return;
  area->as_read_valid = false;  // the blank values are the program's, not a record's
  std::uint8_t* slot = area->record_buffer;
  slot[0] = 0;
  ++slot;
  const std::string blank_date = BlankDate();
  for (std::size_t i = 0; i < area->table.field_count; ++i) {
    const FieldDef& f = area->table.fields[i];
    const std::size_t size = SlotSize(f);
    switch (f.type) {
      case 'C':
        slot[0] = f.width;
        std::memset(slot + 1, ' ', f.width);
        break;
      case 'D': StoreString(slot, f.width + 2u, blank_date); break;
      default: std::memset(slot, 0, size); break;  // 0, false, the Real48 0
    }
    slot += size;
  }
}

void GoTop() {
  WorkArea* area = AreaFor("GoTop");
  if (!area) return;
  ErrorNumber = 0;
  if (area->table.record_count <= 0) return;
  GetDbfRecord(area->table, 1);
  if (ErrorNumber == 0) RecordToBuffer(*area);
}

void Append() {
  WorkArea* area = AreaFor("Append");
  if (!area) return;
  ErrorNumber = 0;
  BufferToRecord(*area);
  AppendDbfRecord(area->table);
  if (ErrorNumber != 0) return;
  // The buffer then holds the values as stored: texts padded, numbers rounded.
  RecordToBuffer(*area);
  area->table.record_number = area->table.record_count;
  area->table.at_start = area->table.at_end = false;
}

void Replace() {
  WorkArea* area = AreaFor("Replace");
  if (!area) return;
  ErrorNumber = 0;
  DbfControl& t = area->table;
  if (t.record_number <= 0) {
    RaiseError(kRequestBeyondRange, "Database \"" + t.name.str() + "\" is empty. [REPLACE]");
    return;
  }
  if (t.record_number > t.record_count) {
    RaiseError(kRequestBeyondRange, "Database \"" + t.name.str() + "\" is at EOF. [REPLACE]");
    return;
  }
  BufferToRecord(*area);
  PutDbfRecord(t, t.record_number);
  if (ErrorNumber == 0) RecordToBuffer(*area);
}

std::int32_t RecCount() {
  if (NoDatabaseInUse("RecCount")) return 0;
  return CurrentWorkArea()->table.record_count;
}

std::int32_t RecNo() {
  if (NoDatabaseInUse("RecNo")) return 0;
  return CurrentWorkArea()->table.record_number;
}

}  // namespace rezor
