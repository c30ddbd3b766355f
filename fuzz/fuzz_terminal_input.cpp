// Terminal input bytes, split into reads with quiet times between them, through
// the terminal's key decoder into the emulated PC (BIOS key buffer, mouse driver)
// and read by the toolkit with WaitInput or WaitKey, as every wait of the program
// reads it.
//
// Input: one flag byte, then the reads (see TerminalBytesHost).
//   bit 0: read with WaitKey instead of WaitInput
//   bit 1: the mouse pointer is shown (drawn into screen memory)
//   bit 2: mouse regions are active
//   bit 3: the terminal speaks an unambiguous keyboard protocol
//   bit 4: a monochrome machine (mode 7)
//   bit 5: a byte of terminal settings follows the flags: bits 0-1 the
//          terminal's charset (UTF-8, ISO 8859-1, ISO 8859-15, ASCII), bits 2-4
//          the geometry (kGeometries: where the emulated screen stands in a
//          larger terminal, and its rows), bits 5-7 the ESCDELAY the program
//          found in its environment (kEscDelays)
//   bit 6: mouse reporting is on (X10 reports may come; otherwise ESC [ M is a key)
//   bit 7: the terminal's function keys are SCO's (its kf1 is ESC [ M)
//
// Invariants: every decoded key is a valid BIOS code and every mouse report lies
// on the screen (checked as items leave the decoder); the toolkit reads exactly
// the keys decoded, in their order, none lost however many were typed ahead
// (up to a Ctrl-Break, which empties the buffer); an extended key's scan code
// is ready right after its 0 byte; a mouse event names a region that accepts it
// and a cell on the screen; nothing is written outside the visible page of screen
// memory; Ctrl-Break ends the program with exit code 255 after the exit steps.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "rezor/platform/pc/cp437.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/screen/core/keyboard.h"
#include "rezor/screen/core/video.h"
#include "rezor/screen/mouse.h"

