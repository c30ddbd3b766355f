// PICTURE templates: the routine that gives the last defined field a function
// letter and a template, which template characters there are, and what each
// template position and each type lets the operator type.
//
// Not Clipper: R means "required" (not "literals not stored"), E means "the
// cursor starts after the last non-blank" (not European layout), K counts only
// in upper case, and there is no N, $ or *.
//
// Pictures are code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rezor/forms/get_table.h"

namespace rezor {

// "!#9ALXYax", with SGCustomChar appended while SGCustomSet is not empty (fixed
// when a READ starts: ReadGets calls FixTemplateChars).
extern std::string TemplateChars;
void FixTemplateChars();
bool IsTemplateChar(std::uint8_t ch);

// Applies a picture ("@" + function letter [+ one character + template], or a
// template alone) to the last field of the current level; nothing without one.
// No memory for the template: error 217 "[PICTURE]", the field keeps none.
void PICTURE(std::string_view picture);

// Letters of the A and a positions: A-Z, a-z, code page 437 128-154 and 160-167.
bool IsTemplateLetter(std::uint8_t ch);

// Whether the field takes ch at buffer position `position` (1-based): the
// type's filter, SGFilter, and the template character there. An accepted
// character is turned to upper case where the template position is !, A or Y or
// the function is !.
bool AcceptChar(const GetRecord& field, int position, std::uint8_t& ch);

}  // namespace rezor
