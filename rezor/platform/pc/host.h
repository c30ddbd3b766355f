// The one seam between the emulated PC and the outside world. Everything above
// talks to screen memory, the BIOS and DOS; a host turns that into a terminal (real
// use) or into a script with a virtual clock (tests).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "rezor/platform/pc/view_hints.h"

namespace rezor::pc {

// One decoded input item as a host hands it to the machine.
struct InputItem {
  enum class Kind : std::uint8_t { Key, Mouse, Break };
  Kind kind = Kind::Key;
  std::uint16_t key = 0;      // BIOS key code (scan code x 256 + character)
  std::uint8_t shift = 0;     // BIOS keyboard flags at the time of the key
  std::uint8_t buttons = 0;   // mouse: bit 0 left, bit 1 right, bit 2 middle held
  std::uint16_t x = 0, y = 0; // mouse: pixels of the emulated screen, 8 per cell
};

// What a host shows: screen memory as the video card scans it, and the cursor.
struct Frame {
  const std::uint8_t* cells = nullptr;  // 80 x rows cells, character then attribute
  int rows = 25;
  int cursor_col = 0;                   // 0-based, as the BIOS keeps it
  int cursor_row = 0;
  std::uint16_t cursor_shape = 0x0607;  // start line x 256 + end line; bit 5 of start hides
  bool monochrome = false;              // mode 7: attributes are MDA attributes
  ViewHints hints;                      // for a terminal smaller than the screen
};

struct LocalTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int weekday = 2;  // 0 = Sunday
};

class Host {
 public:
  virtual ~Host() = default;

  // Microseconds on a monotonic clock; the BIOS timer and delays count on it.
  virtual std::int64_t MonotonicMicros() = 0;
  // Local wall-clock time, for DOS date and time and the timer's midnight base.
  virtual LocalTime Now() = 0;

  // Waits until input arrives or timeout_us passes (0: only look; -1: no limit)
  // and appends what was decoded. Returns false when woken by nothing at all.
  virtual bool WaitForInput(std::int64_t timeout_us, std::deque<InputItem>& out) = 0;

  // Shows the frame; called only when the program waits.
  virtual void Present(const Frame& frame) = 0;
  virtual void Sleep(std::int64_t micros) = 0;
  virtual void Bell() = 0;

  // Mouse reporting wanted by the driver: while a handler is installed or the
  // pointer is shown. motion: report movement without a button (pointer shown).
  virtual void SetMouseReporting(bool on, bool motion) = 0;
  virtual bool MouseAvailable() = 0;

  // Lines that stay readable on the normal screen after the end (the halt screen).
  virtual void KeepAfterEnd(const std::vector<std::string>& cp437_lines) = 0;

  // Ends the process with the code; the exit chain has already run.
  [[noreturn]] virtual void End(int code) = 0;
};

Host& CurrentHost();
void SetHost(Host* host);

}  // namespace rezor::pc
