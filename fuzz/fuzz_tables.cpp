// Table files from outside, through USE and the record operations, with halting
// on error switched off (the caller looks at ErrorNumber) or on (the halt ends
// the program, and its exit steps close every table).
//
// Input: a flag byte (bit 0: HaltOnError; bit 1: the caller's buffer of the size
// the table needs instead of the area's own; bit 2: a DOS failure is armed;
// bits 4-7: number of operations), a country byte (the date format code modulo
// 10; bit 7 CenturyOn), with bit 2 three bytes of the failure (the DOS call
// modulo 15, the last being a short write; the calls of that kind that succeed
// first; the DOS error, 1 + n % 88, or the bytes a short write writes), the
// operations, eight argument bytes, then the bytes of the table file T.DBF.
//   op & 0F: 0 GoTop, 1 Replace, 2 Append, 3 ClearRecord, 4 RecCount and RecNo,
//   5 poke the next byte's value at the offset in the byte after it (modulo the
//   buffer), 6 CloseArea and USE again, 7 USE of the same file in area 2,
//   8 fill the buffer with the next byte, 9 read record (next byte - 4) with
//   GetDbfRecord, 10 switch FlushAfterWrite, 11 USE with a buffer of the wrong
//   size, 12 every record (at most 64) read, converted to the buffer and
//   written back with Replace, which must leave it byte for byte; others nothing.
//
// Invariants: no crash or access outside a buffer, whatever the file holds and
// whichever DOS call fails; a table that was only read is byte-identical after it
// is closed; every heap block the engine took is back after CloseDatabases; a
// halt ends the program with the error number's low byte and leaves no table
// open; a table that opened and was then written by the engine opens again
// afterwards with the record count it had plus the records appended (unless the
// armed failure struck).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "rezor/errors/country.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/dos/faults.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/tables/dbf_file.h"
#include "rezor/tables/records.h"
#include "rezor/tables/work_areas.h"

