// Date utilities: the start-up step that puts the BIOS timer count in step with
// the DOS time of day.
#pragma once

#include <cstdint>

namespace rezor {

// Ticks since midnight for a time of day, as the BIOS counts them.
std::uint32_t TicksForTime(int hours, int minutes, int seconds, int hundredths);
// Writes the tick count of the DOS time when it differs from the BIOS count.
void DatesStartup();

}  // namespace rezor
