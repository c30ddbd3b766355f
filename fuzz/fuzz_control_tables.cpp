// The program's own run over a drive C: whose CTL\ holds anything: the version
// and settings tables (any bytes, read and written through the program's record
// layouts), leftovers of an interrupted first run, a file or a directory where a
// table or CTL\ should be. The operator edits the path field with a few keys,
// accepts it and leaves.
//
// Input: a state byte
//   bits 0-1: CTL is 0 missing, 1 a directory, 2 a file, 3 a directory holding a
//             directory _VER.DBF
//   bit 2: _VER.DBF holds the next bytes    bit 3: _GSET.DBF holds the next bytes
//   bit 4: _VER.TMP is left over             bit 5: _GSET.TMP is left over
//   bit 6: _ver.dbf (lower case) beside it   bit 7: halt on error off
// then, for each of the two tables that is present, a length byte (times 8) and
// that many bytes of its file, then keys for the path field (00-7F that
// character, 80-FF one of kNamed). After them: Enter, Y and a key for the closing
// screen.
//
// Invariants: no crash or access outside the record buffers (7 and 47 bytes);
// the run ends with 0 or, on a halt, with the error number's low byte; no table
// is left open; after an end with 0 (halting on errors) both tables open with the
// program's buffers again and the settings table holds a record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/control_tables.h"
#include "app/program.h"
#include "fuzz/fuzz_support.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/pc/keys.h"
#include "rezor/tables/records.h"
#include "rezor/tables/work_areas.h"

namespace {

const std::uint16_t kNamed[] = {
    rezor::pc::Enter, rezor::pc::Esc, rezor::pc::Tab,  rezor::pc::Left,      rezor::pc::Right,    rezor::pc::Home,    rezor::pc::End,
    rezor::pc::Del,   rezor::pc::Ins, rezor::pc::Backspace, rezor::pc::Up,   rezor::pc::Down,     rezor::pc::CtrlEnd, 0x1519 /* ^Y */,
    0x1011 /* ^Q */,    0x1117 /* ^W */,
};

void Put(const std::string& relative, const std::string& bytes) {
  std::ofstream f(fuzzing::Home() + "/" + relative, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool AnyAreaOpen() {
  for (const rezor::WorkArea* a : rezor::WorkAreas)
    if (a) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Bytes in(data, size);
  const std::uint8_t state = in.Byte();
  std::string version, settings;
  if (state & 4) version = in.Take(in.Byte() * 8u);
  if (state & 8) settings = in.Take(in.Byte() * 8u);

  static rezor::pc::ScriptedHost* host = nullptr;
  delete host;
  host = new rezor::pc::ScriptedHost;
  fuzzing::EmptyHome();
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string ctl = fuzzing::Home() + "/CTL";
  switch (state & 3) {
    case 0: break;
    case 1: fs::create_directory(ctl, ec); break;
    case 2: Put("CTL", version); break;
    case 3:
      fs::create_directory(ctl, ec);
      fs::create_directory(ctl + "/_VER.DBF", ec);
      break;
  }
  if (fs::is_directory(ctl, ec)) {
    if ((state & 4) && !fs::exists(ctl + "/_VER.DBF", ec)) Put("CTL/_VER.DBF", version);
    if (state & 8) Put("CTL/_GSET.DBF", settings);
    if (state & 16) Put("CTL/_VER.TMP", settings);
    if (state & 32) Put("CTL/_GSET.TMP", version);
    if (state & 64) Put("CTL/_ver.dbf", settings);
  }

  fuzzing::StartMachine(*host);
  quintaro::ControlTablesReset();
  if (state & 128) rezor::HaltOnError = false;
  while (!in.empty()) {
    const std::uint8_t k = in.Byte();
    host->Press(k < 0x80 ? rezor::pc::KeyForChar(k) : kNamed[(k - 0x80) % std::size(kNamed)]);
  }
  // Accept (twice: a first Enter may only end a message), leave, close.
  host->Press({rezor::pc::Enter, rezor::pc::Enter, rezor::pc::KeyForChar('y'), rezor::pc::Space});

  int code = -1;
  try {
    quintaro::RunProgram();
  } catch (const rezor::pc::ProgramEnded& end) {
    code = end.code;
  } catch (const rezor::pc::InputExhausted&) {
    // Still waiting for a key after the script (the field refuses its text): the
    // exit steps a real end would run are not run, so close what is open.
    rezor::CloseDatabases();
    return 0;
  }
  if (fuzzing::Verbose())
    std::fprintf(stderr, "ended %d, error %d %s\n", code, rezor::ErrorNumber, rezor::ErrorWhere.c_str());
  FUZZ_CHECK(code == 0 || code == (rezor::ErrorNumber & 0xFF),
             std::to_string(code) + " for error " + std::to_string(rezor::ErrorNumber));
  FUZZ_CHECK(!AnyAreaOpen(), "a table left open");
  if (code == 0 && !(state & 128)) {
    rezor::HaltOnError = false;
    rezor::ErrorNumber = 0;
    rezor::USE(quintaro::kVersionTable, &quintaro::VersionRecord, sizeof quintaro::VersionRecord);
    FUZZ_CHECK(rezor::ErrorNumber == 0, "the version table: error " + std::to_string(rezor::ErrorNumber));
    rezor::USE("", nullptr, 0);
    rezor::USE(quintaro::kSettingsTable, &quintaro::SettingsRecord, sizeof quintaro::SettingsRecord);
    FUZZ_CHECK(rezor::ErrorNumber == 0 && rezor::RecCount() >= 1,
               "the settings table: error " + std::to_string(rezor::ErrorNumber));
    rezor::CloseDatabases();
  }
  return 0;
}
