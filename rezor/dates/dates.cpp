// Tick re-synchronisation. The factor is 1193180 / 65536, the timer ticks per
// second, computed with floating values as the original did.
#include "rezor/dates/dates.h"

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/bios.h"

namespace rezor {

std::uint32_t TicksForTime(int hours, int minutes, int seconds, int hundredths) {
  double s = hours * 3600.0 + minutes * 60.0 + seconds + hundredths / 100.0;
  return static_cast<std::uint32_t>(s * 18.2064819);
}

void DatesStartup() {
  int h = 0, m = 0, s = 0, hs = 0;
  pc::DosGetTime(h, m, s, hs);
  std::uint32_t ticks = TicksForTime(h, m, s, hs);
  if (ticks != pc::TimerTicks()) pc::SetTimerTicks(ticks);
}

}  // namespace rezor
