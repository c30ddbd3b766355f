// Table files: creating, opening, record transfer, header stamp and close.
//
// A record access is one seek and one transfer of exactly one record; there is no
// record cache. The header and all descriptors arrive in one read at open. Memory
// is taken only at open (raw record, field table) and given back at close.
//
// A table file is outside input: every offset and length read from it is checked
// against the bytes actually read and against the record length before it is
// used, so a damaged file ends in the engine's own errors, never in a read or a
// write outside the control block's buffers. Where each value lies in the file
// is named in dbf_layout.h.
//
// The file's divisions, in order:
//   helpers               byte order, checked writes and seeks, record offsets,
//                         the header stamp and end marker, name splitting
//   file-name helpers     DefaultExt, ForceExt, StripExt
//   create                CreateDbf: header, descriptors, the memo file
//   open                  ReadDbfHeader, OpenDbf: the header and descriptors checked
//   records               GetDbfRecord, PutDbfRecord, AppendDbfRecord,
//                         PutDbfDeletionFlag
//   header, commit, close StampHeader, CommitDbf, CloseDbf, FlushFile
#include "rezor/tables/dbf_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "rezor/errors/country.h"
#include "rezor/errors/error_numbers.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/pc/ascii.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/tables/dbf_file_internal.h"

namespace rezor {

bool FlushAfterWrite = false;

namespace {

constexpr std::size_t kMaxNameUsed = 79;          // of any name given to the helpers

std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool ValidType(char t) {
  return t == 'C' || t == 'D' || t == 'F' || t == 'L' || t == 'M' || t == 'N';
}

// Writes all of count bytes; a write that stops early is error 101. `done`, when
// asked for, tells how many bytes reached the file all the same.
std::uint16_t WriteAll(pc::DosHandle file, const void* data, std::uint16_t count,
                       std::uint16_t* written = nullptr) {
  std::uint16_t done = 0;
  const std::uint16_t e = pc::DosWrite(file, data, count, done);
  if (written) *written = done;
  if (e != 0) return e;
  return done < count ? kDiskWriteError : 0;
}

// Positions the file at a byte offset. DOS seeks from the start take a signed
// 32-bit offset here, so a position beyond 2 GiB is a seek error, not a wrap.
std::uint16_t SeekTo(pc::DosHandle file, std::int64_t offset) {
  if (offset < 0 || offset > std::numeric_limits<std::int32_t>::max()) return pc::kDosSeekError;
  std::uint32_t at = 0;
  return pc::DosSeek(file, static_cast<std::int32_t>(offset), pc::kSeekSet, at);
}

std::int64_t RecordOffset(const DbfControl& c, std::int64_t n) {
  return std::int64_t{c.header_length} + (n - 1) * std::int64_t{c.record_length};
}

void ReleaseMemory(DbfControl& c) {
  pc::FreeMem(c.raw_record, c.record_length);
  c.raw_record = nullptr;
  pc::FreeMem(c.fields, std::size_t{c.field_count} * sizeof(FieldDef));
  c.fields = nullptr;
}

// A block from the heap budget, taken only after checking the largest free block.
void* TakeMem(std::size_t bytes) {
  if (pc::MaxAvail() < bytes) return nullptr;
  return pc::GetMem(bytes);
}

std::uint16_t Stamp(DbfControl& c) {
  int year = 0, month = 0, day = 0, weekday = 0;
  pc::DosGetDate(year, month, day, weekday);
  const auto yy = static_cast<std::uint8_t>(year - 1900);  // 2000 is stored as 100
  if (c.header[kHeaderVersionAt] == kDbase2) {
    c.header[kDbase2YearAt] = yy;
    c.header[kDbase2MonthAt] = static_cast<std::uint8_t>(month);
    c.header[kDbase2DayAt] = static_cast<std::uint8_t>(day);
    Put16(c.header + kDbase2RecordCountAt, static_cast<std::uint16_t>(c.record_count));
  } else {
    c.header[kHeaderYearAt] = yy;
    c.header[kHeaderMonthAt] = static_cast<std::uint8_t>(month);
    c.header[kHeaderDayAt] = static_cast<std::uint8_t>(day);
    Put32(c.header + kHeaderRecordCountAt, static_cast<std::uint32_t>(c.record_count));
  }
  if (const std::uint16_t e = SeekTo(c.file, 0)) return e;
  return WriteAll(c.file, c.header, kStampBytes);
}

// The end marker after the last record.
std::uint16_t WriteEndMarker(DbfControl& c) {
  if (const std::uint16_t e = SeekTo(c.file, RecordOffset(c, std::int64_t{c.record_count} + 1))) {
    return e;
  }
  const std::uint8_t end = kFileEnd;
  return WriteAll(c.file, &end, 1);
}

// CommitDbf's writing: header stamp and end marker as the state asks; the block
// ends clean.
std::uint16_t CommitWrites(DbfControl& c) {
  std::uint16_t e = 0;
  if (c.state == kDbfChanged || c.state == kDbfAppended) {
    e = Stamp(c);
    if (e == 0 && c.state == kDbfAppended) e = WriteEndMarker(c);
  }
  c.state = kDbfClean;
  return e;
}

std::string Decimal(std::int64_t n) { return std::to_string(n); }

// The parts of a file name: directory (up to and including the last "\" or ":"),
// base name (up to the first "." after it, at most 8 characters) and extension
// (from that "." on, at most 4 characters with the dot).
struct NameParts {
  std::string dir, base, ext;
};
NameParts Split(std::string_view name) {
  name = name.substr(0, std::min(name.size(), kMaxNameUsed));
  NameParts p;
  const std::size_t slash = name.find_last_of("\\:");
  const std::size_t base_at = slash == std::string_view::npos ? 0 : slash + 1;
  p.dir = std::string(name.substr(0, base_at));
  const std::size_t dot = name.find('.', base_at);
  const std::string_view base =
      name.substr(base_at, dot == std::string_view::npos ? std::string_view::npos : dot - base_at);
  p.base = std::string(base.substr(0, std::min<std::size_t>(base.size(), 8)));
  if (dot != std::string_view::npos) {
    const std::string_view ext = name.substr(dot);
    p.ext = std::string(ext.substr(0, std::min<std::size_t>(ext.size(), 4)));
  }
  return p;
}

std::string Cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

}  // namespace

// ---- file-name helpers ----------------------------------------------------

std::string DefaultExt(std::string_view name, std::string_view ext) {
  const NameParts p = Split(name);
  if (!p.ext.empty()) return std::string(name.substr(0, std::min(name.size(), kMaxNameUsed)));
  return Cut(p.dir + TrimRight(p.base) + "." + std::string(ext.substr(0, 3)), kMaxNameUsed);
}

std::string ForceExt(std::string_view name, std::string_view ext) {
  const NameParts p = Split(name);
  return Cut(p.dir + TrimRight(p.base) + "." + std::string(ext.substr(0, 3)), kMaxNameUsed);
}

std::string StripExt(std::string_view name) {
  const NameParts p = Split(name);
  return p.dir + TrimRight(p.base);
}

// ---- create ---------------------------------------------------------------

void CreateDbf(DbfControl& control, std::string_view name, std::uint8_t field_count,
               FieldDef* fields) {
  const std::string passed(name.substr(0, std::min(name.size(), kMaxTableName)));
  control = DbfControl{};
  control.field_count = field_count;
  control.has_memo = false;
  ErrorNumber = 0;

  // The image has room for 128 descriptors, the terminator and the end marker.
  std::uint8_t image[kHeaderImageBytes] = {};
  bool invalid = field_count > kMaxFields || (field_count > 0 && fields == nullptr);
  std::uint16_t header_length = 0;
  std::uint16_t record_length = kFirstFieldAt;
  bool memo = false;
  if (!invalid) {
    header_length = static_cast<std::uint16_t>(kFirstDescriptorAt + kDescriptorBytes * field_count);
    image[header_length] = kHeaderEnd;
    ++header_length;
    Put16(image + kHeaderLengthAt, header_length);
    for (std::size_t i = 0; i < field_count && !invalid; ++i) {
      FieldDef& f = fields[i];
      std::uint8_t* d = image + kFirstDescriptorAt + kDescriptorBytes * i;
      for (std::size_t k = 0; k < f.name.size(); ++k) {
        f.name[k] = pc::UpperAscii(f.name[k]);
        d[k] = static_cast<std::uint8_t>(f.name[k]);
      }
      f.type = pc::UpperAscii(f.type);
      d[kDescriptorTypeAt] = static_cast<std::uint8_t>(f.type);
      switch (f.type) {
        case 'L': f.width = 1; break;
        case 'M': f.width = 10; break;
        case 'D': f.width = 8; break;
        case 'C':
        case 'N':
          if (f.width == 0) invalid = true;
          break;
        default: break;
      }
      d[kDescriptorWidthAt] = f.width;
      if (f.type != 'N' && f.type != 'F') f.decimals = 0;
      d[kDescriptorDecimalsAt] = f.decimals;
      record_length = static_cast<std::uint16_t>(record_length + f.width);
      if (!ValidType(f.type)) invalid = true;
      if (f.type == 'M') memo = true;
    }
  }
  image[kHeaderVersionAt] = memo ? kDbase3Memo : kDbase3;
  Put16(image + kHeaderRecordLengthAt, record_length);
  if (invalid) {
    RaiseError(kInvalidFieldType, "Invalid dBASE field definition [CreateDBF]");
    return;
  }

  const std::string table = Cut(DefaultExt(passed, "DBF"), kMaxTableName);
  control.name = table;
  const std::string write_where = "Error writing " + passed + ". [CreateDbf]";
  pc::DosHandle file = 0;
  if (const std::uint16_t e = pc::DosCreate(table, 0, file)) {
    RaiseError(e, write_where);
    return;
  }
  // The header and one byte more, where the end marker goes.
  if (const std::uint16_t e = WriteAll(file, image, static_cast<std::uint16_t>(header_length + 1))) {
    // A header cut short (a full disk) is no table: leave none behind, or every
    // later start would stop on it instead of creating it again.
    pc::DosClose(file);
    pc::DosDelete(table);
    RaiseError(e, write_where);
    return;
  }

  // Closing an appended table stamps today's date and writes the end marker.
  control.file = file;
  control.has_memo = memo;
  control.header_length = header_length;
  control.record_length = record_length;
  control.field_count = 0;  // no field table is held here
  control.record_count = 0;
  control.state = kDbfAppended;
  std::memcpy(control.header, image, sizeof control.header);
  CloseDbf(control);
  if (ErrorNumber != 0 || !memo) return;

  const std::string memo_name = ForceExt(table, "DBT");
  pc::DosHandle memo_file = 0;
  if (const std::uint16_t e = pc::DosCreate(memo_name, 0, memo_file)) {
    RaiseError(e, "Cannot create memo file " + memo_name + " [CreateDbf]");
    return;
  }
  std::uint8_t memo_image[kMemoBlock + 1] = {};
  Put32(memo_image, 1);  // the next free block
  memo_image[kMemoBlock] = kFileEnd;
  if (const std::uint16_t e = WriteAll(memo_file, memo_image, sizeof memo_image)) {
    pc::DosClose(memo_file);
    RaiseError(e, memo_name + " [CreateDbf]");
    return;
  }
  if (const std::uint16_t e = pc::DosClose(memo_file)) RaiseError(e, memo_name + " [CreateDbf]");
}

// ---- open -----------------------------------------------------------------

int ReadDbfHeader(DbfControl& control, std::uint8_t* image) {
  const std::string where = "Error reading " + control.name.str();
  std::uint16_t got = 0;
  std::uint16_t e = pc::DosRead(control.file, image, kHeaderImageBytes, got);
  // A file too short to hold a one-field table is not a table.
  if (e == 0 && got < kMinTableBytes) e = kNotDbaseFile;
  if (e != 0) {
    pc::DosClose(control.file);
    RaiseError(e, where);
    return -1;
  }
  return got;
}

void OpenDbf(DbfControl& control) {
  ErrorNumber = 0;
  const std::string name = Cut(DefaultExt(control.name.view(), "DBF"), kMaxTableName);
  control.name = name;
  control.state = kDbfClosed;
  control.fields = nullptr;
  control.raw_record = nullptr;
  control.field_count = 0;
  if (const std::uint16_t e = pc::DosOpen(name, pc::kOpenReadWrite, control.file)) {
    RaiseError(e, "Failure to open " + name + " [OpenDbf]");
    return;
  }
  std::uint8_t image[kHeaderImageBytes];
  const int got = ReadDbfHeader(control, image);
  if (got < 0) return;

  const std::string not_dbase = name + " is not a dBASE database.";
  auto refuse = [&](std::uint16_t number, const std::string& where) {
    pc::DosClose(control.file);
    ReleaseMemory(control);
    control.field_count = 0;
    RaiseError(number, where);
  };

  const std::uint8_t version = image[kHeaderVersionAt];
  const bool dbase2 = version == kDbase2;
  if (version != kDbase3 && version != kDbase3Memo && version != kDbase4Memo && !dbase2) {
    refuse(kNotDbaseFile, not_dbase);
    return;
  }
  control.has_memo = version == kDbase3Memo || version == kDbase4Memo;
  std::int64_t count = 0;
  if (dbase2) {
    count = Get16(image + kDbase2RecordCountAt);
    control.header_length = kDbase2HeaderLength;
    control.record_length = Get16(image + kDbase2RecordLengthAt);
  } else {
    count = static_cast<std::int32_t>(Get32(image + kHeaderRecordCountAt));
    control.header_length = Get16(image + kHeaderLengthAt);
    control.record_length = Get16(image + kHeaderRecordLengthAt);
  }
  // A header longer than what was read (more than 128 fields, or a file cut
  // short), or a count no table can have.
  if (got < control.header_length || count < 0) {
    refuse(kNotDbaseFile, not_dbase);
    return;
  }
  control.record_count = static_cast<std::int32_t>(count);

  control.raw_record = static_cast<std::uint8_t*>(TakeMem(control.record_length));
  if (!control.raw_record) {
    refuse(kInsufficientMemory, "Not enough memory to open " + name);
    return;
  }
  std::memcpy(control.header, image, sizeof control.header);

  // The descriptors, up to the terminator, which must lie inside the header.
  const std::size_t step = dbase2 ? kDbase2DescriptorBytes : kDescriptorBytes;
  const std::size_t width_at = dbase2 ? kDbase2WidthAt : kDescriptorWidthAt;
  const std::size_t decimals_at = dbase2 ? kDbase2DecimalsAt : kDescriptorDecimalsAt;
  FieldDef found[kMaxFields];
  std::size_t n = 0;
  std::size_t pos = dbase2 ? kDbase2FirstDescriptorAt : kFirstDescriptorAt;
  std::uint32_t offset = kFirstFieldAt;
  const std::size_t limit = control.header_length;
  while (true) {
    if (pos >= limit) {  // no terminator inside the header
      refuse(kNotDbaseFile, not_dbase);
      return;
    }
    if (image[pos] == kHeaderEnd) break;
    if (pos + step > limit || n == kMaxFields) {
      refuse(kNotDbaseFile, not_dbase);
      return;
    }
    const std::uint8_t* d = image + pos;
    FieldDef& f = found[n];
    std::size_t len = 0;
    while (len < kDescriptorNameBytes && d[len] != 0) ++len;
    f.name = std::string_view(reinterpret_cast<const char*>(d), len);  // 11 bytes keep 10
    f.type = static_cast<char>(d[kDescriptorTypeAt]);
    f.width = d[width_at];
    f.decimals = d[decimals_at];
    f.offset = static_cast<std::uint16_t>(offset);
    if (!ValidType(f.type)) {
      refuse(kInvalidFieldType, "Field: " + f.name.str() + " [" + std::string(1, f.type) + "] in " +
                                name + " is not a valid field type.");
      return;
    }
    offset += f.width;
    ++n;
    pos += step;
  }
  // Every field must lie inside the record the header declares.
  if (offset > control.record_length) {
    refuse(kNotDbaseFile, not_dbase);
    return;
  }

  control.field_count = static_cast<std::uint8_t>(n);
  if (n > 0) {
    control.fields = static_cast<FieldDef*>(TakeMem(n * sizeof(FieldDef)));
    if (!control.fields) {
      control.field_count = 0;
      refuse(kInsufficientMemory, "Not enough memory to open " + name);
      return;
    }
    std::uninitialized_copy(found, found + n, control.fields);
  }
  control.state = kDbfClean;
  if (control.record_count > 0) {
    control.record_number = 1;
    control.at_start = control.at_end = false;
  } else {
    control.record_number = 0;
    control.at_start = control.at_end = true;
  }
}

// ---- records --------------------------------------------------------------

void GetDbfRecord(DbfControl& control, std::int32_t n) {
  ErrorNumber = 0;
  // Location texts are built only when they are needed: this is the hot path.
  auto where = [&] { return "File:  " + control.name.str() + "  [GetDbfRecord]"; };
  if (n > control.record_count || n < 1) {
    RaiseError(kRequestBeyondRange, "Invalid record number = " + Decimal(n).substr(0, 6) + " (" +
                              control.name.str() + ")  [GetDbfRecord]");
    return;
  }
  if (!control.raw_record) {
    RaiseError(kFileNotOpen, where());
    return;
  }
  control.at_end = control.at_start = false;
  std::uint16_t e = SeekTo(control.file, RecordOffset(control, n));
  if (e != 0) {
    control.at_end = true;
  } else {
    std::uint16_t got = 0;
    e = pc::DosRead(control.file, control.raw_record, control.record_length, got);
    if (e == 0 && got < control.record_length) e = kUnexpectedEndOfFile;
  }
  if (e != 0) {
    RaiseError(e, where());
    return;
  }
  control.record_number = n;
}

namespace {

void PutRecord(DbfControl& control, std::int64_t n) {
  ErrorNumber = 0;
  auto where = [&] { return "File:  " + control.name.str() + " [Replace/Append/PutDbfRecord]"; };
  if (n < 1) {
    RaiseError(kRequestBeyondRange, where());
    return;
  }
  if (!control.raw_record) {
    RaiseError(kFileNotOpen, where());
    return;
  }
  const bool append = n > control.record_count;
  // A dBASE II header counts records in 16 bits: one more would be stamped as a
  // count that has lost its high bits, and the table would seem to have lost its
  // records.
  if (append && control.header[kHeaderVersionAt] == kDbase2 &&
      control.record_count >= kDbase2MaxRecords) {
    RaiseError(kRequestBeyondRange, where());
    return;
  }
  const std::int32_t old_count = control.record_count;
  const std::int32_t old_number = control.record_number;
  std::uint16_t e = 0;
  if (append) {
    if (control.record_count == std::numeric_limits<std::int32_t>::max()) {
      e = pc::kDosSeekError;
    } else {
      n = control.record_count + 1;
      control.record_count = static_cast<std::int32_t>(n);
      control.record_number = static_cast<std::int32_t>(n);
    }
  }
  std::uint16_t written = 0;
  if (e == 0) e = SeekTo(control.file, RecordOffset(control, n));
  if (e == 0) e = WriteAll(control.file, control.raw_record, control.record_length, &written);
  if (append) {
    control.state = kDbfAppended;
    // A record that did not reach the file is not counted: the header written at
    // close then still matches the records on disk, and the end marker goes back
    // after the last complete one.
    if (e != 0) {
      control.record_count = old_count;
      control.record_number = old_number;
    }
  } else if (control.state != kDbfAppended && (e == 0 || written > 0)) {
    // A rewrite that wrote nothing (refused whole at a file-size limit) changed
    // nothing: the header keeps its date, the file stays as it was.
    control.state = kDbfChanged;
  }
  if (e == 0 && FlushAfterWrite) {
    if (append) {
      e = CommitWrites(control);
      if (e == 0) FlushFile(control.file);  // reports its own failure
    } else {
      FlushFile(control.file);
    }
  }
  if (e != 0) RaiseError(e, where());
}

}  // namespace

void PutDbfRecord(DbfControl& control, std::int32_t n) { PutRecord(control, n); }

void AppendDbfRecord(DbfControl& control) {
  PutRecord(control, std::int64_t{control.record_count} + 1);
}

void PutDbfDeletionFlag(DbfControl& control, std::int32_t n, bool deleted) {
  ErrorNumber = 0;
  const std::string where = "File:  " + control.name.str() + " [Delete/Recall/PutDbfDeletionFlag]";
  if (n < 1 || n > control.record_count) {
    RaiseError(kRequestBeyondRange, where);
    return;
  }
  if (!control.raw_record) {
    RaiseError(kFileNotOpen, where);
    return;
  }
  const auto flag = static_cast<std::uint8_t>(deleted ? kDeletedRecord : kLiveRecord);
  std::uint16_t e = SeekTo(control.file, RecordOffset(control, n) + std::int64_t{kDeletionFlagAt});
  if (e == 0) e = WriteAll(control.file, &flag, 1);
  if (e == 0) {
    if (control.state != kDbfAppended) control.state = kDbfChanged;
    if (control.record_number == n) control.raw_record[kDeletionFlagAt] = flag;
    if (FlushAfterWrite) FlushFile(control.file);
    return;
  }
  RaiseError(e, where);
}

// ---- header, commit, close ------------------------------------------------

void StampHeader(DbfControl& control) {
  // Reports with the location text as it stands; CloseDbf and CommitDbf stamp
  // through Stamp and report with their own texts.
  ErrorNumber = 0;
  if (const std::uint16_t e = Stamp(control)) {
    ErrorNumber = e;
    if (HaltOnError) ReportError();
  }
}

void CommitDbf(DbfControl& control) {
  ErrorNumber = 0;
  if (control.state == kDbfClosed) return;
  if (const std::uint16_t e = CommitWrites(control)) {
    RaiseError(e, "File:  " + control.name.str() + " [CommitDbf]");
    return;
  }
  FlushFile(control.file);
}

namespace detail {

std::string CloseDbfWhere(std::string_view name) {
  const std::string n(name);
  return "File:  " + n + " [CloseDbf(" + n + ")]";
}

std::uint16_t CloseDbfQuiet(DbfControl& control) {
  std::uint16_t e = 0;
  if (control.state != kDbfClosed) {
    if (control.state == kDbfChanged || control.state == kDbfAppended) {
      e = Stamp(control);
      if (e == 0 && control.state == kDbfAppended) e = WriteEndMarker(control);
    }
    const std::uint16_t closed = pc::DosClose(control.file);
    if (e == 0) e = closed;
  }
  control.state = kDbfClosed;
  ReleaseMemory(control);
  control.field_count = 0;
  return e;
}

void FlushFileOn(pc::DosHandle file, pc::DosVersionInfo version) {
  if (version.major * 256 + version.minor >= 3 * 256 + 30) {
    if (const std::uint16_t e = pc::DosCommit(file)) RaiseError(e, "Unable to flush file [FlushFile]");
    return;
  }
  // Before DOS 3.30: closing a duplicate handle makes DOS write the file's
  // buffers and directory entry.
  pc::DosHandle copy = 0;
  if (pc::DosDuplicate(file, copy) != 0) {
    RaiseError(kCannotDuplicateHandle, "Unable to get duplicate file handle [FlushFile]");
    return;
  }
  if (pc::DosClose(copy) != 0) {
    RaiseError(kCannotDuplicateHandle, "Unable to close duplicate file handle [FlushFile]");
  }
}

}  // namespace detail

void CloseDbf(DbfControl& control) {
  ErrorNumber = 0;
  const std::string name = control.name.str();
  if (const std::uint16_t e = detail::CloseDbfQuiet(control)) {
    RaiseError(e, detail::CloseDbfWhere(name));
  }
}

void FlushFile(pc::DosHandle file) {
  ErrorNumber = 0;
  detail::FlushFileOn(file, pc::DosVersion());
}

void DbfFileStartup() { FlushAfterWrite = false; }

}  // namespace rezor
