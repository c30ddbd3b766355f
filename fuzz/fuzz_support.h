// What the fuzz targets share: a scripted machine started afresh for every input,
// a host that delivers terminal bytes through the terminal's own key decoder, and
// the invariant checks. A broken invariant aborts, which libFuzzer records as a
// crash with the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "rezor/platform/hosts/scripted_host.h"
#include "rezor/platform/hosts/terminal_keys.h"

// The entry point libFuzzer (or the plain replay driver) calls with each input;
// every target defines it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzzing {

// Prints the broken invariant and aborts.
[[noreturn]] void Fail(const char* what, const std::string& detail = {});
#define FUZZ_CHECK(cond, ...)                                   \
  do {                                                          \
    if (!(cond)) ::fuzzing::Fail("invariant: " #cond __VA_OPT__(, ) __VA_ARGS__); \
  } while (0)

// FUZZ_VERBOSE set: targets tell what they do, for looking into a finding.
bool Verbose();

// A drive C: of its own for this process (removed at exit); emptied by Reset.
const std::string& Home();
void EmptyHome();

// Powers the machine on over host, with drive C: at Home(), and runs the
// start-up of every layer as the program does; rows: the text rows the BIOS
// reports (25, 43 or 50).
void StartMachine(rezor::pc::ScriptedHost& host, bool monochrome = false, int rows = 25);

// A key code a PC keyboard BIOS can deliver: an ordinary character with the scan
// code of its key (or none, for code page 437 bytes typed with Alt+keypad), or an
// extended key (character 0) with a scan code the BIOS knows.
bool ValidBiosKey(std::uint16_t key);

// Screen memory outside the visible page of the active buffer, and the whole of
// the other buffer: nothing in the toolkit writes there.
struct OffScreen {
  std::vector<std::uint8_t> color, mono;
  int visible_bytes = 0;
  bool color_active = true;
};
OffScreen SnapshotOffScreen();
void CheckOffScreenUnchanged(const OffScreen& before);

// The depth of the toolkit's three stacks.
struct StackDepths {
  int colors = 0, windows = 0, mouse = 0;
  bool operator==(const StackDepths&) const = default;
};
StackDepths Depths();

// A host whose input is a stream of terminal reads. Each read is one header byte
// (bits 0-4: length - 1; bits 5-7: the quiet time before it, from kGaps) and the
// bytes read; the reads go through TerminalKeyDecoder exactly as the terminal
// host feeds it, on the virtual clock. Every decoded item is checked as it
// leaves the decoder. When the reads are used up and nothing is due, an unbounded
// wait ends the run (InputExhausted).
class TerminalBytesHost : public rezor::pc::ScriptedHost {
 public:
  static constexpr std::int64_t kGapsMicros[8] = {0, 1000, 5000, 19000, 20000, 25000, 100000, 3000000};

  void SetInput(std::string_view data);
  bool WaitForInput(std::int64_t timeout_us, std::deque<rezor::pc::InputItem>& out) override;

  rezor::pc::TerminalKeyDecoder& decoder() { return decoder_; }
  int decoded() const { return decoded_; }
  // The keys decoded, in order, up to the first Ctrl-Break (which empties the
  // keyboard buffer, so what follows it may rightly be lost).
  const std::vector<std::uint16_t>& keys() const { return keys_; }
  bool saw_break() const { return saw_break_; }
  int rows = 25;  // screen rows the decoder maps mouse rows to

 private:
  struct Read {
    std::int64_t at_us;
    std::string bytes;
  };
  void FeedDue(std::deque<rezor::pc::InputItem>& out);
  void CheckItems(const std::deque<rezor::pc::InputItem>& out, std::size_t from) const;

  void Record(const std::deque<rezor::pc::InputItem>& out, std::size_t from);

  rezor::pc::TerminalKeyDecoder decoder_;
  std::deque<Read> reads_;
  int decoded_ = 0;
  std::vector<std::uint16_t> keys_;
  bool saw_break_ = false;
};

// A tiny reader of the fuzz input for the structured targets.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool empty() const { return p_ == end_; }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
  std::uint8_t Byte(std::uint8_t otherwise = 0) { return p_ == end_ ? otherwise : *p_++; }
  // Up to n bytes, or up to (and without) the first terminator byte.
  std::string Take(std::size_t n);
  std::string TakeUntil(std::uint8_t terminator, std::size_t max);
  std::string Rest() { return Take(left()); }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

}  // namespace fuzzing
