// Table files: the lowest layer of the table engine. It creates dBASE III table
// files (and the memo file beside a table with memo fields), opens dBASE III and
// dBASE II tables, moves whole records between the file and a control block's raw
// record, and stamps the header when a changed table is closed. It owns each open
// table's field table and raw record (taken from the heap budget at open, given
// back at close) and knows nothing of record buffers or work areas.
//
// Every routine sets ErrorNumber to 0 when it starts and reports its failures
// itself through RaiseError; callers test ErrorNumber after each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/pstring.h"
#include "rezor/tables/dbf_layout.h"

namespace rezor {

struct FieldDef {
  pc::PString<10> name;
  char type = 0;               // C, N, F, D, L or M
  std::uint8_t width = 0;      // in the file
  std::uint8_t decimals = 0;
  std::uint16_t offset = 0;    // in the raw record; the first field is at kFirstFieldAt
};

enum DbfState : std::uint8_t {
  kDbfClosed = 0,
  kDbfClean = 1,
  kDbfChanged = 2,   // a record was rewritten
  kDbfAppended = 3,  // a record was added; never lowered to changed
};

struct DbfControl {
  pc::PString<kMaxTableName> name;  // as opened or created, with extension
  std::uint8_t header[kHeaderBytes] = {};  // the file's first 32 bytes
  bool has_memo = false;
  std::uint16_t header_length = 0;  // offset of record 1
  std::uint16_t record_length = 0;  // deletion flag included
  std::uint8_t field_count = 0;
  FieldDef* fields = nullptr;       // owned, field_count elements
  std::uint8_t state = kDbfClosed;
  std::uint8_t* raw_record = nullptr;  // owned, record_length bytes
  std::int32_t record_count = 0;
  std::int32_t record_number = 0;   // 0: no current record
  bool at_end = false;
  bool at_start = false;
  pc::DosHandle file = 0;
};

// When on, every record write is committed to the disk at once. Off at start-up.
extern bool FlushAfterWrite;

// Creates the table (and its memo file for M fields) and leaves it closed. The
// list's elements are normalised in place. control is working storage.
void CreateDbf(DbfControl& control, std::string_view name, std::uint8_t field_count,
               FieldDef* fields);
// The caller has cleared the block and set its name.
void OpenDbf(DbfControl& control);
// The header and every descriptor in one read of at most kHeaderImageBytes from
// offset 0; answers the bytes read, or -1 after reporting a read error or a
// file too short to be a table (the file is then closed).
int ReadDbfHeader(DbfControl& control, std::uint8_t* image);
void CloseDbf(DbfControl& control);
void GetDbfRecord(DbfControl& control, std::int32_t n);
void PutDbfRecord(DbfControl& control, std::int32_t n);
void AppendDbfRecord(DbfControl& control);
// Writes record n's deletion flag alone, one byte, so that marking a record never
// writes its fields; the raw record's flag follows when n is the current record.
// The table is marked changed. A number outside 1..count is error 212.
void PutDbfDeletionFlag(DbfControl& control, std::int32_t n, bool deleted);
void StampHeader(DbfControl& control);
void CommitDbf(DbfControl& control);
void FlushFile(pc::DosHandle file);

// File-name helpers; at most 79 characters of the name are used and returned.
std::string DefaultExt(std::string_view name, std::string_view ext);
std::string ForceExt(std::string_view name, std::string_view ext);
std::string StripExt(std::string_view name);

// Resets the layer's settings to their start-up values.
void DbfFileStartup();

}  // namespace rezor
