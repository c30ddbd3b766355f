// Control-table initialisation. Every step is announced in the same box, left on
// the screen for the next box or the redrawn backdrop to cover.
#include "app/control_tables.h"

#include <string>

#include "platform/dos.h"
#include "platform/text_layer.h"
#include "screen/boxes.h"
#include "screen/core/text_output.h"
#include "tables/records.h"
#include "tables/work_areas.h"

namespace quintaro {

VersionRecordType VersionRecord{};
SettingsRecordType SettingsRecord{};
std::array<rezor::FieldDef, kFieldListSize + 1> FieldList{};
int FieldCount = 0;

namespace {
rezor::DbfControl g_control;  // working storage for CreateDbf
constexpr unsigned kPauseMs = 600;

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
  pc::DosFindData found;
  constexpr std::uint16_t kFiles =
      pc::kAttrReadOnly | pc::kAttrHidden | pc::kAttrSystem | pc::kAttrArchive;
  return pc::DosFindFirst(name, kFiles, found) == 0 &&
         !(found.attributes & (pc::kAttrDirectory | pc::kAttrVolume));
}

bool DirExists(std::string_view path) {
  std::uint16_t attributes = 0;
  return pc::DosGetAttributes(WithoutLast(path), attributes) == 0;
}

void MakeDir(std::string_view path) { pc::DosMakeDir(WithoutLast(path)); }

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
  rezor::CreateDbf(g_control, kVersionTable, static_cast<std::uint8_t>(FieldCount), &FieldList[1]);
}

void CreateSettingsTable() {
  ClearFieldList();
  AddField("ULOGPATH", 'C', 45, 0);
  rezor::CreateDbf(g_control, kSettingsTable, static_cast<std::uint8_t>(FieldCount), &FieldList[1]);
}

void EnsureControlDirectory() {
  if (DirExists(ControlDir)) return;
  Announce("Creating CTL directory...");
  MakeDir(ControlDir);
  pc::Delay(kPauseMs);
}

void EnsureControlTables() {
  if (!FileExists(kVersionTable)) {
    Announce("Creating _VER.DBF...");
    CreateVersionTable();
    rezor::USE(kVersionTable, &VersionRecord, sizeof VersionRecord);
    VersionRecord.NUM = 1.0;
    rezor::Append();
    rezor::USE("", &VersionRecord, sizeof VersionRecord);
    pc::Delay(kPauseMs);
  }
  if (!FileExists(kSettingsTable)) {
    Announce("Creating _GSET.DBF...");
    CreateSettingsTable();
    rezor::USE(kSettingsTable, &SettingsRecord, sizeof SettingsRecord);
    SettingsRecord.ULOGPATH = kDefaultPath;
    rezor::Append();
    rezor::USE("", &SettingsRecord, sizeof SettingsRecord);
    pc::Delay(kPauseMs);
  }
}

void ControlTablesReset() {
  VersionRecord = VersionRecordType{};
  SettingsRecord = SettingsRecordType{};
  ClearFieldList();
  g_control = rezor::DbfControl{};
}

}  // namespace quintaro
