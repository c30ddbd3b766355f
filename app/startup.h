// The one place where the layers' start-up routines are composed in the system's
// fixed order, each registering its exit step as it goes.
#pragma once

namespace quintaro {

// Runs the eight start-ups: platform text layer; error reporting and environment;
// window stack; data-entry forms; printer output; table engine; message box; date
// utilities. Needs a powered-on machine.
void StartLayers();

}  // namespace quintaro
