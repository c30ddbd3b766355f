// The emulated PC as a whole: power-on state, and the input pump that moves the
// host's input into the BIOS keyboard buffer and the mouse driver, showing the
// frame whenever the program waits.
#pragma once

#include <cstdint>

#include "rezor/platform/pc/view_hints.h"

namespace rezor::pc {

struct MachineOptions {
  bool monochrome = false;  // mode 7 and a monochrome VGA, as under NO_COLOR
  // The row a terminal one row short leaves out (the program knows what its rows hold).
  ShortTerminalRow short_row = ShortTerminalRow::Follow;
};

// Resets every device to its power-on state: screen memory blanks in 07h, cursor at
// the top left, BIOS data, keyboard, mouse driver, heap budget, exit chain, DOS
// handles, text layer. Call after SetHost.
void PowerOn(const MachineOptions& options = {});

// A layer over the PC that keeps state of its own (the DOS services' handles,
// their fault switch) resets it at every power-on through a step it adds once,
// at its start: the PC itself knows no DOS. Adding a step twice adds it once.
using PowerOnStep = void (*)();
void AddPowerOnStep(PowerOnStep step);

// An input poll that found nothing. The first empty poll after other activity
// only looks; a repeated one waits for input, bounded by the next timer tick when
// the program read the tick count since the previous empty poll.
void IdlePoll();
// Moves waiting host input into the devices without waiting.
void PumpInput();
// Waits for input with no limit (a key read that must block).
void WaitForAnyInput();
// Something other than an empty poll happened (an output or service call); the
// next empty poll then only looks again.
void NoteActivity();
// The timer was read; an idle wait ends at the next tick at the latest.
void NoteTimerRead();
// Shows the current frame (on a wait, a delay and at the end).
void PresentFrame();

}  // namespace rezor::pc
