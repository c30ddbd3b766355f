// The set-up program's own flow after the layers have started.
#pragma once

#include <cstdint>

namespace quintaro {

// Reads the version, shows the title line with the loading message, sets the
// colours and keys of the program's boxes (mouse off meanwhile), and makes the
// control directory and tables where they are missing.
void LoadSetup();
// LoadSetup, then the title line with the version read and the mouse on where
// there is one: the screen the configuration and the exit question start from.
void PrepareSetup();

// The exit question, in the program's title and texts: the box's answer ('Y',
// 'N', or 27 for Esc and the right mouse button).
std::uint8_t AskToExit();
// The exit question as the flow takes it: true only for yes.
bool ConfirmExit();

// Runs the program to its end on a started toolkit (rezor::Program::Start in
// main); never returns (the end goes through the exit chain).
[[noreturn]] void RunProgram();

}  // namespace quintaro