namespace {

struct Region {
  std::uint8_t left, top, right, bottom;
  std::int16_t code;
  std::uint8_t mask;
};
// Overlapping on purpose: the newest region wins where they overlap.
constexpr Region kRegions[] = {
    {1, 1, 80, 25, rezor::kWholeAreaCode, rezor::kAnyRelease},
    {10, 5, 30, 8, -1, rezor::kLeftPressed | rezor::kLeftReleased},
    {25, 7, 60, 12, 300, 0x7E},
    {80, 25, 80, 25, -2, rezor::kRightReleased},
};

constexpr rezor::pc::TerminalCharset kCharsets[] = {rezor::pc::TerminalCharset::Utf8, rezor::pc::TerminalCharset::Latin1,
                                             rezor::pc::TerminalCharset::Latin9, rezor::pc::TerminalCharset::Ascii};
struct Geometry {
  int origin_col, origin_row, rows;
};
constexpr Geometry kGeometries[] = {{0, 0, 25}, {10, 3, 25}, {0, 0, 43}, {0, 0, 50},
                                    {20, 12, 50}, {1, 1, 25},  {60, 0, 43}, {0, 40, 25}};
constexpr const char* kEscDelays[] = {"", "0", "1", "25", "300", "1000", "10000", "x5"};

const Region* RegionOf(std::int16_t code) {
  for (const Region& r : kRegions)
    if (r.code == code) return &r;
  return nullptr;
}

void CheckMouseEvent(const rezor::InputEvent& ev) {
  FUZZ_CHECK(ev.column() >= 1 && ev.column() <= 80, std::to_string(ev.column()));
  FUZZ_CHECK(ev.row() >= 1 && ev.row() <= rezor::ScreenRows(), std::to_string(ev.row()));
  const Region* r = RegionOf(ev.region_code);
  FUZZ_CHECK(r != nullptr, std::to_string(ev.region_code));
  FUZZ_CHECK(ev.column() >= r->left && ev.column() <= r->right && ev.row() >= r->top &&
             ev.row() <= r->bottom);
  FUZZ_CHECK((ev.button_mask & r->mask) != 0, std::to_string(ev.button_mask));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const bool use_wait_key = flags & 1, show_pointer = flags & 2, regions = flags & 4;

  std::size_t reads_at = 1;
  std::uint8_t settings = 0;
  if ((flags & 32) && size > 1) settings = data[reads_at++];
  const Geometry& geometry = kGeometries[(settings >> 2) & 7];

  static fuzzing::TerminalBytesHost* host = nullptr;
  delete host;
  host = new fuzzing::TerminalBytesHost;
  host->decoder().SetUnambiguous(flags & 8);
  host->decoder().SetMouseReporting(flags & 64);
  host->decoder().SetScoFunctionKeys(flags & 128);
  host->decoder().SetCharset(kCharsets[settings & 3]);
  host->decoder().SetScreenOrigin(geometry.origin_col, geometry.origin_row, geometry.rows);
  host->decoder().SetEscQuiet(rezor::pc::TerminalKeyDecoder::EscQuietFrom(kEscDelays[settings >> 5]));
  host->rows = geometry.rows;
  host->SetInput(std::string_view(reinterpret_cast<const char*>(data + reads_at), size - reads_at));

  fuzzing::StartMachine(*host, flags & 16, geometry.rows);

  if (regions) {
    rezor::PushMouse();
    for (const Region& r : kRegions)
      rezor::AddMouseRegion(r.left, r.top, r.right, r.bottom, r.code, r.mask);
    rezor::ActivateMouseRegions();
  }
  if (show_pointer) rezor::ShowMouse();
  const fuzzing::OffScreen before = fuzzing::SnapshotOffScreen();

  // The bytes the toolkit must read, one or two per decoded key, and how many
  // of them it has read.
  std::size_t read = 0;
  auto expected_byte = [&](std::size_t k, int& value) {
    std::size_t at = 0;
    for (std::uint16_t key : host->keys()) {
      const std::uint8_t ch = key & 0xFF, scan = key >> 8;
      if (ch != 0) {
        if (at++ == k) return value = ch, true;
      } else {
        if (at++ == k) return value = 0, true;
        if (at++ == k) return value = scan, true;
      }
    }
    return false;
  };
  auto check_read = [&](std::uint8_t b) {
    int want = -1;
    if (expected_byte(read, want)) {
      FUZZ_CHECK(b == want, "byte " + std::to_string(read) + " read " + std::to_string(b) +
                                ", decoded " + std::to_string(want));
    } else {
      FUZZ_CHECK(host->saw_break(), "a byte read that was never typed: " + std::to_string(b));
    }
    ++read;
  };

  int events = 0;
  try {
    for (;;) {
      if (use_wait_key) {
        const std::uint8_t b = rezor::WaitKey();
        check_read(b);
        if (b == 0) {
          FUZZ_CHECK(rezor::ExtendedPending && rezor::KeyReady());
          const std::uint8_t scan = rezor::WaitKey();
          check_read(scan);
          FUZZ_CHECK(fuzzing::ValidBiosKey(static_cast<std::uint16_t>(scan << 8)),
                     std::to_string(scan));
        }
      } else {
        rezor::InputEvent ev;
        rezor::WaitInput(ev);
        if (ev.source == rezor::kMouseEvent) {
          FUZZ_CHECK(regions);
          CheckMouseEvent(ev);
        } else {
          FUZZ_CHECK(ev.source == rezor::kKeyboardEvent);
          check_read(ev.character);
          if (ev.character == 0) check_read(ev.code);
          if (ev.character == 0)
            FUZZ_CHECK(fuzzing::ValidBiosKey(static_cast<std::uint16_t>(ev.code << 8)),
                       std::to_string(ev.code));
        }
      }
      fuzzing::CheckOffScreenUnchanged(before);
      ++events;
    }
  } catch (const rezor::pc::InputExhausted&) {
    // Every key typed was read.
    int want = -1;
    FUZZ_CHECK(host->saw_break() || !expected_byte(read, want),
               "typed but never read, from byte " + std::to_string(read));
  } catch (const rezor::pc::ProgramEnded& end) {
    // Only Ctrl-Break ends a key wait; the exit chain has run all its steps.
    FUZZ_CHECK(end.code == 255, std::to_string(end.code));
    FUZZ_CHECK(rezor::pc::RegisteredExitSteps() == 0);
  }
  fuzzing::CheckOffScreenUnchanged(before);
  if (fuzzing::Verbose())
    std::fprintf(stderr, "%d events, %zu keys decoded, %zu bytes read%s\n", events,
                 host->keys().size(), read, host->saw_break() ? ", Ctrl-Break" : "");
  return 0;
}
