// The video card: colour (B800h) and monochrome (B000h) text buffers, the video
// BIOS services the toolkit calls, and the display status ports. It answers as a
// colour VGA, or as a monochrome VGA in mode 7.
#pragma once

#include <cstdint>

namespace rezor::pc {

constexpr int kColumns = 80;
constexpr int kBytesPerRow = kColumns * 2;
// 32 KiB per buffer: room for 8 pages of 80x25 or one of 80x50.
constexpr int kVideoBufferBytes = 0x8000;

// Segment addresses stand for the two buffers.
std::uint8_t* ColorTextBuffer();  // B800h:0000
std::uint8_t* MonoTextBuffer();   // B000h:0000
// The buffer the card displays in the current mode.
std::uint8_t* ActiveTextBuffer();

// Registers of a BIOS call. es_di carries a far pointer.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  std::uint8_t* es_di = nullptr;
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx & 0xFF); }
};

// Interrupt 10h. Services: 00h set mode, 01h cursor shape, 02h set cursor,
// 03h read cursor, 0Fh mode, 12h/BL=10h EGA info, 1A00h display combination,
// FEh/FFh multitasker shadow buffer (answered as "no multitasker").
void Int10h(Registers& r);

// Display status ports 3DAh (colour) and 3BAh (monochrome). Vertical retrace always
// reads as set, so paced writers never wait.
std::uint8_t InPort(std::uint16_t port);

// Direct helpers for the layers below the toolkit (text layer, tests).
std::uint8_t VideoMode();
void SetVideoMode(std::uint8_t mode);
int CursorColumn();  // page 0, 0-based
int CursorRow();
void SetCursorPosition(int col0, int row0);

}  // namespace rezor::pc
