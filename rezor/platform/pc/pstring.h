// Bounded string: a length byte followed by up to N characters of code page 437,
// the byte image that record buffers and GET variables hold. Standard layout, so a
// struct of them has the exact size of its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rezor::pc {

template <std::size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255, "a bounded string holds 1 to 255 characters");
  std::uint8_t len = 0;
  char text[N] = {};

  PString() = default;
  PString(std::string_view s) { assign(s); }  // NOLINT: implicit like a Pascal string
  // A literal (up to its first NUL), at compile time too, so that a constant
  // such as a field list can hold bounded strings.
  template <std::size_t M>
  constexpr PString(const char (&s)[M]) {  // NOLINT: implicit like a Pascal string
    std::size_t n = 0;
    while (n < M && n < N && s[n] != 0) ++n;
    len = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) text[i] = s[i];
  }

  // Longer texts are cut to N, as an assignment to a bounded string does.
  void assign(std::string_view s) {
    len = static_cast<std::uint8_t>(s.size() < N ? s.size() : N);
    std::memcpy(text, s.data(), len);
  }
  PString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  template <std::size_t M>
  PString& operator=(const char (&s)[M]) {
    return *this = PString(s);
  }
  // The length byte may come from outside (a record buffer read from a file, a
  // variable's bytes set directly): never more than the N characters there are.
  constexpr std::size_t size() const { return len < N ? len : N; }
  constexpr bool empty() const { return len == 0; }
  static constexpr std::size_t capacity() { return N; }
  constexpr std::string_view view() const { return {text, size()}; }
  std::string str() const { return std::string(text, size()); }
  operator std::string_view() const { return view(); }  // NOLINT
  char& operator[](std::size_t i) { return text[i]; }
  char operator[](std::size_t i) const { return text[i]; }
};

}  // namespace rezor::pc
