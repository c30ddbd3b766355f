// Checks of date and time texts as the field editor leaves a field, and the
// range comparison of numbers. The checks work on the text itself: they fill in
// what the operator left blank.
#pragma once

#include <string>
#include <string_view>

#include "rezor/forms/settings.h"

namespace rezor {

// A time of 5 ("hh:mm") or 8 ("hh:mm:ss") characters: blanks become "0"; valid
// unless minutes or seconds are above 59 (a 5-character time without the hours
// flag is minutes:seconds). Hours are not limited.
bool CheckTime(std::string& text, bool hours);
bool CheckTime(EditText& text, bool hours);

// A date in the layout of DateFormat (four-digit years with CenturyOn): blank
// month and day become "00", a blank year the current one, a two-digit year
// gets its century with CenturyOn; the text is put back in the country's layout,
// then month, day and leap years are checked. An all-blank date is valid and
// stays blank. decimals 64 allows "?" wildcards. A refusal sounds Beep.
bool CheckDate(std::string& text, int decimals);
bool CheckDate(EditText& text, int decimals);

// low <= value <= high, each read with TextToReal.
bool NumberInRange(std::string_view value, std::string_view low, std::string_view high);

}  // namespace rezor
