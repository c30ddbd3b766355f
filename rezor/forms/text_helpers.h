// Small text helpers shared by the data-entry layer and the message box.
// TrimRight is the country unit's (rezor/errors/country.h).
#pragma once

#include <string>
#include <string_view>

namespace rezor {

// The text without its leading blanks.
std::string TrimLeft(std::string_view text);
// count copies of ch; empty for count <= 0, at most 255.
std::string FillText(char ch, int count);
// Occurrences of part in text: for a one-character part every occurrence,
// otherwise non-overlapping occurrences from the left. 0 for an empty part.
int CountOf(std::string_view part, std::string_view text);
// 1-based position of the n-th occurrence of part in text, 0 when there is none;
// a negative n counts from the right (-1 is the last). Occurrences do not overlap,
// as CountOf counts them.
int NthPos(int n, std::string_view part, std::string_view text);

}  // namespace rezor
