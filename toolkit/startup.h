// The toolkit's start-up: the one place where the layers' start-up routines are
// composed in the system's fixed order. The program, the examples, the fuzz
// targets, the benchmarks and the tests all start the toolkit through it.
#pragma once

namespace rezor {

// Runs the eight start-ups: platform text layer; error reporting and environment;
// window stack; data-entry forms; printer output; table engine; message box; date
// utilities. Needs a powered-on machine. Each layer's start-up registers its own
// exit step (mouse layer, forms, table engine), so the chain holds them in this
// order.
void StartToolkit();

}  // namespace rezor
