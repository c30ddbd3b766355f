// Power-on hooks of the devices, called only by PowerOn.
#pragma once

namespace pc {

void VideoPowerOn(bool monochrome);
void TextLayerPowerOn();
void SpeakerPowerOn();

}  // namespace pc
