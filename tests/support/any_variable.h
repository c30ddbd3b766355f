// One variable of every layout a GET edits, for the forms tests that run the same
// case over every type: the variable a type takes, set from and read back as a
// number (the number types, Logical and Char by its code) or a text (the bounded
// strings). Header only; a test that uses it links the toolkit.
#pragma once

#include <cstdint>
#include <string>

#include "rezor/forms/get_table.h"
#include "rezor/forms/get_type.h"
#include "rezor/platform/pc/pstring.h"
#include "rezor/platform/pc/real48.h"

namespace testing_support {

struct AnyVariable {
  rezor::pc::PString<20> text{"hello"};  // String, ReadOnly, Password
  rezor::pc::PString<10> date;
  rezor::pc::PString<8> time;
  std::uint8_t byte = 0;  // Byte, Logical
  char ch = 'c';
  std::uint16_t word = 0;
  std::int16_t integer = 0;
  std::int8_t shortint = 0;
  std::int32_t longint = 0;
  std::uint32_t memo = 0;
  rezor::pc::Real48 real;

  rezor::GetVar For(rezor::GetType t) {
    using rezor::GetType;
    switch (t) {
      case GetType::Logical:
      case GetType::Byte: return byte;
      case GetType::Char: return ch;
      case GetType::Date: return date;
      case GetType::Time: return time;
      case GetType::Real: return real;
      case GetType::Word: return word;
      case GetType::Integer: return integer;
      case GetType::ShortInt: return shortint;
      case GetType::LongInt: return longint;
      case GetType::Memo: return memo;
      default: return text;
    }
  }

  // Sets the type's variable: a number type (and Logical) from number, Char and
  // the texts from text.
  void Set(rezor::GetType t, double number, const char* s) {
    using rezor::GetType;
    switch (t) {
      case GetType::Logical:
      case GetType::Byte: byte = static_cast<std::uint8_t>(number); break;
      case GetType::Char: ch = s[0]; break;
      case GetType::Date: date = s; break;
      case GetType::Time: time = s; break;
      case GetType::Real: real = number; break;
      case GetType::Word: word = static_cast<std::uint16_t>(number); break;
      case GetType::Integer: integer = static_cast<std::int16_t>(number); break;
      case GetType::ShortInt: shortint = static_cast<std::int8_t>(number); break;
      case GetType::LongInt: longint = static_cast<std::int32_t>(number); break;
      case GetType::Memo: memo = static_cast<std::uint32_t>(number); break;
      default: text = s; break;
    }
  }

  // The type's variable as a number (0 for a text type).
  double Number(rezor::GetType t) const {
    using rezor::GetType;
    switch (t) {
      case GetType::Logical:
      case GetType::Byte: return byte;
      case GetType::Char: return static_cast<std::uint8_t>(ch);
      case GetType::Real: return real;
      case GetType::Word: return word;
      case GetType::Integer: return integer;
      case GetType::ShortInt: return shortint;
      case GetType::LongInt: return longint;
      case GetType::Memo: return memo;
      default: return 0;
    }
  }

  // The type's variable as a text (empty for a number type).
  std::string Text(rezor::GetType t) const {
    using rezor::GetType;
    switch (t) {
      case GetType::Date: return date.str();
      case GetType::Time: return time.str();
      case GetType::String:
      case GetType::ReadOnly:
      case GetType::Password: return text.str();
      default: return "";
    }
  }
};

}  // namespace testing_support
