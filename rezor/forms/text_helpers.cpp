// Small text helpers.
#include "rezor/forms/text_helpers.h"

namespace rezor {

// Stateless searches and builders for short texts, where positions count from 1 and 0 means not
// found.
std::string TrimLeft(std::string_view text) {
  std::size_t p = text.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string() : std::string(text.substr(p));
}

std::string FillText(char ch, int count) {
  if (count <= 0) return {};
  return std::string(static_cast<std::size_t>(count > 255 ? 255 : count), ch);
}

int CountOf(std::string_view part, std::string_view text) {
  if (part.empty()) return 0;
  int n = 0;
  // Stepping by the whole part keeps matches apart: "aa" is found twice in "aaaa".
  for (std::size_t p = text.find(part); p != std::string_view::npos;
       p = text.find(part, p + part.size()))
    ++n;
  return n;
}

int NthPos(int n, std::string_view part, std::string_view text) {
  if (n == 0 || part.empty() || part.size() > text.size()) return 0;
  if (n > 0) {
    std::size_t p = text.find(part);
    while (p != std::string_view::npos && --n > 0) p = text.find(part, p + part.size());
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
  }
  // From the right: each search ends before the occurrence found last.
  std::size_t end = text.size();
  while (true) {
    // Keeps the unsigned subtraction below from wrapping round.
    if (end < part.size()) return 0;
    // For "aa" in "aaaaa", -1 gives 4 and -2 gives 2, while counting from the left finds 1 and 3.
    std::size_t p = text.rfind(part, end - part.size());
    if (p == std::string_view::npos) return 0;
    if (++n == 0) return static_cast<int>(p) + 1;
    end = p;
  }
}

}  // namespace rezor
