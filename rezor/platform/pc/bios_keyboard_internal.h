// Machine-side hooks of the keyboard unit.
#pragma once

#include <cstdint>

namespace rezor::pc {

bool BiosKeyBufferFull();
// shift: the Shift, Ctrl and Alt bits of the keyboard flags the key came with.
void BiosKeyPush(std::uint16_t key, std::uint8_t shift);
void KeyboardPowerOn();

}  // namespace rezor::pc
