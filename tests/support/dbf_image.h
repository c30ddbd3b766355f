// dBASE III table files built by hand from the documented layout, independently
// of the table engine, for the tests that compare the engine's or the program's
// files with the format or give them files the engine did not write. Header
// only, on the standard library alone (the end-to-end tests link no library of
// ours).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct DbfDate {
  int year = 0, month = 0, day = 0;  // year in full
};

// The three date bytes of a header (year - 1900, month, day).
inline std::string DbfDateBytes(DbfDate d) {
  return {static_cast<char>(d.year - 1900), static_cast<char>(d.month), static_cast<char>(d.day)};
}

struct DbfField {
  std::string name;  // cut to 11 characters
  char type;
  int width, decimals;
};

// The file: the 32-byte header (version, date, record count, header and record
// length), one 32-byte descriptor per field, 0Dh, the records as given (each
// with its deletion flag), 1Ah.
inline std::string DbfImage(const std::vector<DbfField>& fields, const std::vector<std::string>& records,
                            DbfDate date, std::uint8_t version = 0x03) {
  auto le16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
  int record_length = 1;
  for (const DbfField& f : fields) record_length += f.width;
  const int header_length = 32 * (static_cast<int>(fields.size()) + 1) + 1;
  std::string b;
  b += static_cast<char>(version);
  b += DbfDateBytes(date);
  const auto n = static_cast<std::uint32_t>(records.size());
  for (int i = 0; i < 4; ++i) b += static_cast<char>(n >> (8 * i) & 0xFF);
  b += le16(header_length) + le16(record_length) + std::string(20, '\0');
  for (const DbfField& f : fields) {
    std::string d = f.name.substr(0, 11);
    d.resize(11, '\0');
    d += f.type;
    d += std::string(4, '\0');
    d += static_cast<char>(f.width);
    d += static_cast<char>(f.decimals);
    d += std::string(14, '\0');
    b += d;
  }
  b += '\x0D';
  for (const std::string& r : records) b += r;
  b += '\x1A';
  return b;
}

}  // namespace testing_support
