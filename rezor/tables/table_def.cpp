// Tables defined once: creating, the existence test and USE with the layout
// checked field by field.
#include "rezor/tables/table_def.h"

#include <algorithm>
#include <string>
#include <vector>

#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/dos/dos.h"

namespace rezor {
namespace {

constexpr std::uint16_t kDirectoryAttribute = 0x10;

std::string FileName(const TableDef& def) { return DefaultExt(def.name, "DBF"); }

std::string Describe(const FieldDef& f) {
  std::string text = f.name.str() + " " + std::string(1, f.type) + std::to_string(f.width);
  if (f.decimals > 0) text += "." + std::to_string(f.decimals);
  return text;
}

}  // namespace

bool TableExists(const TableDef& def) {
  std::uint16_t attributes = 0;
  if (pc::DosGetAttributes(FileName(def), attributes) != 0) return false;
  return (attributes & kDirectoryAttribute) == 0;
}

void CreateTable(const TableDef& def) {
  ErrorNumber = 0;
  if (def.fields.size() > kMaxFields) {
    RaiseError(kInvalidFieldType, "Invalid dBASE field definition [CreateDBF]");
    return;
  }
  // CreateDbf normalises its list in place: it gets a copy of the constants.
  std::vector<FieldDef> fields(def.fields.begin(), def.fields.end());
  DbfControl control;
  CreateDbf(control, FileName(def), static_cast<std::uint8_t>(fields.size()), fields.data());
}

void UseTable(const TableDef& def, void* buffer, std::uint16_t size) {
  ErrorNumber = 0;
  const std::string file = FileName(def);
  // Opened first with a buffer of its own, so that the fields can be compared
  // before a buffer of the wrong size is refused without naming one.
  USE(file, nullptr, 0);
  if (ErrorNumber != 0) return;
  const DbfControl& table = CurrentWorkArea()->table;
  const std::size_t count = std::max<std::size_t>(table.field_count, def.fields.size());
  for (std::size_t i = 0; i < count; ++i) {
    const bool in_file = i < table.field_count, in_def = i < def.fields.size();
    if (in_file && in_def) {
      const FieldDef want = Normalised(def.fields[i]);
      const FieldDef& got = table.fields[i];
      if (got.name.view() == want.name.view() && got.type == want.type &&
          got.width == want.width && got.decimals == want.decimals) {
        continue;
      }
    }
    const std::string name = table.name.str();
    const std::string file_field = in_file ? Describe(table.fields[i]) : "none";
    const std::string def_field = in_def ? Describe(Normalised(def.fields[i])) : "none";
    CloseArea();
    RaiseError(kInvalidSize, "Database record/buffer size mismatch: " + name + " [USE]" + "\n\r" +
                                 "Field " + std::to_string(i + 1) + ": " + file_field +
                                 " in the file, " + def_field + " in the program");
    return;
  }
  CloseArea();
  if (ErrorNumber == 0) USE(file, buffer, size);
}

void OpenTable(const TableDef& def, void* buffer, std::uint16_t size) {
  ErrorNumber = 0;
  if (!TableExists(def)) {
    CreateTable(def);
    if (ErrorNumber != 0) return;
  }
  UseTable(def, buffer, size);
}

}  // namespace rezor
