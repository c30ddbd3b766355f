#include "tests/tables/tables_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "errors/country.h"
#include "errors/errors.h"
#include "platform/heap.h"
#include "tables/work_areas.h"
#include "tests/tables/dos_count.h"

namespace tables_test {

void TablesTest::SetUp() {
  pc::LocalTime t;
  t.year = kYear;
  t.month = kMonth;
  t.day = kDay;
  host.SetClock(t);
  StartedTest::SetUp();
  rezor::ErrorsStartup();
  rezor::SetDateFormat(rezor::DateFormat);
  rezor::TablesStartup();
  heap_at_start_ = pc::HeapInUse();
  ResetDosCounts();
}

std::vector<rezor::FieldDef> TablesTest::Create(const std::string& name,
                                                std::initializer_list<FieldSpec> fields) {
  std::vector<rezor::FieldDef> list;
  for (const FieldSpec& f : fields) {
    rezor::FieldDef d;
    d.name = f.name;
    d.type = f.type;
    d.width = static_cast<std::uint8_t>(f.width);
    d.decimals = static_cast<std::uint8_t>(f.decimals);
    list.push_back(d);
  }
  rezor::DbfControl control;
  rezor::CreateDbf(control, name, static_cast<std::uint8_t>(list.size()), list.data());
  return list;
}

Bytes TablesTest::ReadHostFile(const std::string& relative) const {
  std::ifstream in(HostPath(relative), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TablesTest::WriteHostFile(const std::string& relative, const Bytes& bytes) const {
  std::ofstream out(HostPath(relative), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool TablesTest::HostFileExists(const std::string& relative) const {
  return std::filesystem::exists(HostPath(relative));
}

void TablesTest::KeepGoingOnError() { rezor::HaltOnError = false; }

Bytes Dbase3Image(std::uint8_t version, const std::vector<RawField>& fields,
                  const std::vector<std::string>& records) {
  const std::size_t header_length = 32 * (fields.size() + 1) + 1;
  std::size_t record_length = 1;
  for (const RawField& f : fields) record_length += f.width;
  Bytes b(header_length, 0);
  b[0] = version;
  b[1] = 124, b[2] = 1, b[3] = 2;
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(records.size() >> (8 * i));
  b[8] = static_cast<std::uint8_t>(header_length), b[9] = static_cast<std::uint8_t>(header_length >> 8);
  b[10] = static_cast<std::uint8_t>(record_length), b[11] = static_cast<std::uint8_t>(record_length >> 8);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::uint8_t* d = b.data() + 32 * (i + 1);
    for (std::size_t k = 0; k < fields[i].name.size() && k < 11; ++k) d[k] = fields[i].name[k];
    d[11] = static_cast<std::uint8_t>(fields[i].type);
    d[16] = fields[i].width;
    d[17] = fields[i].decimals;
  }
  b[header_length - 1] = rezor::kHeaderEnd;
  for (const std::string& r : records) b.insert(b.end(), r.begin(), r.end());
  b.push_back(rezor::kFileEnd);
  return b;
}

}  // namespace tables_test
