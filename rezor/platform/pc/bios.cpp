// BIOS data and the timer tick count. The count is derived from the host's
// monotonic clock, started from the local time of day at power on, so that it
// moves exactly as fast as delays and time-outs expect (1193180/65536 per second).
#include "rezor/platform/pc/bios.h"

#include "rezor/platform/pc/bios_internal.h"
#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/machine.h"

namespace rezor::pc {
namespace {
BiosData g_bios;
std::int64_t g_base_micros = 0;  // monotonic time of the count below
std::int64_t g_base_ticks = 0;   // count at g_base_micros

// Ticks elapsed in `micros`, exactly: micros x 1193180 / 65536 / 10^6.
std::int64_t TicksIn(std::int64_t micros) { return micros * 1193180 / (65536LL * 1000000); }
}  // namespace

BiosData& Bios() { return g_bios; }

std::uint32_t TimerTicks() {
  NoteTimerRead();
  std::int64_t elapsed = CurrentHost().MonotonicMicros() - g_base_micros;
  return static_cast<std::uint32_t>((g_base_ticks + TicksIn(elapsed)) % kTicksPerDay);
}

void SetTimerTicks(std::uint32_t ticks) {
  // Rebase on the current tick boundary so that the fraction already elapsed of
  // the running tick is kept and the next tick comes on time.
  std::int64_t now = CurrentHost().MonotonicMicros();
  std::int64_t whole = TicksIn(now - g_base_micros);
  g_base_micros += whole * 65536LL * 1000000 / 1193180;
  g_base_ticks = ticks % kTicksPerDay;
}

std::int64_t MicrosToNextTick() {
  std::int64_t elapsed = CurrentHost().MonotonicMicros() - g_base_micros;
  std::int64_t next = TicksIn(elapsed) + 1;
  // First microsecond at which TicksIn reaches `next`.
  std::int64_t at = (next * 65536LL * 1000000 + 1193180 - 1) / 1193180;
  return at - elapsed > 0 ? at - elapsed : 1;
}

void BiosPowerOn() {
  g_bios = BiosData{};
  LocalTime t = CurrentHost().Now();
  double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.hundredths / 100.0;
  g_base_micros = CurrentHost().MonotonicMicros();
  g_base_ticks = static_cast<std::int64_t>(seconds * 1193180.0 / 65536.0) % kTicksPerDay;
}

}  // namespace rezor::pc
