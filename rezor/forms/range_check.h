// The range check of a field being left, and the message that tells the
// operator the range when it fails.
#pragma once

#include <string>
#include <string_view>

#include "rezor/forms/get_table.h"

namespace rezor {

// Whether the text (the edit buffer, width characters) lies in the field's low..
// high: numbers by value; a _DATE by its year, month and day digits in that
// order, taken from the positions of the country layout; a _TIME by its digit
// pairs at positions 1-2, 4-5, 7-8; a _CHAR when its character occurs in low.
bool InRange(const GetRecord& field, std::string_view text);

// "Range = low to high   Press any key..." ("Range = low   Press any key..." for a
// _CHAR).
std::string RangeMessageText(const GetRecord& field);

// Row SGMsgRow (kept to rows 1-25) is saved, blanked in NormalColor and shows the
// text from column 19 with the cursor behind it; after a key (keys typed ahead
// are discarded with it) the row is put back.
void ShowRangeMessage(const GetRecord& field);

}  // namespace rezor
