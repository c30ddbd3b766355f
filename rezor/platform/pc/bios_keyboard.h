// The keyboard: the 16-key BIOS buffer (interrupt 16h services 00h and 01h), the
// host's queue behind it, the Ctrl-Break note, and the platform keyboard layer
// (key pressed / read key, with the pending scan code of an extended key).
#pragma once

#include <cstdint>
#include <optional>

namespace rezor::pc {

constexpr int kBiosKeyBufferSize = 16;

// BIOS service 01h: the next key without removing it, or nothing. An empty buffer
// is an input poll: the machine may show the frame and wait for the host here.
std::optional<std::uint16_t> BiosKeyAvailable();
// BIOS service 00h: waits for and removes the next key.
std::uint16_t BiosReadKey();
// Keys held in the BIOS buffer now (the host's queue not counted).
int BiosKeyCount();

// Platform keyboard layer. KeyPressed: true while the scan code of an extended key
// is pending, or a key (or a noted Ctrl-Break) is there.
bool KeyPressed();
// ReadKey: the pending scan code, else the character of the next key, or 0 with
// its scan code kept for the next call; 0000h reads as 3. A noted Ctrl-Break is
// handled here: buffer emptied, "^C" and a line end echoed, Halt(255).
std::uint8_t ReadKey();

// Bits of the keyboard flags (0040:0017) that follow the keys held with a key or
// a mouse report: right Shift, left Shift, Ctrl, Alt. The others are lock states.
constexpr std::uint8_t kShiftKeyBits = 0x0F;
constexpr std::uint8_t kCtrlKey = 0x04;
// Sets those bits to the ones in shift, leaving the lock bits.
void SetShiftKeys(std::uint8_t shift);

// Ctrl-Break seen by the host (Ctrl-\, Ctrl+Pause, SIGINT). The buffer is emptied
// at once; the next ReadKey ends the program.
void NoteCtrlBreak();
bool CtrlBreakNoted();

}  // namespace rezor::pc
