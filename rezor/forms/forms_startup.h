// Start-up and exit of the data-entry layer (its start-up message calls it
// RAVIDI4). The toolkit's start-up runs FormsStartup as its fourth layer; it
// registers FormsExit on the exit chain right after its memory check, so a halt
// later in the start-up already runs it.
#pragma once

namespace rezor {

// Error 217 "For GET table [RAVIDI4]" and the end of the program when fewer than
// 512 bytes are free; otherwise: settings to their initial values, the first
// GET level, the country's formats (SetDateFormat), the text-output context.
void FormsStartup();
// Every level from GetLevel down to 1 cleared, its table released; the start-up
// cursor shape put back.
void FormsExit();

}  // namespace rezor
