// The table engine against shapelib, in the same run on the same kind of file:
// a table of C 45 + N 5.2 with 1,000,000 records, appended, read back through
// GetDbfRecord + RecordToBuffer, and rewritten record by record with Replace;
// reads and rewrites each in three orders (sequential, reverse, and one random
// permutation both sides share). Each engine benchmark also reports the DOS
// calls it made per record (one seek and one transfer are expected) and the heap
// an open table holds, which must not grow with the number of records. The last
// benchmark reports the ratios.
//
// The navigation operations stand beside them: Skip forward from GoTop and back
// from GoBottom over the whole table (against shapelib's sequential and reverse
// reads, and against our own GetDbfRecord reads in the same orders), GoTo in the
// random order, and Delete over every record against shapelib's
// DBFMarkRecordDeleted.
//
// Run: build/bench/bench_tables_bench [--records=N]
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "rezor/errors/country.h"
#include "rezor/errors/errors.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/dos/faults.h"
#include "rezor/platform/hosts/scripted_host.h"
#include "rezor/platform/pc/heap.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/real48.h"
#include "rezor/tables/navigation.h"
#include "rezor/tables/records.h"
#include "rezor/tables/work_areas.h"

// ---- DOS call counts, through the fault switch's call observer ---------------

namespace {

// Set to zero by each engine benchmark just before its timed loop and reported before the table is
// closed, so the calls that open and close the table are left out.
long g_seeks = 0, g_transfers = 0;

class Counter final : public rezor::pc::faults::CallObserver {
 public:
  void DosCallMade(rezor::pc::faults::DosCall call) override {
    using rezor::pc::faults::DosCall;
    if (call == DosCall::Seek) ++g_seeks;
    if (call == DosCall::Read || call == DosCall::Write) ++g_transfers;
  }
};
Counter g_counter;

}  // namespace

