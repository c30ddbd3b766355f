// Machine-side hooks of the BIOS data unit.
#pragma once

#include <cstdint>

namespace rezor::pc {

// Time until the timer count next changes; an idle wait that may be timed ends then.
std::int64_t MicrosToNextTick();
void BiosPowerOn();

}  // namespace rezor::pc
