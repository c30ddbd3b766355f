// Control-table initialisation. Every step is announced in the same box, left on
// the screen for the next box or the redrawn backdrop to cover.
#include "app/control_tables.h"

#include <string>

#include "rezor/errors/errors.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/text_layer.h"
#include "rezor/screen/boxes.h"
#include "rezor/screen/core/text_output.h"
#include "rezor/tables/records.h"
#include "rezor/tables/work_areas.h"

namespace quintaro {

VersionRecordType VersionRecord{};
SettingsRecordType SettingsRecord{};
std::array<rezor::FieldDef, kFieldListSize + 1> FieldList{};
int FieldCount = 0;

namespace {
rezor::DbfControl g_control;  // working storage for CreateDbf
std::string g_temp;           // the name the table being made is built under
bool g_version_read = false;  // VersionRecord holds the table's (read, or made here)
constexpr unsigned kPauseMs = 600;
constexpr unsigned kLockPollMs = 50;

void Announce(std::string_view text) {
  rezor::OpenBox(10, 17, 70, 21, 130, "\xB5 INITIALIZE \xC6");
  rezor::WriteAt(13, 19, text);
}

void ClearFieldList() {
  FieldList.fill(rezor::FieldDef{});
  FieldCount = 0;
}

std::string WithoutLast(std::string_view path) {
  return std::string(path.substr(0, path.empty() ? 0 : path.size() - 1));
}
}  // namespace

bool FileExists(std::string_view name) {
  rezor::pc::DosFindData found;
  constexpr std::uint16_t kFiles =
      rezor::pc::kAttrReadOnly | rezor::pc::kAttrHidden | rezor::pc::kAttrSystem | rezor::pc::kAttrArchive;
  const std::uint16_t e = rezor::pc::DosFindFirst(name, kFiles, found);
  if (e == 0) return !(found.attributes & (rezor::pc::kAttrDirectory | rezor::pc::kAttrVolume));
  // Only DOS's word that there is no such entry makes a table missing. A search
  // that failed otherwise proves nothing, and taking it for "missing" would make a
  // new table over one that exists.
  if (e != rezor::pc::kDosFileNotFound && e != rezor::pc::kDosPathNotFound && e != rezor::pc::kDosNoMoreFiles) {
    rezor::RaiseError(e, std::string(name) + " [FileExists]");
  }
  return false;
}

bool DirExists(std::string_view path) {
  std::uint16_t attributes = 0;
  return rezor::pc::DosGetAttributes(WithoutLast(path), attributes) == 0;
}

void MakeDir(std::string_view path) { rezor::pc::DosMakeDir(WithoutLast(path)); }

void AddField(std::string_view name, char type, std::uint8_t width, std::uint8_t decimals) {
  ++FieldCount;
  rezor::FieldDef& f = FieldList[static_cast<std::size_t>(FieldCount)];
  f.name = name.substr(0, 10);
  f.type = type;
  f.width = width;
  f.decimals = decimals;
}

void CreateVersionTable() {
  ClearFieldList();
  AddField("NUM", 'N', 5, 2);
  rezor::CreateDbf(g_control, g_temp, static_cast<std::uint8_t>(FieldCount), &FieldList[1]);
}

void CreateSettingsTable() {
  ClearFieldList();
  AddField("ULOGPATH", 'C', 45, 0);
  rezor::CreateDbf(g_control, g_temp, static_cast<std::uint8_t>(FieldCount), &FieldList[1]);
}

namespace {

// The file part of a DOS name: what follows the last "\".
std::string_view FilePart(std::string_view name) {
  const std::size_t slash = name.rfind('\\');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The table's temporary name in a location text becomes its final name: the
// operator knows only the final one, and the temporary file is gone by the halt.
std::string WithFinalName(std::string where, std::string_view temp, std::string_view final_name) {
  const std::string_view from = FilePart(temp), to = FilePart(final_name);
  for (std::size_t at = where.find(from); at != std::string::npos; at = where.find(from, at + to.size())) {
    where.replace(at, from.size(), to);
  }
  return where;
}

// Forces the finished table's bytes to the disk before it gets its name, so that
// after a power cut the name never stands for a table whose bytes were lost.
std::uint16_t CommitTable(std::string_view name) {
  rezor::pc::DosHandle file = 0;
  if (const std::uint16_t e = rezor::pc::DosOpen(name, rezor::pc::kOpenRead, file)) return e;
  const std::uint16_t committed = rezor::pc::DosCommit(file);
  const std::uint16_t closed = rezor::pc::DosClose(file);
  return committed != 0 ? committed : closed;
}

// Two first runs started together in one directory must not build the same
// table: each would remove or truncate the other's half-built file, and a table
// could take its final name with the records of both. A table is therefore built
// only while the run holds the lock on CTL\ (DosLockDir; it ends when the table
// has its name, or with the run, a killed one too), and the lock is taken before
// a leftover temporary file is removed, so what is removed is always a dead
// run's. A run that finds the lock held waits, then looks again: a table another
// run made meanwhile is there, whole, and is taken as it is. Where the host has
// no locks the run goes on alone, as before.
class ControlDirLock {
 public:
  ControlDirLock() = default;
  ~ControlDirLock() { rezor::pc::DosUnlockDir(); }
  ControlDirLock(const ControlDirLock&) = delete;
  ControlDirLock& operator=(const ControlDirLock&) = delete;

  // False after the halt (the lock stayed with another run past the wait).
  bool Take(std::string_view final_name) {
    for (unsigned waited = 0;; waited += kLockPollMs) {
      if (rezor::pc::DosLockDir(ControlDir) != rezor::pc::kDosLockViolation) return true;
      if (waited >= kTableLockWaitMs) {
        rezor::RaiseError(rezor::pc::kDosLockViolation,
                          std::string(final_name) + " is being made by another run [EnsureControlTables]");
        return false;
      }
      rezor::pc::Delay(kLockPollMs);
    }
  }
};

// The first of the table's temporary names that is free once a leftover there is
// deleted; a leftover that cannot be (a directory, an entry of another owner)
// takes only its own name out of use. Halts when none is free.
bool ChooseTempName(const TempNames& names) {
  std::uint16_t first_error = 0;
  for (std::string_view name : names) {
    const std::uint16_t e = rezor::pc::DosDelete(name);
    // Gone, never there, or no CTL\ (the create then reports that).
    if (e == 0 || e == rezor::pc::kDosFileNotFound || e == rezor::pc::kDosPathNotFound) {
      g_temp = name;
      return true;
    }
    if (first_error == 0) first_error = e;
  }
  rezor::RaiseError(first_error, "Cannot remove " + std::string(names[0]) + " [EnsureControlTables]");
  return false;
}

// Builds a control table under a temporary name (create, then fill: open, first
// record, close) and gives it its final name only when it is complete, closed
// and on the disk. A run ended at any point before leaves at most the temporary
// file, which the next run deletes before it builds again; the final name never
// stands for a table without its record. Failures are collected with halting
// held back and reported as one halt naming the final table, after the
// half-built one is closed (so that the end of the program does not report it
// again) and deleted. A table another run made while this one waited is left
// as it is.
void BuildTable(std::string_view final_name, const TempNames& temps, void (*create)(),
                void (*fill)()) {
  ControlDirLock lock;
  if (!lock.Take(final_name)) return;
  if (FileExists(final_name) || rezor::ErrorNumber != 0) return;
  if (!ChooseTempName(temps)) return;
  const std::string temp = g_temp;
  const bool halt = rezor::HaltOnError;
  rezor::HaltOnError = false;
  create();
  if (rezor::ErrorNumber == 0) fill();
  // Committing and naming the table are part of making it: a failure there reads
  // as the same failure of CreateDbf on the final name would (a directory of that
  // name: 5).
  const std::string where = "Error writing " + std::string(final_name) + ". [CreateDbf]";
  if (rezor::ErrorNumber == 0) {
    if (const std::uint16_t e = CommitTable(temp)) rezor::RaiseError(e, where);
  }
  if (rezor::ErrorNumber == 0) {
    if (const std::uint16_t e = rezor::pc::DosRename(temp, final_name)) rezor::RaiseError(e, where);
  }
  if (rezor::ErrorNumber != 0) {
    const std::uint16_t number = rezor::ErrorNumber;
    const std::string text = WithFinalName(rezor::ErrorWhere, temp, final_name);
    rezor::USE("", nullptr, 0);
    rezor::pc::DosDelete(temp);
    rezor::HaltOnError = halt;
    rezor::RaiseError(number, text);
    return;
  }
  rezor::HaltOnError = halt;
}

void FillVersionTable() {
  rezor::USE(g_temp, &VersionRecord, sizeof VersionRecord);
  if (rezor::ErrorNumber != 0) return;
  VersionRecord.NUM = 1.0;
  rezor::Append();
  if (rezor::ErrorNumber != 0) return;
  g_version_read = true;
  rezor::USE("", &VersionRecord, sizeof VersionRecord);
}

void FillSettingsTable() {
  rezor::USE(g_temp, &SettingsRecord, sizeof SettingsRecord);
  if (rezor::ErrorNumber != 0) return;
  SettingsRecord.ULOGPATH = kDefaultPath;
  rezor::Append();
  if (rezor::ErrorNumber != 0) return;
  rezor::USE("", &SettingsRecord, sizeof SettingsRecord);
}

}  // namespace

void EnsureControlDirectory() {
  if (DirExists(ControlDir)) return;
  Announce("Creating CTL directory...");
  MakeDir(ControlDir);
  rezor::pc::Delay(kPauseMs);
}

void LoadVersion() {
  if (!FileExists(kVersionTable)) return;
  rezor::USE(kVersionTable, &VersionRecord, sizeof VersionRecord);
  rezor::USE("", &VersionRecord, sizeof VersionRecord);
  g_version_read = true;
}

void EnsureControlTables() {
  rezor::ErrorNumber = 0;
  if (!FileExists(kVersionTable) && rezor::ErrorNumber == 0) {
    Announce("Creating _VER.DBF...");
    BuildTable(kVersionTable, kVersionTemps, CreateVersionTable, FillVersionTable);
    if (rezor::ErrorNumber != 0) return;
    rezor::pc::Delay(kPauseMs);
  }
  if (rezor::ErrorNumber != 0) return;
  if (!FileExists(kSettingsTable) && rezor::ErrorNumber == 0) {
    Announce("Creating _GSET.DBF...");
    BuildTable(kSettingsTable, kSettingsTemps, CreateSettingsTable, FillSettingsTable);
    if (rezor::ErrorNumber != 0) return;
    rezor::pc::Delay(kPauseMs);
  }
  // Another run started at the same time made the version table after this one
  // looked for it and before it would have made it: its version, as a start that
  // found the table would have read it.
  if (!g_version_read) LoadVersion();
}

void ControlTablesReset() {
  g_temp.clear();
  g_version_read = false;
  VersionRecord = VersionRecordType{};
  SettingsRecord = SettingsRecordType{};
  ClearFieldList();
  g_control = rezor::DbfControl{};
}

}  // namespace quintaro
