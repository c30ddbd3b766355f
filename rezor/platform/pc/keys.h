// BIOS key codes (scan code x 256 + character) of the keys the terminal decoder
// produces and tests type.
#pragma once

#include <cstdint>

namespace rezor::pc {

enum Key : std::uint16_t {
  Enter = 0x1C0D,
  Esc = 0x011B,
  Tab = 0x0F09,
  ShiftTab = 0x0F00,
  Backspace = 0x0E08,
  Space = 0x3920,
  Up = 0x4800,
  Down = 0x5000,
  Left = 0x4B00,
  Right = 0x4D00,
  Home = 0x4700,
  End = 0x4F00,
  PgUp = 0x4900,
  PgDn = 0x5100,
  Ins = 0x5200,
  Del = 0x5300,
  CtrlLeft = 0x7300,
  CtrlRight = 0x7400,
  CtrlHome = 0x7700,
  CtrlEnd = 0x7500,
  CtrlPgUp = 0x8400,
  CtrlPgDn = 0x7600,
  CtrlC = 0x2E03,
  F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00,
  F6 = 0x4000, F7 = 0x4100, F8 = 0x4200, F9 = 0x4300, F10 = 0x4400,
  ShiftF1 = 0x5400, CtrlF1 = 0x5E00, AltF1 = 0x6800,
};

// Function keys n = 1..10 with the four shift states.
constexpr std::uint16_t FKey(int n) { return static_cast<std::uint16_t>((0x3A + n) << 8); }
constexpr std::uint16_t ShiftFKey(int n) { return static_cast<std::uint16_t>((0x53 + n) << 8); }
constexpr std::uint16_t CtrlFKey(int n) { return static_cast<std::uint16_t>((0x5D + n) << 8); }
constexpr std::uint16_t AltFKey(int n) { return static_cast<std::uint16_t>((0x67 + n) << 8); }

// The key code a US keyboard gives for a typed character; code page 437 bytes
// above 7Fh come with scan code 0, as from the Alt+keypad method.
std::uint16_t KeyForChar(std::uint8_t ch);
// Alt+letter or Alt+digit: the scan code alone; 0 when there is none.
std::uint16_t AltKeyFor(char ch);
// Ctrl+letter: the letter's scan code with the control character.
std::uint16_t CtrlKeyFor(char letter);

}  // namespace rezor::pc
