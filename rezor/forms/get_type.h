// The GET type codes 0-14: which layout of variable a field edits. The system
// spells them _UNDEFINED, _LOGICAL, ...; C++ reserves that form, so here they are
// the enumerators of GetType with the same codes.
#pragma once

#include <cstdint>

namespace rezor {

enum class GetType : std::uint8_t {
  Undefined = 0,  // refused by SayGet
  Logical = 1,    // byte, 0 = false
  Byte = 2,       // unsigned 8 bits
  Char = 3,       // one character
  Date = 4,       // bounded string in the country layout
  Time = 5,       // bounded string "hh:mm" or "hh:mm:ss"
  Real = 6,       // the 6-byte floating value
  String = 7,     // bounded string
  Word = 8,       // unsigned 16 bits
  Integer = 9,    // signed 16 bits
  ShortInt = 10,  // signed 8 bits
  LongInt = 11,   // signed 32 bits
  Memo = 12,      // 32-bit memo reference, 0 = empty
  ReadOnly = 13,  // bounded string, shown but not changed
  Password = 14,  // bounded string, shown as stars
};

// Bytes of the variable a type edits (a bounded string: at least its length byte).
constexpr unsigned VariableSize(GetType type) {
  switch (type) {
    case GetType::Logical:
    case GetType::Byte:
    case GetType::Char:
    case GetType::ShortInt:
      return 1;
    case GetType::Word:
    case GetType::Integer:
      return 2;
    case GetType::LongInt:
    case GetType::Memo:
      return 4;
    case GetType::Real:
      return 6;
    case GetType::Date:
    case GetType::Time:
    case GetType::String:
    case GetType::ReadOnly:
    case GetType::Password:
      return 1;
    default:
      return 0;
  }
}

constexpr bool IsTextType(GetType type) {
  return type == GetType::Date || type == GetType::Time || type == GetType::String ||
         type == GetType::ReadOnly || type == GetType::Password;
}

constexpr bool IsNumberType(GetType type) {
  return type == GetType::Byte || type == GetType::Real || type == GetType::Word ||
         type == GetType::Integer || type == GetType::ShortInt || type == GetType::LongInt;
}

}  // namespace rezor
