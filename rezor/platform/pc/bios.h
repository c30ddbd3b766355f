// The BIOS data area as the toolkit reads it: a plain struct with named fields in
// place of absolute addresses, plus the timer tick count that follows the clock.
#pragma once

#include <cstdint>

namespace rezor::pc {

struct BiosData {
  std::uint8_t keyboard_flags = 0;      // 0040:0017
  std::uint16_t cursor_shape = 0x0607;  // 0040:0060, start line x 256 + end line
  std::uint16_t crt_port = 0x3D4;       // 0040:0063, 3D4h colour, 3B4h mono
  std::uint8_t rows = 24;               // 0040:0084, rows on screen less one
  std::uint8_t ega_info = 0x60;         // 0040:0087, bit 3 clear: EGA-class active
};

BiosData& Bios();

// Ticks per day of the 1193180/65536 Hz timer: the count wraps to 0 at midnight.
constexpr std::uint32_t kTicksPerDay = 1573040;

// 0040:006C. Reading it tells the idle logic that the program may be timing
// something, so an empty poll must not sleep past the next tick.
std::uint32_t TimerTicks();
// Writing it shifts the count; later reads go on from the value written.
void SetTimerTicks(std::uint32_t ticks);

}  // namespace rezor::pc
