// The speaker: each tone is one bell of the host and lasts its length.
#include "platform/speaker.h"

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/machine_internal.h"

namespace pc {
namespace {
int g_tones = 0;
}

void Sound(unsigned /*hz*/, unsigned ms) {
  ++g_tones;
  NoteActivity();
  PresentFrame();
  CurrentHost().Bell();
  CurrentHost().Sleep(static_cast<std::int64_t>(ms) * 1000);
}

int ToneCount() { return g_tones; }

void SpeakerPowerOn() { g_tones = 0; }

}  // namespace pc
