// The PC speaker: a tone of a frequency for a time. The host sounds its bell once
// per tone.
#pragma once

namespace rezor::pc {

void Sound(unsigned hz, unsigned ms);
int ToneCount();  // tones played since power on; for tests

}  // namespace rezor::pc
