// Table files are outside input: any bytes as a table file, opened with USE and
// read record by record (GetDbfRecord, RecordToBuffer), then written back
// (BufferToRecord through Replace and Append) and closed. The engine must answer
// with its own errors; ASan and UBSan catch any read or write out of bounds.
// The first input byte picks the date format code and the century setting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "errors/country.h"
#include "errors/errors.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/scripted_host.h"
#include "tables/records.h"
#include "tables/work_areas.h"

namespace {

// The temporary home, made once and removed at exit. A plain array: it must
// outlive every static destructor, since the exit handler runs after them.
char g_home[256];

const char* Home() {
  if (g_home[0] == 0) {
    const std::string tmpl =
        (std::filesystem::temp_directory_path() / "quintaro-fuzz-XXXXXX").string();
    if (tmpl.size() >= sizeof g_home) std::abort();
    std::memcpy(g_home, tmpl.c_str(), tmpl.size() + 1);
    if (!::mkdtemp(g_home)) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(g_home, ec);
    });
  }
  return g_home;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pc::ScriptedHost host;
  pc::SetHost(&host);
  pc::PowerOn();
  pc::DosSetRoot(Home());
  rezor::ErrorsStartup();
  rezor::HaltOnError = false;  // errors are answers here, not the end
  rezor::TablesStartup();
  if (size > 0) {
    rezor::DateFormat = data[0] % 10;
    rezor::CenturyOn = (data[0] & 0x80) != 0;
    ++data;
    --size;
  }
  {
    std::ofstream out(std::string(Home()) + "/F.DBF", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  rezor::USE("F", nullptr, 0);
  if (rezor::WorkArea* area = rezor::CurrentWorkArea()) {
    const std::int32_t count = area->table.record_count;
    for (std::int32_t n = 1; n <= count && n <= 64; ++n) {
      rezor::GetDbfRecord(area->table, n);
      if (rezor::ErrorNumber != 0) break;
      rezor::RecordToBuffer(*area);
      rezor::Replace();
    }
    rezor::GetDbfRecord(area->table, count + 1);  // out of range: 212
    rezor::ClearRecord();
    rezor::Append();
    rezor::GoTop();
  }
  rezor::USE("", nullptr, 0);
  return 0;
}
