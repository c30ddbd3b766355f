// The DOS fault switch. It owns one arming per DOS call, the short-write arming and
// the call observer; the DOS services consult it at the start of each call. Only
// tests arm it, so in a real run every check is a lookup that answers 0.
#include "rezor/platform/dos/faults.h"

#include <array>
#include <cstddef>

#include "rezor/platform/pc/machine.h"

namespace rezor::pc::faults {
namespace {

struct Arming {
  std::uint16_t error = 0;  // 0: not armed
  int skip = 0;             // successful calls still to let through
  int times = 0;            // failures still to give
};

constexpr std::size_t kCalls = static_cast<std::size_t>(DosCall::LockDir) + 1;
std::array<Arming, kCalls> g_armed{};

struct ShortWrite {
  bool armed = false;
  std::uint16_t max_bytes = 0;
  int skip = 0;
};
ShortWrite g_short{};

struct Kill {
  bool armed = false;
  int skip = 0;
};
std::array<Kill, kCalls> g_kill{};

CallObserver* g_observer = nullptr;

}  // namespace

void Arm(DosCall call, std::uint16_t error, int skip, int times) {
  Arming& a = g_armed[static_cast<std::size_t>(call)];
  a.error = error;
  a.skip = skip < 0 ? 0 : skip;
  a.times = times;
  if (error == 0 || times <= 0) a = Arming{};
}

void ArmShortWrite(std::uint16_t max_bytes, int skip) {
  g_short.armed = true;
  g_short.max_bytes = max_bytes;
  g_short.skip = skip < 0 ? 0 : skip;
}

void ArmKill(DosCall call, int skip) {
  g_kill[static_cast<std::size_t>(call)] = Kill{true, skip < 0 ? 0 : skip};
}

void DisarmAll() {
  g_armed.fill(Arming{});
  g_kill.fill(Kill{});
  g_short = ShortWrite{};
}

namespace {
// A power-on starts with no fault armed.
[[maybe_unused]] const bool g_disarms_at_power_on = (AddPowerOnStep(&DisarmAll), true);
}  // namespace

void SetCallObserver(CallObserver* observer) { g_observer = observer; }

std::uint16_t Check(DosCall call) {
  if (g_observer) g_observer->DosCallMade(call);
  Kill& k = g_kill[static_cast<std::size_t>(call)];
  if (k.armed) {
    if (k.skip > 0) {
      --k.skip;
    } else {
      k = Kill{};
      throw Killed{};
    }
  }
  Arming& a = g_armed[static_cast<std::size_t>(call)];
  if (a.error == 0) return 0;
  if (a.skip > 0) {
    --a.skip;
    return 0;
  }
  const std::uint16_t error = a.error;
  if (--a.times <= 0) a = Arming{};
  return error;
}

void NoteHostRead(std::size_t bytes) {
  if (g_observer) g_observer->HostRead(bytes);
}

int ShortWriteLimit() {
  if (!g_short.armed) return -1;
  if (g_short.skip > 0) {
    --g_short.skip;
    return -1;
  }
  g_short.armed = false;
  return g_short.max_bytes;
}

}  // namespace rezor::pc::faults
