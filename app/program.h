// The set-up program's own flow after the layers have started.
#pragma once

namespace quintaro {

// Runs the program to its end on a started toolkit (rezor::Program::Start in
// main); never returns (the end goes through the exit chain).
[[noreturn]] void RunProgram();

}  // namespace quintaro
