// Keyboard input: every wait for a key is a poll over KeyReady and WaitKey. An
// extended key comes as a 0 byte and then its scan code on the next read.
#pragma once

#include <cstdint>

namespace rezor {

extern bool ExtendedPending;

// True when a byte can be read at once; never waits, never removes a key.
bool KeyReady();
// Waits for a key and returns one byte of it.
std::uint8_t WaitKey();
void KeyboardReset();

}  // namespace rezor
