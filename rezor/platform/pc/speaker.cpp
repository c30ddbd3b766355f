// The speaker: each tone is one bell of the host and lasts its length.
#include "rezor/platform/pc/speaker.h"

#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/platform/pc/machine_internal.h"

namespace rezor::pc {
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

}  // namespace rezor::pc
