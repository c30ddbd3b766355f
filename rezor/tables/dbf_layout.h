// The dBASE table file's layout, named once: where the file header and each field
// descriptor keep their values (dBASE III, which is created and opened, and
// dBASE II, which is only opened), the bytes that mark records and the end of the
// header, the memo file's block, and the limits the engine holds a table to.
// Offsets are in bytes from the start of the header or descriptor; multi-byte
// values are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rezor {

// ---- dBASE III file header: the file's first 32 bytes ------------------------

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kHeaderVersionAt = 0;  // one of the version bytes below
// Date of the last update, one byte each; the year is counted from 1900, so 2000
// is stored as 100.
constexpr std::size_t kHeaderYearAt = 1, kHeaderMonthAt = 2, kHeaderDayAt = 3;
constexpr std::size_t kHeaderRecordCountAt = 4;   // 32 bits
constexpr std::size_t kHeaderLengthAt = 8;        // 16 bits: the offset of record 1
constexpr std::size_t kHeaderRecordLengthAt = 10;  // 16 bits, deletion flag included
// What a header stamp rewrites: version, date and record count. In a dBASE II
// header these bytes hold the count, the date and the record length, which the
// stamp writes back unchanged.
constexpr std::size_t kStampBytes = 8;

// ---- dBASE III field descriptors: 32 bytes each, right after the header -------

constexpr std::size_t kDescriptorBytes = 32;
constexpr std::size_t kFirstDescriptorAt = kHeaderBytes;
// The name, padded with NULs; the engine keeps at most 10 characters of it.
constexpr std::size_t kDescriptorNameBytes = 11;
constexpr std::size_t kDescriptorTypeAt = 11;  // C, N, F, D, L or M (dBASE II too)
constexpr std::size_t kDescriptorWidthAt = 16, kDescriptorDecimalsAt = 17;

// ---- dBASE II: a fixed 521-byte header with 16-byte descriptors ---------------

constexpr std::uint16_t kDbase2HeaderLength = 521;  // fixed in every dBASE II file
constexpr std::size_t kDbase2RecordCountAt = 1;     // 16 bits
constexpr std::size_t kDbase2MonthAt = 3, kDbase2DayAt = 4, kDbase2YearAt = 5;
constexpr std::size_t kDbase2RecordLengthAt = 6;    // 16 bits
constexpr std::size_t kDbase2FirstDescriptorAt = 8;
constexpr std::size_t kDbase2DescriptorBytes = 16;
constexpr std::size_t kDbase2WidthAt = 12, kDbase2DecimalsAt = 15;
// Its header's record count has 16 bits: a table holds at most this many.
constexpr std::int32_t kDbase2MaxRecords = 0xFFFF;

// Version bytes.
constexpr std::uint8_t kDbase2 = 0x02, kDbase3 = 0x03, kDbase3Memo = 0x83, kDbase4Memo = 0x8B;

// ---- markers and records -----------------------------------------------------

constexpr std::uint8_t kHeaderEnd = 0x0D;  // ends the descriptor area
constexpr std::uint8_t kFileEnd = 0x1A;    // follows the last record
// A record opens with its deletion flag; the first field follows it.
constexpr std::size_t kDeletionFlagAt = 0, kFirstFieldAt = 1;
constexpr char kLiveRecord = ' ';
constexpr char kDeletedRecord = '*';

// ---- the memo file -------------------------------------------------------------

// The memo file is made of 512-byte blocks; block 0 begins with the number of
// the next free block (32 bits).
constexpr std::size_t kMemoBlock = 512;

// ---- limits ------------------------------------------------------------------

// A table has at most 128 fields: the header read at open (one read) holds the
// 32-byte header, 128 descriptors, the terminator and the end marker.
constexpr std::size_t kMaxFields = 128;
constexpr std::size_t kHeaderImageBytes = kHeaderBytes + kDescriptorBytes * kMaxFields + 2;
static_assert(kHeaderImageBytes == 4130);
// The smallest file that can be a table with one field: header, one descriptor,
// terminator, end marker.
constexpr std::size_t kMinTableBytes = kHeaderBytes + kDescriptorBytes + 2;
static_assert(kMinTableBytes == 66);
// A table's name, as opened or created and with its extension, is kept to 64
// characters (the control block's name); a longer one is cut there.
constexpr std::size_t kMaxTableName = 64;

}  // namespace rezor
