// The warning bell through the platform speaker. Each platform tone ends by
// itself, so the speaker is already off when the bell starts.
#include "rezor/forms/beep.h"

#include "rezor/forms/settings.h"
#include "rezor/platform/pc/speaker.h"
#include "rezor/platform/pc/text_layer.h"

namespace rezor {

void Beep() {
  for (int i = 0; i < SGBellCount; ++i) {
    if (i > 0) pc::Delay(SGBellLength);
    pc::Sound(SGBellTone, SGBellLength);
  }
}

}  // namespace rezor
