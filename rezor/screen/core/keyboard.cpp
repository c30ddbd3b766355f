// Keyboard input over the platform keyboard layer.
#include "rezor/screen/core/keyboard.h"

#include "rezor/platform/pc/bios_keyboard.h"

namespace rezor {

bool ExtendedPending = false;

bool KeyReady() { return ExtendedPending || pc::KeyPressed(); }

std::uint8_t WaitKey() {
  while (!KeyReady()) {
  }
  std::uint8_t byte = pc::ReadKey();
  ExtendedPending = byte == 0;
  return byte;
}

void KeyboardReset() { ExtendedPending = false; }

}  // namespace rezor
