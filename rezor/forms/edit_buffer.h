// A field's value as text and back: the text ShowGet draws, the edit buffer the
// field editor works on (LoadEditBuffer), and the store of the buffer into the
// program's variable (StoreEditBuffer), by type.
#pragma once

#include <string>
#include <string_view>

#include "rezor/forms/get_table.h"
#include "rezor/forms/settings.h"

namespace rezor {

// The field editor's buffer; its length is the field's width. When PICTURE gave
// a template of another length, the cursor span (GET column to last column) may
// be longer than the width: the positions past the length then still hold the
// rest of the text LoadEditBuffer built, as they would in the system.
extern EditText EditBuffer;

// The value as text of `length` characters by the type rules (numbers right-
// aligned, literals of the template in place, "*" on overflow, the decimal
// point, function Z), at least the field's width long; only its first `width`
// characters are the value's text, a longer rest is what the edit span shows.
std::string FieldText(const GetRecord& field, int length);
// What ShowGet draws: the first width characters; a _PASSWORD as one "*" per
// character up to its last non-blank, then blanks.
std::string DisplayText(const GetRecord& field);
// Stars for a password text: one per character up to the last non-blank, then
// blanks, `width` long.
std::string PasswordMask(std::string_view text, int width);
// Characters from the GET column to the last column (0 when the last column is
// left of the GET column; at most 255).
int EditSpan(const GetRecord& field);

// Fills EditBuffer from the field's variable and draws it.
void LoadEditBuffer(const GetRecord& field);
// Draws the buffer over the edit span in EditColor, or the field's GET colour
// when EditColor is 0 (a _PASSWORD as stars).
void DrawEditBuffer(const GetRecord& field);
// Writes EditBuffer (its length set to the width) into the field's variable.
void StoreEditBuffer(const GetRecord& field);

// Absolute screen position of a window-relative column and row.
int AbsoluteColumn(int column);
int AbsoluteRow(int row);

}  // namespace rezor