namespace {

constexpr const char* kTable = "T.DBF";

std::string HostFile() { return fuzzing::Home() + "/" + kTable; }

std::vector<std::uint8_t> ReadFile() {
  std::ifstream f(HostFile(), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const std::uint8_t* data, std::size_t size) {
  std::ofstream f(HostFile(), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool AnyAreaOpen() {
  for (const rezor::WorkArea* a : rezor::WorkAreas)
    if (a) return true;
  return false;
}

struct Run {
  bool own_buffer = true;
  std::vector<std::uint8_t> buffer;  // the caller's buffer, when not the area's own
  bool wrote = false;                // a Replace or Append was tried
  bool write_failed = false;         // and one of them raised an error
  bool opened = false;               // the first USE succeeded
  std::int32_t count_at_open = 0;
  std::int32_t appended = 0;

  void Use(int extra_size = 0) {
    if (own_buffer) {
      rezor::USE(kTable, nullptr, 0);
      return;
    }
    // The size the table needs is known only once it is open: open with the
    // area's own buffer to learn it, then open again with the caller's.
    rezor::USE(kTable, nullptr, 0);
    rezor::WorkArea* area = rezor::CurrentWorkArea();
    if (!area) return;
    const std::size_t size = rezor::RecordBufferSize(*area) + static_cast<std::size_t>(extra_size);
    rezor::CloseArea();
    buffer.assign(size == 0 ? 1 : size, 0);
    rezor::USE(kTable, buffer.data(), static_cast<std::uint16_t>(size));
  }

  std::uint8_t* Buffer(std::size_t& size) {
    rezor::WorkArea* area = rezor::CurrentWorkArea();
    size = area ? area->buffer_size : 0;
    return area ? area->record_buffer : nullptr;
  }
};

// The armed DOS failure, and whether a call it waits for was made.
class Failure : public rezor::pc::faults::CallObserver {
 public:
  static constexpr int kShortWrite = 14;  // after the 14 DOS calls of the switch
  void Arm(std::uint8_t call, std::uint8_t skip, std::uint8_t error) {
    call_ = call % (kShortWrite + 1);
    skip_ = skip;
    if (call_ == kShortWrite)
      rezor::pc::faults::ArmShortWrite(error, skip);
    else
      rezor::pc::faults::Arm(static_cast<rezor::pc::faults::DosCall>(call_), static_cast<std::uint16_t>(1 + error % 88), skip);
    rezor::pc::faults::SetCallObserver(this);
  }
  void DosCallMade(rezor::pc::faults::DosCall call) override {
    const int kind = call_ == kShortWrite ? static_cast<int>(rezor::pc::faults::DosCall::Write) : call_;
    if (static_cast<int>(call) == kind) ++made_;
  }
  bool struck() const { return call_ >= 0 && made_ > skip_; }
  void Disarm() {
    rezor::pc::faults::DisarmAll();
    rezor::pc::faults::SetCallObserver(nullptr);
  }

 private:
  int call_ = -1;
  int skip_ = 0, made_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Bytes in(data, size);
  const std::uint8_t flags = in.Byte();
  const std::uint8_t country = in.Byte();
  std::uint8_t fault[3] = {};
  if (flags & 4)
    for (std::uint8_t& b : fault) b = in.Byte();
  std::vector<std::uint8_t> ops;
  for (int n = flags >> 4; n > 0 && !in.empty(); --n) ops.push_back(in.Byte());
  const std::string ops_args = in.Take(8);  // arguments of operations, in order
  const std::string file = in.Rest();

  static rezor::pc::ScriptedHost* host = nullptr;
  delete host;
  host = new rezor::pc::ScriptedHost;
  fuzzing::EmptyHome();
  WriteFile(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  fuzzing::StartMachine(*host);
  rezor::HaltOnError = flags & 1;
  rezor::DateFormat = country % 10;
  rezor::CenturyOn = country & 0x80;
  const std::vector<std::uint8_t> original = ReadFile();
  const std::size_t heap_before = rezor::pc::HeapInUse();
  static Failure failure;
  failure = Failure();
  if (flags & 4) failure.Arm(fault[0], fault[1], fault[2]);

  Run run;
  run.own_buffer = !(flags & 2);
  std::size_t arg = 0;
  auto next_arg = [&]() -> std::uint8_t {
    return arg < ops_args.size() ? static_cast<std::uint8_t>(ops_args[arg++]) : 0;
  };

  try {
    run.Use();
    if (rezor::ErrorNumber == 0 && rezor::CurrentWorkArea()) {
      run.opened = true;
      run.count_at_open = rezor::CurrentWorkArea()->table.record_count;
    }
    if (fuzzing::Verbose())
      std::fprintf(stderr, "USE: error %d %s, %d records\n", rezor::ErrorNumber,
                   rezor::ErrorWhere.c_str(), run.count_at_open);
    for (std::uint8_t op : ops) {
      std::size_t bsize = 0;
      std::uint8_t* buffer = run.Buffer(bsize);
      switch (op & 0x0F) {
        case 0: rezor::GoTop(); break;
        case 1:
          run.wrote = true;
          rezor::Replace();
          if (rezor::ErrorNumber != 0) run.write_failed = true;
          break;
        case 2:
          run.wrote = true;
          rezor::Append();
          if (rezor::ErrorNumber == 0) ++run.appended;
          else run.write_failed = true;
          break;
        case 3: rezor::ClearRecord(); break;
        case 4:
          (void)rezor::RecCount();
          (void)rezor::RecNo();
          break;
        case 5: {
          const std::uint8_t value = next_arg(), at = next_arg();
          if (buffer && bsize) buffer[at % bsize] = value;
          break;
        }
        case 6:
          rezor::CloseArea();
          run.Use();
          break;
        case 7:
          rezor::CurrentArea = 2;
          rezor::USE(kTable, nullptr, 0);  // 214: open in area 1 (or opens here)
          rezor::CurrentArea = 1;
          break;
        case 8: {
          const std::uint8_t value = next_arg();
          if (buffer) std::memset(buffer, value, bsize);
          break;
        }
        case 9:
          if (rezor::WorkArea* area = rezor::CurrentWorkArea())
            rezor::GetDbfRecord(area->table, static_cast<std::int32_t>(next_arg()) - 4);
          break;
        case 10: rezor::FlushAfterWrite = !rezor::FlushAfterWrite; break;
        case 11:
          rezor::CloseArea();
          if (!run.own_buffer) run.Use(static_cast<int>(next_arg() % 3) - 1);
          break;
        case 12:
          if (rezor::WorkArea* area = rezor::CurrentWorkArea()) {
            run.wrote = true;
            const std::int32_t count = area->table.record_count;
            for (std::int32_t n = 1; n <= count && n <= 64; ++n) {
              rezor::GetDbfRecord(area->table, n);
              if (rezor::ErrorNumber != 0) break;
              const std::uint8_t* raw = area->table.raw_record;
              std::vector<std::uint8_t> as_read(raw, raw + area->table.record_length);
              rezor::RecordToBuffer(*area);
              rezor::Replace();
              if (rezor::ErrorNumber != 0) {
                run.write_failed = true;
                break;
              }
              // Written back unchanged: byte for byte, but for a deletion flag
              // that was neither blank nor "*".
              raw = area->table.raw_record;
              if (as_read[0] != '*') as_read[0] = ' ';
              FUZZ_CHECK(std::equal(as_read.begin(), as_read.end(), raw),
                         "record " + std::to_string(n) + " changed by a rewrite of its values");
            }
          }
          break;
        default: break;
      }
      if (fuzzing::Verbose())
        std::fprintf(stderr, "op %d: error %d %s\n", op & 0x0F, rezor::ErrorNumber,
                     rezor::ErrorWhere.c_str());
    }
    rezor::CloseDatabases();
    rezor::CurrentArea = 2;
    rezor::CloseArea();
    rezor::CurrentArea = 1;
  } catch (const rezor::pc::ProgramEnded& end) {
    failure.Disarm();
    FUZZ_CHECK(rezor::HaltOnError);
    FUZZ_CHECK(end.code == (rezor::ErrorNumber & 0xFF) || rezor::ErrorNumber == 0,
               std::to_string(end.code) + " for error " + std::to_string(rezor::ErrorNumber));
    FUZZ_CHECK(!AnyAreaOpen());
    if (!run.wrote) FUZZ_CHECK(ReadFile() == original, "a table only read was changed (halt)");
    return 0;
  }

  failure.Disarm();
  FUZZ_CHECK(!AnyAreaOpen());
  FUZZ_CHECK(rezor::pc::HeapInUse() == heap_before,
             std::to_string(rezor::pc::HeapInUse()) + " in use, " + std::to_string(heap_before) + " before");
  if (!run.wrote) FUZZ_CHECK(ReadFile() == original, "a table only read was changed");

  if (run.opened && run.wrote && !run.write_failed && !failure.struck()) {
    rezor::HaltOnError = false;
    rezor::USE(kTable, nullptr, 0);
    FUZZ_CHECK(rezor::ErrorNumber == 0, "a table the engine wrote does not open: error " +
                                            std::to_string(rezor::ErrorNumber) + " " +
                                            rezor::ErrorWhere);
    FUZZ_CHECK(rezor::RecCount() == run.count_at_open + run.appended,
               std::to_string(rezor::RecCount()) + " records, expected " +
                   std::to_string(run.count_at_open + run.appended));
    rezor::CloseDatabases();
  }
  return 0;
}
