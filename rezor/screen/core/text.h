// Small text helpers of code page 437 shared by every layer.
#pragma once

#include <cstdint>
#include <string>

#include "rezor/platform/pc/pstring.h"

namespace rezor {

// Empty for n <= 0, else n blanks, at most 255.
std::string Spaces(int n);
// a-z and the code-page-437 letter pairs (ä Ä, ö Ö, ü Ü, ñ Ñ, é É, å Å, ç Ç, æ Æ).
std::uint8_t UpCaseChar(std::uint8_t ch);
std::uint8_t LowCaseChar(std::uint8_t ch);
void UpCaseStr(std::string& text);
void LowCaseStr(std::string& text);

template <std::size_t N>
void UpCaseStr(pc::PString<N>& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>(UpCaseChar(static_cast<std::uint8_t>(text[i])));
}
template <std::size_t N>
void LowCaseStr(pc::PString<N>& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>(LowCaseChar(static_cast<std::uint8_t>(text[i])));
}

}  // namespace rezor
