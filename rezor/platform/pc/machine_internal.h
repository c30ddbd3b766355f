// Power-on hooks of the devices, called only by PowerOn.
#pragma once

namespace rezor::pc {

void VideoPowerOn(bool monochrome);
void TextLayerPowerOn();
void SpeakerPowerOn();

}  // namespace rezor::pc
