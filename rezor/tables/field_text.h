// Field texts: the pure conversions between a field's text in the file and the
// value a record buffer holds, one function per direction and kind. The record
// operations apply them field by field; they touch no global state but the date
// settings (DateFormat, CenturyOn, CenturyBase).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rezor {

// A numeric field's text as a decimal number: blanks around it are ignored; an
// optional sign, digits with an optional point and exponent. Empty, malformed or
// out-of-range texts give 0.
double ParseFieldReal(std::string_view text);
// The same for the 32-bit integer of a field without decimals: an optional sign
// and digits only.
std::int32_t ParseFieldLong(std::string_view text);
// A memo field's block number: an integer, blanks around it ignored.
std::int32_t ParseMemoBlock(std::string_view text);

// Fixed-point text with `decimals` digits after the point, rounded at the last one
// (a value exactly halfway goes away from zero), "-" before a negative value that
// does not round to 0. Exact for every value a Real48 holds.
std::string FixedText(double value, int decimals);
// Right-aligned in width; width asterisks when the text is longer than that.
std::string FitNumber(std::string_view text, std::size_t width);

// The date text of a field's YYYYMMDD (eight characters; a shorter field counts
// as blank-padded) by the current DateFormat and CenturyOn.
std::string DateFromField(std::string_view yyyymmdd);
// The eight characters YYYYMMDD of a date text, eight blanks for a blank one; a
// text too short for a whole date gives what it has, padded with blanks.
std::string DateToField(std::string_view text);
// The date text ClearRecord puts in a date slot.
std::string BlankDate();

}  // namespace rezor
