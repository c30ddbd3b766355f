// Whole numbers and memo block numbers at the edges of their fields: the 32-bit
// minimum, and block numbers as wide as their field or one digit narrower.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rezor/errors/errors.h"
#include "rezor/tables/records.h"
#include "rezor/tables/work_areas.h"
#include "tests/tables/tables_fixture.h"

namespace tables_test {
namespace {

class WholeNumberFields : public TablesTest {};

TEST_F(WholeNumberFields, AppendWritesThemToTheFieldsEdge) {
  Create("W", {{"N11", 'N', 11, 0}, {"N10", 'N', 10, 0}, {"NOTE", 'M', 0, 0}});
  std::vector<std::uint8_t> buf(1 + 4 + 4 + 4, 0);
  rezor::USE("W", buf.data(), static_cast<std::uint16_t>(buf.size()));
  ASSERT_EQ(rezor::ErrorNumber, 0);
  struct Case {
    std::int32_t n11, n10, memo;
    const char* stored;
    std::int32_t n11_after, n10_after, memo_after;
  } cases[] = {
      {-2147483647 - 1, -2147483647 - 1, 123456789, " -2147483648********** 123456789",
       -2147483647 - 1, 0, 123456789},
      {2147483647, -999999999, 1234567890, "  2147483647-9999999991234567890", 2147483647, -999999999,
       1234567890},
      {-1, 999999999, 5, "          -1 999999999         5", -1, 999999999, 5},
  };
  auto get = [&](std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, &buf[at], 4);
    return v;
  };
  auto set = [&](std::size_t at, std::int32_t v) { std::memcpy(&buf[at], &v, 4); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    set(1, c.n11);
    set(5, c.n10);
    set(9, c.memo);
    rezor::Append();
    ASSERT_EQ(rezor::ErrorNumber, 0);
    const rezor::DbfControl& t = rezor::CurrentWorkArea()->table;
    EXPECT_EQ(std::string(t.raw_record, t.raw_record + 32), c.stored);
    // The buffer holds the values as stored.
    EXPECT_EQ(get(1), c.n11_after);
    EXPECT_EQ(get(5), c.n10_after);
    EXPECT_EQ(get(9), c.memo_after);
  }
}

}  // namespace
}  // namespace tables_test
