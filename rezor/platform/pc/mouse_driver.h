// A Microsoft-compatible mouse driver (interrupt 33h services 0, 1, 2, 3, 4, 8 and
// 14h) over the host's mouse reports. It draws the DOS text pointer into screen
// memory (the cell's attribute XOR 77h) while its show counter is 0.
#pragma once

#include <cstdint>

namespace rezor::pc {

// Event handler as the driver calls it: condition mask, button state, x, y.
using MouseHandler = void (*)(std::uint16_t mask, std::uint16_t buttons, std::uint16_t x,
                              std::uint16_t y);

// Condition mask bits the driver passes (and a handler's event mask selects).
constexpr std::uint16_t kMouseMoved = 0x01;
constexpr std::uint16_t kLeftDown = 0x02, kLeftUp = 0x04;
constexpr std::uint16_t kRightDown = 0x08, kRightUp = 0x10;
constexpr std::uint16_t kMiddleDown = 0x20, kMiddleUp = 0x40;

// Service 0: 0xFFFF when a driver is installed, else 0; buttons gets the count.
std::uint16_t MouseReset(std::uint16_t* buttons = nullptr);
void MouseShowPointer();  // service 1
void MouseHidePointer();  // service 2
// Service 3: buttons (bit 0 left, 1 right, 2 middle) and pixel position.
void MouseReadPosition(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y);
void MouseSetPosition(std::uint16_t x, std::uint16_t y);            // service 4
void MouseSetVerticalRange(std::uint16_t min_y, std::uint16_t max_y);  // service 8
// Service 14h: installs handler with its event mask; the previous ones come back.
void MouseSwapHandler(MouseHandler& handler, std::uint16_t& mask);

// The driver's show counter (0: pointer visible); for tests and the host.
int MousePointerCounter();
bool MouseInstalled();

// Machine side: the host's report reaches the driver, which calls the handler.
void MouseDeliver(std::uint8_t buttons, std::uint16_t x, std::uint16_t y);
// Driver state at power on; installed follows the host's MouseAvailable.
void MouseDriverPowerOn(bool installed);

}  // namespace rezor::pc
