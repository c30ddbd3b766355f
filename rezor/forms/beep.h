// The data-entry layer's warning bell: SGBellCount tones of SGBellTone Hz, each
// SGBellLength ms, a pause of the same length between two. With the default count
// of 0 it makes no sound.
#pragma once

namespace rezor {

void Beep();

}  // namespace rezor
