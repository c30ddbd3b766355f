// The exit chain: each layer registers its exit step at start-up; Halt runs them
// newest first and then ends the process through the host with code & 0xFF.
#pragma once

namespace rezor::pc {

using ExitStep = void (*)();

void RegisterExitStep(ExitStep step);
// Runs the steps still registered, newest first, each removed before it runs, so
// a Halt raised inside a step runs only the steps still to come, and its code
// becomes the exit code.
[[noreturn]] void Halt(int code);
// The same steps without the end of the process: for a program that ends by
// returning from main. A Halt inside a step still ends the process there.
void RunExitSteps();
int RegisteredExitSteps();
void ClearExitSteps();

}  // namespace rezor::pc
