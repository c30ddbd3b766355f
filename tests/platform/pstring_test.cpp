// The bounded string's reads stay inside its N characters whatever its length
// byte says: a record buffer or a variable's bytes may hold any length.
#include "rezor/platform/pc/pstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct Case {
  std::uint8_t len;       // the length byte as stored
  std::size_t expected;   // what size(), view() and str() give
};

TEST(PString, ReadsStayInsideTheCapacityWhateverTheLengthByte) {
  // A PString<5> followed in the same struct by bytes that must never be read
  // as its text.
  struct Record {
    rezor::pc::PString<5> name;
    char after[8];
  };
  const Case cases[] = {
      {0, 0}, {3, 3}, {5, 5}, {6, 5}, {200, 5}, {255, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.len});
    Record r{};
    std::memcpy(r.name.text, "ABCDE", 5);
    std::memcpy(r.after, "XXXXXXXX", 8);
    r.name.len = c.len;
    EXPECT_EQ(r.name.size(), c.expected);
    EXPECT_EQ(r.name.view(), std::string("ABCDE").substr(0, c.expected));
    EXPECT_EQ(r.name.str(), std::string("ABCDE").substr(0, c.expected));
    EXPECT_EQ(std::string_view(r.name), r.name.view());
  }
}

}  // namespace
