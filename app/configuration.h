// The configuration screen: the path of the directory that holds the board's user
// log, edited in one field of 45 upper-case characters, completed when the field
// is left and written back to the settings table when accepted with Enter.
#pragma once

#include <string_view>

namespace quintaro {

void EditConfiguration();
// VALID procedure of the path field: trims it, ends it with "\" and pads it to 45;
// a path of 45 characters that does not end with "\" is refused.
void ValidatePath();
// Length of the text without its trailing blanks.
int TrimmedLength(std::string_view text);

}  // namespace quintaro
