// Numbered errors and the halt screen. A failing routine calls RaiseError with a
// number and a location text; while HaltOnError is set (from start-up on) the
// halt screen is shown and the program ends with the number as exit code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rezor {

extern std::uint16_t ErrorNumber;
extern std::string ErrorWhere;  // at most 255 characters
extern bool HaltOnError;        // true from start-up on
extern bool PauseOnError;       // false
using ErrorHookProc = void (*)();
extern ErrorHookProc ErrorHook;  // none

void RaiseError(std::uint16_t number, std::string_view where);
// Shows the halt screen for ErrorNumber and ErrorWhere and ends the program;
// returns only when ErrorHook is installed or ErrorNumber is 0.
void ReportError();
// The message of an error number ("Undefined error" for numbers without one).
std::string ErrorMessage(std::uint16_t number);

// Start-up of the error-and-environment layer (resets its state, mouse, country,
// work area 1, century base) and its exit step.
void ErrorsStartup();

}  // namespace rezor
