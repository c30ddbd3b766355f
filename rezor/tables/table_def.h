// A table defined once, as constants: its file name and its field list written
// as literals. The definition creates the table, tells whether it exists, and
// gives the record buffer's layout, so that a record struct that does not match
// is refused when the program compiles and a table file that does not match is
// refused at USE, naming the first field whose slot differs:
//
//   constexpr rezor::FieldDef kCardFields[] = {
//       {"NAME", 'C', 30, 0}, {"BORN", 'D', 8, 0}, {"CREDIT", 'N', 10, 2}};
//   constexpr rezor::TableDef kCards{"CARDS.DBF", kCardFields};
//   struct Card {
//     std::uint8_t deleted;
//     pc::PString<30> name;
//     pc::PString<10> born;   // the date text in the country's order
//     pc::Real48 credit;
//   };
//   static_assert(rezor::RecordFits<Card, &Card::name, &Card::born, &Card::credit>(kCardFields));
//   ...
//   Card card{};
//   rezor::OpenTable(kCards, card);  // created when missing, then USE
//
// Slots (after the deletion flag, byte 0): C width w a pc::PString<w>; D a
// pc::PString<w + 2> (10 characters for the width 8); N or F with decimals a
// pc::Real48, without a 32-bit integer; M a 32-bit block number; L one byte
// (std::uint8_t or bool). A struct of these types has no gaps.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "rezor/platform/pc/pstring.h"
#include "rezor/platform/pc/real48.h"
#include "rezor/tables/dbf_file.h"
#include "rezor/tables/work_areas.h"

namespace rezor {

struct TableDef {
  std::string_view name;  // the file name; ".DBF" when it has no extension
  std::span<const FieldDef> fields;
};

// The field as the file holds it: the widths CreateDbf fixes (D 8, L 1, M 10),
// no decimals but for N and F, the letters upper case.
constexpr FieldDef Normalised(FieldDef f) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  f.type = upper(f.type);
  for (std::size_t i = 0; i < f.name.size(); ++i) f.name.text[i] = upper(f.name.text[i]);
  if (f.type == 'D') f.width = 8;
  if (f.type == 'L') f.width = 1;
  if (f.type == 'M') f.width = 10;
  if (f.type != 'N' && f.type != 'F') f.decimals = 0;
  return f;
}

// Where field i's slot starts in the record buffer (the deletion flag is byte 0).
constexpr std::size_t SlotOffset(std::span<const FieldDef> fields, std::size_t i) {
  std::size_t at = 1;
  for (std::size_t k = 0; k < i && k < fields.size(); ++k) at += SlotSize(Normalised(fields[k]));
  return at;
}
// The record buffer's size: the flag and every slot.
constexpr std::size_t RecordSize(std::span<const FieldDef> fields) {
  return SlotOffset(fields, fields.size());
}

namespace detail {
template <class T>
struct IsPString : std::false_type {};
template <std::size_t N>
struct IsPString<pc::PString<N>> : std::true_type {};
template <class T, class M>
constexpr M MemberType(M T::*);
// Fills a member with one byte value; a bool holds only 0 or 1, so it gets 1.
template <class M>
constexpr void Mark(M& member, std::uint8_t value) {
  if constexpr (std::is_same_v<M, bool>) {
    member = true;
  } else {
    std::array<std::uint8_t, sizeof(M)> fill{};
    fill.fill(value);
    member = std::bit_cast<M>(fill);
  }
}
}  // namespace detail

// Whether a variable of type T can be the slot of field f.
template <class T>
constexpr bool SlotFits(const FieldDef& def) {
  const FieldDef f = Normalised(def);
  if constexpr (detail::IsPString<T>::value) {
    if (f.type == 'C') return T::capacity() == f.width;
    if (f.type == 'D') return T::capacity() == f.width + 2u;
    return false;
  } else if constexpr (std::is_same_v<T, pc::Real48>) {
    return (f.type == 'N' || f.type == 'F') && f.decimals > 0;
  } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t>) {
    return ((f.type == 'N' || f.type == 'F') && f.decimals == 0) || f.type == 'M';
  } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, bool>) {
    return f.type == 'L';
  } else {
    return false;
  }
}

// Whether Record, a struct of the deletion flag and then the members named (in
// the order of the fields), is the record buffer of the field list: one member
// per field, each of a type that fits its field, declared in field order, and
// no byte more or less than the buffer (so no gaps, and no member left out).
template <class Record, auto... Members>
constexpr bool RecordFits(std::span<const FieldDef> fields) {
  if (sizeof...(Members) != fields.size() || sizeof(Record) != RecordSize(fields)) return false;
  std::size_t i = 0;
  bool ok = true;
  ((ok = ok && SlotFits<decltype(detail::MemberType(Members))>(fields[i++])), ...);
  if (!ok) return false;
  // Declared in field order: each member, filled with a byte of its own, lies at
  // its field's slot in the record's bytes. (Comparing the members' addresses is
  // no constant expression for every compiler.)
  Record probe{};
  std::uint8_t mark = 2;
  (detail::Mark(probe.*Members, mark++), ...);
  const auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof(Record)>>(probe);
  i = 0;
  mark = 2;
  ((ok = ok && bytes[SlotOffset(fields, i)] ==
                   (std::is_same_v<decltype(detail::MemberType(Members)), bool> ? 1 : mark),
    ++i, ++mark),
   ...);
  return ok;
}

// Whether the table's file exists (a directory of that name is no table).
bool TableExists(const TableDef& def);
// Creates the table (CreateDbf's errors), and leaves it closed.
void CreateTable(const TableDef& def);
// USE of the table with the caller's buffer, then the file's fields checked
// against the definition: the first field whose slot differs (name, type,
// width or decimals) closes the area again with error 216, the location text
// naming that field.
void UseTable(const TableDef& def, void* buffer, std::uint16_t size);
// The table created when it does not exist, then UseTable.
void OpenTable(const TableDef& def, void* buffer, std::uint16_t size);
template <class Record>
void OpenTable(const TableDef& def, Record& record) {
  static_assert(sizeof(Record) <= 0xFFFF, "a record buffer has at most 65535 bytes");
  OpenTable(def, &record, static_cast<std::uint16_t>(sizeof record));
}

}  // namespace rezor
