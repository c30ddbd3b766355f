/*
 * Starts the error layer and the table engine under a fixed clock for each test, then gives tests
 * two sources of tables: the engine's own CreateDbf, or hand-built images written straight to the
 * host directory.
 */
#include "tests/tables/tables_fixture.h"

#include <filesystem>

#include "rezor/errors/country.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/tables/work_areas.h"
#include "tests/support/dbf_image.h"
#include "tests/support/files.h"
#include "tests/tables/dos_count.h"

namespace tables_test {

void TablesTest::SetUp() {
  rezor::pc::LocalTime t;
  t.year = kYear;
  t.month = kMonth;
  t.day = kDay;
  host.SetClock(t);
  StartedTest::SetUp();
  rezor::ErrorsStartup();
  rezor::SetDateFormat(rezor::DateFormat);
  rezor::TablesStartup();
  // Taken after start-up, so a test that closes its tables can expect HeapInUse to return to
  // exactly this value.
  heap_at_start_ = rezor::pc::HeapInUse();
  ResetDosCounts();
}

std::vector<rezor::FieldDef> TablesTest::Create(const std::string& name,
                                                std::initializer_list<FieldSpec> fields) {
  std::vector<rezor::FieldDef> list;
  for (const FieldSpec& f : fields) {
    rezor::FieldDef d;
    d.name = f.name;
    d.type = f.type;
    // Widths must fit 0 to 255; 256 would wrap to 0.
    d.width = static_cast<std::uint8_t>(f.width);
    d.decimals = static_cast<std::uint8_t>(f.decimals);
    list.push_back(d);
  }
  rezor::DbfControl control;
  // CreateDbf gets the list itself, so its adjustments reach the caller: a memo field given width
  // 0 takes 10 bytes in the record. Failure shows only in ErrorNumber, which callers check.
  rezor::CreateDbf(control, name, static_cast<std::uint8_t>(list.size()), list.data());
  return list;
}

Bytes TablesTest::ReadHostFile(const std::string& relative) const {
  const std::string bytes = testing_support::ReadBytes(HostPath(relative));
  return Bytes(bytes.begin(), bytes.end());
}

void TablesTest::WriteHostFile(const std::string& relative, const Bytes& bytes) const {
  testing_support::WriteBytes(HostPath(relative), {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool TablesTest::HostFileExists(const std::string& relative) const {
  return std::filesystem::exists(HostPath(relative));
}

// Call before the failing operation; otherwise the error halts the program with its number as exit
// code.
void TablesTest::KeepGoingOnError() { rezor::HaltOnError = false; }

Bytes Dbase3Image(std::uint8_t version, const std::vector<RawField>& fields,
                  const std::vector<std::string>& records) {
  std::vector<testing_support::DbfField> descriptors;
  for (const RawField& f : fields) descriptors.push_back({f.name, f.type, f.width, f.decimals});
  // This date differs from the fixture's clock, so a fresh stamp is distinguishable from the
  // image's own.
  const std::string image = testing_support::DbfImage(descriptors, records, {2024, 1, 2}, version);
  return Bytes(image.begin(), image.end());
}

}  // namespace tables_test
