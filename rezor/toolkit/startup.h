// The toolkit's start-up: the one place where the layers' start-up routines are
// composed in the system's fixed order. The program, the examples, the fuzz
// targets, the benchmarks and the tests all start the toolkit through it.
#pragma once

#include <string>

#include "rezor/platform/pc/machine.h"

namespace rezor::pc {
class Host;
}

namespace rezor {

// Runs the eight start-ups: platform text layer; error reporting and environment;
// window stack; data-entry forms; printer output; table engine; message box; date
// utilities. Needs a powered-on machine. Each layer's start-up registers its own
// exit step (mouse layer, forms, table engine), so the chain holds them in this
// order.
void StartToolkit();

// A program's whole start below its own checks, on any host: the host installed,
// the emulated PC powered on, `home` (a host directory; empty: the current
// directory itself, not a path naming it) made drive C:'s root, and
// StartToolkit. Program (terminal), ScriptedProgram (tests) and quintaro-box (its
// own terminal host) all start this way.
void StartOnHost(pc::Host& host, const pc::MachineOptions& machine, const std::string& home);

// The machine a program on a terminal asks for: monochrome (mode 7) when NO_COLOR
// is set and not empty.
pc::MachineOptions MachineFromEnvironment();

}  // namespace rezor
