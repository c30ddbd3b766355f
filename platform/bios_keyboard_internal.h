// Machine-side hooks of the keyboard unit.
#pragma once

#include <cstdint>

namespace pc {

bool BiosKeyBufferFull();
void BiosKeyPush(std::uint16_t key);
void KeyboardPowerOn();

}  // namespace pc
