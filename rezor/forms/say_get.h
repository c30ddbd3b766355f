// SayGet: defines one field at the end of the current level's GET table and
// draws it, with the width, range and template its type gives.
//
// The SAY text, a text variable's contents and PICTURE texts are code page 437
// bytes, one byte a cell; a UTF-8 literal is converted first
// with pc::Utf8ToCp437 (rezor/platform/pc/cp437.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rezor/forms/get_table.h"
#include "rezor/forms/get_type.h"

namespace rezor {

// At window column and row, show `say` and GET `variable` of `type`; a width of
// 0 selects the type's default. Failures: "SayGet nesting limit exceeded" or
// "Too many GETs" on the screen; error 220 for _MEMO without a memo editor and
// for _UNDEFINED; error 217 "[SayGet]" without memory (nothing is kept).
void SayGet(int column, int row, std::string_view say, GetVar variable, GetType type, int width,
            int decimals);

// The template of a date field in a country layout, two- or four-digit years.
std::string DateTemplate(std::uint8_t date_format, bool century);

}  // namespace rezor