namespace {

long g_records = 1000000;
std::string g_dir;

#pragma pack(push, 1)
struct Record {
  std::uint8_t deleted;
  rezor::pc::PString<45> name;
  rezor::pc::Real48 num;
};
#pragma pack(pop)
// 1 byte for the flag, 46 for the string (its length byte and 45 characters) and 6 for the number;
// padding would shift the fields.
static_assert(sizeof(Record) == 53);

// The orders records are visited in: 0-based record indexes.
constexpr int kSequential = 0, kReverse = 1, kRandom = 2;
const char* const kOrderNames[] = {"sequential", "reverse", "random"};
std::vector<std::int32_t> g_order[3];

// Fills the three visiting orders before any timing. With five records, sequential is 0 1 2 3 4
// and reverse is 4 3 2 1 0.
void BuildOrders() {
  std::vector<std::int32_t> seq(static_cast<std::size_t>(g_records));
  std::iota(seq.begin(), seq.end(), 0);
  g_order[kSequential] = seq;
  // Taken before the shuffle, which reorders seq in place.
  g_order[kReverse].assign(seq.rbegin(), seq.rend());
  // A fixed seed, so that repeated runs of the same build visit the records in the same random
  // order.
  std::mt19937 rng(20240315);
  std::shuffle(seq.begin(), seq.end(), rng);
  g_order[kRandom] = seq;
}

// Records per second of each side, for the ratios.
enum Side { kOurs = 0, kShapelib = 1 };
// Rate slots: append, read + order, rewrite + order, replace only, Skip forward
// and back, GoTo (random order), the deletion mark.
constexpr int kAppend = 0, kRead = 1, kRewrite = 4, kReplaceOnly = 7, kSkipForward = 8,
              kSkipBack = 9, kGoTo = 10, kMark = 11, kOps = 12;
// Indexed by side and by slot plus order: a random rewrite is 4 + 2 = 6. Zero means that the
// benchmark has not run.
double g_rate[2][kOps] = {};

rezor::pc::ScriptedHost* g_host = nullptr;

void StartMachine() {
  if (!g_host) g_host = new rezor::pc::ScriptedHost();
  rezor::pc::SetHost(g_host);
  rezor::pc::PowerOn();
  rezor::pc::DosSetRoot(g_dir);
  rezor::ErrorsStartup();
  rezor::HaltOnError = false;  // a failure is reported as the benchmark's error
  rezor::SetDateFormat(rezor::DateFormat);
  rezor::TablesStartup();
}

// With a million records the longest text, "record number 999999", is 20 characters, well within
// the 45 of the field.
std::string Name(long i) { return "record number " + std::to_string(i); }
// Runs from 0.00 to 99.99 and starts over, so that it fills at most the five characters of N 5.2:
// 12345 gives 23.45.
double Value(long i) { return static_cast<double>(i % 10000) / 100.0; }

// The seconds are the caller's own span around its loop, so records/s leaves out the machine's
// start-up, which the library's own time includes.
void Report(benchmark::State& state, Side side, int op, double seconds) {
  const double rate = static_cast<double>(g_records) / seconds;
  g_rate[side][op] = rate;
  state.counters["records/s"] = rate;
  state.SetItemsProcessed(g_records);
}

void ReportDos(benchmark::State& state, long seeks, long transfers) {
  state.counters["seeks/record"] = static_cast<double>(seeks) / static_cast<double>(g_records);
  state.counters["transfers/record"] = static_cast<double>(transfers) / static_cast<double>(g_records);
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---- the engine --------------------------------------------------------------

void BM_Quintaro_Append(benchmark::State& state) {
  for (auto _ : state) {
    StartMachine();
    rezor::FieldDef fields[2];
    fields[0].name = "NAME", fields[0].type = 'C', fields[0].width = 45;
    fields[1].name = "NUM", fields[1].type = 'N', fields[1].width = 5, fields[1].decimals = 2;
    rezor::DbfControl control;
    rezor::CreateDbf(control, "Q.DBF", 2, fields);
    Record r{};
    rezor::USE("Q.DBF", &r, sizeof r);
    const std::size_t held = rezor::pc::HeapInUse();
    g_seeks = g_transfers = 0;
    const double t0 = Now();
    for (long i = 0; i < g_records; ++i) {
      r.name = Name(i);
      r.num = rezor::pc::Real48(Value(i));
      rezor::Append();
    }
    const double t1 = Now();
    ReportDos(state, g_seeks, g_transfers);
    state.counters["heap held"] = static_cast<double>(held);
    state.counters["heap after"] = static_cast<double>(rezor::pc::HeapInUse());
    rezor::USE("", nullptr, 0);
    if (rezor::ErrorNumber != 0) state.SkipWithError("engine error");
    Report(state, kOurs, kAppend, t1 - t0);
  }
}

void BM_Quintaro_Read(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  for (auto _ : state) {
    StartMachine();
    Record r{};
    rezor::USE("Q.DBF", &r, sizeof r);
    rezor::WorkArea& area = *rezor::CurrentWorkArea();
    state.counters["heap held"] = static_cast<double>(rezor::pc::HeapInUse());
    double sum = 0;
    g_seeks = g_transfers = 0;
    const double t0 = Now();
    for (const std::int32_t i : g_order[order]) {
      rezor::GetDbfRecord(area.table, i + 1);
      rezor::RecordToBuffer(area);
      sum += static_cast<double>(r.num) + r.name.len;
    }
    const double t1 = Now();
    benchmark::DoNotOptimize(sum);
    ReportDos(state, g_seeks, g_transfers);
    if (rezor::RecCount() != g_records || rezor::ErrorNumber != 0) state.SkipWithError("bad table");
    rezor::USE("", nullptr, 0);
    Report(state, kOurs, kRead + order, t1 - t0);
  }
}

// Each record is made current with GetDbfRecord (a read) and written with Replace
// (a write): a read-modify-write, as shapelib's rewrite is.
void BM_Quintaro_Rewrite(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  for (auto _ : state) {
    StartMachine();
    Record r{};
    rezor::USE("Q.DBF", &r, sizeof r);
    rezor::WorkArea& area = *rezor::CurrentWorkArea();
    g_seeks = g_transfers = 0;
    const double t0 = Now();
    for (const std::int32_t i : g_order[order]) {
      const std::int32_t n = i + 1;
      rezor::GetDbfRecord(area.table, n);
      r.name = Name(n + order) + "*";
      r.num = rezor::pc::Real48(Value(n + order) + 1);
      rezor::Replace();
    }
    const double t1 = Now();
    ReportDos(state, g_seeks, g_transfers);
    rezor::USE("", nullptr, 0);
    if (rezor::ErrorNumber != 0) state.SkipWithError("engine error");
    Report(state, kOurs, kRewrite + order, t1 - t0);
  }
}

// Replace alone, the record made current by its number (the control block is
// plain data): one write per record, for comparison with the read-modify-write.
void BM_Quintaro_ReplaceOnly(benchmark::State& state) {
  for (auto _ : state) {
    StartMachine();
    Record r{};
    rezor::USE("Q.DBF", &r, sizeof r);
    rezor::WorkArea& area = *rezor::CurrentWorkArea();
    g_seeks = g_transfers = 0;
    const double t0 = Now();
    for (std::int32_t n = 1; n <= g_records; ++n) {
      area.table.record_number = n;
      r.name = Name(n) + "+";
      r.num = rezor::pc::Real48(Value(n) + 2);
      rezor::Replace();
    }
    const double t1 = Now();
    ReportDos(state, g_seeks, g_transfers);
    rezor::USE("", nullptr, 0);
    if (rezor::ErrorNumber != 0) state.SkipWithError("engine error");
    Report(state, kOurs, kReplaceOnly, t1 - t0);
  }
}

// Skip over the whole table: forward from GoTop until Eof (order 0), back from
// GoBottom until Bof (order 1).
void BM_Quintaro_Skip(benchmark::State& state) {
  const bool back = state.range(0) == 1;
  for (auto _ : state) {
    StartMachine();
    Record r{};
    rezor::USE("Q.DBF", &r, sizeof r);
    double sum = 0;
    long visited = 0;
    g_seeks = g_transfers = 0;
    const double t0 = Now();
    if (back) {
      rezor::GoBottom();
      while (!rezor::Bof()) {
        sum += static_cast<double>(r.num) + r.name.len;
        ++visited;
        rezor::Skip(-1);
      }
    } else {
      rezor::GoTop();
      while (!rezor::Eof()) {
        sum += static_cast<double>(r.num) + r.name.len;
        ++visited;
        rezor::Skip(1);
      }
    }
    const double t1 = Now();
    benchmark::DoNotOptimize(sum);
    ReportDos(state, g_seeks, g_transfers);
    if (visited != g_records || rezor::ErrorNumber != 0) state.SkipWithError("bad walk");
    rezor::USE("", nullptr, 0);
    Report(state, kOurs, back ? kSkipBack : kSkipForward, t1 - t0);
  }
}

void BM_Quintaro_GoTo(benchmark::State& state) {
  for (auto _ : state) {
    StartMachine();
    Record r{};
    rezor::USE("Q.DBF", &r, sizeof r);
    double sum = 0;
    g_seeks = g_transfers = 0;
    const double t0 = Now();
    for (const std::int32_t i : g_order[kRandom]) {
      rezor::GoTo(i + 1);
      sum += static_cast<double>(r.num) + r.name.len;
    }
    const double t1 = Now();
    benchmark::DoNotOptimize(sum);
    ReportDos(state, g_seeks, g_transfers);
    if (rezor::ErrorNumber != 0) state.SkipWithError("engine error");
    rezor::USE("", nullptr, 0);
    Report(state, kOurs, kGoTo, t1 - t0);
  }
}

// Delete on every record, reached with Skip (which is timed with it).
void BM_Quintaro_Delete(benchmark::State& state) {
  for (auto _ : state) {
    StartMachine();
    Record r{};
    rezor::USE("Q.DBF", &r, sizeof r);
    g_seeks = g_transfers = 0;
    const double t0 = Now();
    for (rezor::GoTop(); !rezor::Eof(); rezor::Skip(1)) rezor::Delete();
    const double t1 = Now();
    ReportDos(state, g_seeks, g_transfers);
    if (rezor::ErrorNumber != 0) state.SkipWithError("engine error");
    rezor::USE("", nullptr, 0);
    Report(state, kOurs, kMark, t1 - t0);
  }
}

// ---- shapelib ------------------------------------------------------------------

std::string ShpPath() { return g_dir + "/S.DBF"; }

// Creates the table that the other shapelib benchmarks open. The fields are addressed by the order
// they are added in: 0 is the name, 1 the number.
void BM_Shapelib_Append(benchmark::State& state) {
  for (auto _ : state) {
    DBFHandle h = DBFCreate(ShpPath().c_str());
    DBFAddField(h, "NAME", FTString, 45, 0);
    DBFAddField(h, "NUM", FTDouble, 5, 2);
    const double t0 = Now();
    for (long i = 0; i < g_records; ++i) {
      const int rec = static_cast<int>(i);
      // Writing to the index just past the last record adds a record, so the indexes have to rise
      // one by one from 0.
      DBFWriteStringAttribute(h, rec, 0, Name(i).c_str());
      DBFWriteDoubleAttribute(h, rec, 1, Value(i));
    }
    // Inside the timed span, because shapelib keeps the current record in memory and writes the
    // last one, and the header, on closing.
    DBFClose(h);
    const double t1 = Now();
    Report(state, kShapelib, kAppend, t1 - t0);
  }
}

void BM_Shapelib_Read(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  for (auto _ : state) {
    DBFHandle h = DBFOpen(ShpPath().c_str(), "rb");
    double sum = 0;
    const double t0 = Now();
    for (const std::int32_t i : g_order[order]) {
      // The returned text lies in a buffer of the handle that later reads reuse, so its length is
      // taken at once.
      sum += static_cast<double>(std::strlen(DBFReadStringAttribute(h, i, 0)));
      sum += DBFReadDoubleAttribute(h, i, 1);
    }
    const double t1 = Now();
    benchmark::DoNotOptimize(sum);
    DBFClose(h);
    Report(state, kShapelib, kRead + order, t1 - t0);
  }
}

void BM_Shapelib_Rewrite(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  for (auto _ : state) {
    DBFHandle h = DBFOpen(ShpPath().c_str(), "rb+");
    const double t0 = Now();
    for (const std::int32_t i : g_order[order]) {
      // The first write to another record makes shapelib store the changed one before it and load
      // the new one; the second field then changes the copy in memory.
      DBFWriteStringAttribute(h, i, 0, (Name(i + 1 + order) + "*").c_str());
      DBFWriteDoubleAttribute(h, i, 1, Value(i + 1 + order) + 1);
    }
    DBFClose(h);
    const double t1 = Now();
    Report(state, kShapelib, kRewrite + order, t1 - t0);
  }
}

void BM_Shapelib_Delete(benchmark::State& state) {
  for (auto _ : state) {
    DBFHandle h = DBFOpen(ShpPath().c_str(), "rb+");
    const double t0 = Now();
    for (long i = 0; i < g_records; ++i) DBFMarkRecordDeleted(h, static_cast<int>(i), 1);
    DBFClose(h);
    const double t1 = Now();
    Report(state, kShapelib, kMark, t1 - t0);
  }
}

void BM_Ratios(benchmark::State& state) {
  for (auto _ : state) {
  }
  auto put = [&](const std::string& name, double ours, double theirs) {
    if (theirs > 0 && ours > 0) state.counters[name + " x shapelib"] = ours / theirs;
  };
  put("append", g_rate[kOurs][kAppend], g_rate[kShapelib][kAppend]);
  for (int order = kSequential; order <= kRandom; ++order) {
    put(std::string("read ") + kOrderNames[order], g_rate[kOurs][kRead + order],
        g_rate[kShapelib][kRead + order]);
    put(std::string("rewrite ") + kOrderNames[order], g_rate[kOurs][kRewrite + order],
        g_rate[kShapelib][kRewrite + order]);
  }
  put("replace-only", g_rate[kOurs][kReplaceOnly], g_rate[kShapelib][kRewrite + kSequential]);
  put("skip forward", g_rate[kOurs][kSkipForward], g_rate[kShapelib][kRead + kSequential]);
  put("skip back", g_rate[kOurs][kSkipBack], g_rate[kShapelib][kRead + kReverse]);
  put("goto random", g_rate[kOurs][kGoTo], g_rate[kShapelib][kRead + kRandom]);
  put("delete", g_rate[kOurs][kMark], g_rate[kShapelib][kMark]);
  // Against our own reads through GetDbfRecord and RecordToBuffer.
  auto own = [&](const std::string& name, double skip, double read) {
    if (skip > 0 && read > 0) state.counters[name + " x our read"] = skip / read;
  };
  own("skip forward", g_rate[kOurs][kSkipForward], g_rate[kOurs][kRead + kSequential]);
  own("skip back", g_rate[kOurs][kSkipBack], g_rate[kOurs][kRead + kReverse]);
}

// The access orders, records per second of both sides and the ratio, as a table.
void PrintOrders() {
  std::printf("\n%-22s %14s %14s %8s\n", "records/s", "quintaro", "shapelib", "ratio");
  auto row = [](const std::string& name, int op) {
    const double ours = g_rate[kOurs][op], theirs = g_rate[kShapelib][op];
    std::printf("%-22s %14.0f %14.0f %7.2fx\n", name.c_str(), ours, theirs,
                theirs > 0 ? ours / theirs : 0.0);
  };
  row("append", kAppend);
  for (int order = kSequential; order <= kRandom; ++order) {
    row(std::string("read ") + kOrderNames[order], kRead + order);
  }
  for (int order = kSequential; order <= kRandom; ++order) {
    row(std::string("rewrite ") + kOrderNames[order], kRewrite + order);
  }
  // Navigation: shapelib's side is its read in the same order, or its mark.
  auto against = [](const std::string& name, int ours_op, int theirs_op) {
    const double ours = g_rate[kOurs][ours_op], theirs = g_rate[kShapelib][theirs_op];
    std::printf("%-22s %14.0f %14.0f %7.2fx\n", name.c_str(), ours, theirs,
                theirs > 0 ? ours / theirs : 0.0);
  };
  against("skip forward", kSkipForward, kRead + kSequential);
  against("skip back", kSkipBack, kRead + kReverse);
  against("goto random", kGoTo, kRead + kRandom);
  against("delete", kMark, kMark);
}

BENCHMARK(BM_Shapelib_Append)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quintaro_Append)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shapelib_Read)->ArgName("order")->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quintaro_Read)->ArgName("order")->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
// Right after the reads it is compared with, on the file in the same state.
BENCHMARK(BM_Quintaro_Skip)->ArgName("back")->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shapelib_Rewrite)->ArgName("order")->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quintaro_Rewrite)->ArgName("order")->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quintaro_ReplaceOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quintaro_GoTo)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shapelib_Delete)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quintaro_Delete)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--records=", 10) == 0) g_records = std::atol(argv[i] + 10);
  }
  std::string tmpl = (std::filesystem::temp_directory_path() / "quintaro-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  g_dir = tmpl;
  BuildOrders();
  rezor::pc::faults::SetCallObserver(&g_counter);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintOrders();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
  return 0;
}
