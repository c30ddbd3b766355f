// The table engine's fixture: a started machine with the error layer and the
// table engine started as the program starts them (exit step registered), a
// fixed date, and helpers to build tables and read files back as bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "rezor/tables/dbf_file.h"
#include "tests/support/machine_test.h"

namespace tables_test {

using Bytes = std::vector<std::uint8_t>;

struct FieldSpec {
  const char* name;
  char type;
  int width;
  int decimals;
};

class TablesTest : public testing_support::StartedTest {
 protected:
  void SetUp() override;

  // CreateDbf with the given fields; the field list as normalised.
  std::vector<rezor::FieldDef> Create(const std::string& name, std::initializer_list<FieldSpec> fields);
  Bytes ReadHostFile(const std::string& relative) const;
  void WriteHostFile(const std::string& relative, const Bytes& bytes) const;
  bool HostFileExists(const std::string& relative) const;
  // Errors are stored and returned from instead of halting.
  static void KeepGoingOnError();

  // Heap the other layers hold after start-up; the engine's blocks come on top.
  std::size_t heap_at_start_ = 0;
  // The date every stamp gets: 15 March 2024.
  static constexpr int kYear = 2024, kMonth = 3, kDay = 15;
};

// Little-endian helpers for reading headers.
inline std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
inline std::uint16_t Le16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// A dBASE III file image built by hand, for files the engine did not write
// (tests/support/dbf_image.h; dated 2 January 2024).
struct RawField {
  std::string name;
  char type;
  std::uint8_t width, decimals;
};
Bytes Dbase3Image(std::uint8_t version, const std::vector<RawField>& fields,
                  const std::vector<std::string>& records);

}  // namespace tables_test
