// The program's control data: the directory CTL\ and its two one-record tables,
// created with an announcement box each when missing. Existing tables are never
// touched.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rezor/platform/pc/pstring.h"
#include "rezor/platform/pc/real48.h"
#include "rezor/tables/dbf_file.h"

namespace quintaro {

// Record buffers, owned by the program for the whole run; all zeros at start.
struct VersionRecordType {
  std::uint8_t deleted;  // 0: not deleted
  rezor::pc::Real48 NUM;        // N 5.2
};
struct SettingsRecordType {
  std::uint8_t deleted;
  rezor::pc::PString<45> ULOGPATH;  // C 45
};
extern VersionRecordType VersionRecord;
extern SettingsRecordType SettingsRecord;
static_assert(sizeof(VersionRecord) == 7, "the version record buffer is 7 bytes");
static_assert(sizeof(SettingsRecord) == 47, "the settings record buffer is 47 bytes");

constexpr std::string_view ControlDir = "CTL\\";
constexpr std::string_view kVersionTable = "CTL\\_VER.DBF";
constexpr std::string_view kSettingsTable = "CTL\\_GSET.DBF";
constexpr std::string_view kDefaultPath = "C:\\TBBS\\";
// Where each table is built before it takes its name: extensions no table, memo
// file or other file of this program has. The first is the name; the others are
// taken only when a leftover under the ones before cannot be removed (a
// directory, an entry another user owns in a directory they may not change).
using TempNames = std::array<std::string_view, 3>;
constexpr TempNames kVersionTemps = {"CTL\\_VER.TMP", "CTL\\_VER.TM1", "CTL\\_VER.TM2"};
constexpr TempNames kSettingsTemps = {"CTL\\_GSET.TMP", "CTL\\_GSET.TM1", "CTL\\_GSET.TM2"};
// How long a first run waits for another run that is making the tables in the
// same directory, in milliseconds, before it halts with 33 (lock violation).
constexpr unsigned kTableLockWaitMs = 10000;

// The field-definition list that table creation takes: 128 entries, counted from 1.
constexpr int kFieldListSize = 128;
extern std::array<rezor::FieldDef, kFieldListSize + 1> FieldList;
extern int FieldCount;

// False only when DOS says there is no such file (2, 3, 18); any other failure of
// the search is raised as that DOS error.
bool FileExists(std::string_view name);
bool DirExists(std::string_view path);  // path ends in "\"
void MakeDir(std::string_view path);    // a failure is not reported
void AddField(std::string_view name, char type, std::uint8_t width, std::uint8_t decimals);
// Build the table under the temporary name EnsureControlTables chose; it fills
// the table and gives it its final name.
void CreateVersionTable();
void CreateSettingsTable();
void EnsureControlDirectory();
void EnsureControlTables();
// Reads the version table's first record into VersionRecord, when there is one.
void LoadVersion();

// Puts the buffers and the field list back to their start values.
void ControlTablesReset();

}  // namespace quintaro
