// Numbered errors and the halt screen. Every layer reports a failure the same way:
// RaiseError stores a number and a location text and, while HaltOnError is set
// (from start-up on), shows the halt screen and ends the program with the number
// as exit code. There is no unwinding: with halting off, RaiseError returns and the
// caller looks at ErrorNumber.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rezor {

extern std::uint16_t ErrorNumber;  // 0: none
// Location of the last error, at most 255 characters, usually the routine's name
// in square brackets; a line feed starts a new row on the halt screen.
extern std::string ErrorWhere;
extern bool HaltOnError;   // true from start-up on; the program never clears it
extern bool PauseOnError;  // false: the halt screen does not wait for a key
using ErrorHookProc = void (*)();
extern ErrorHookProc ErrorHook;  // none; when installed it replaces the halt screen

// Longest location text kept.
constexpr std::size_t kMaxErrorWhere = 255;

void RaiseError(std::uint16_t number, std::string_view where);
// Shows the halt screen for ErrorNumber and ErrorWhere and ends the program;
// returns only when ErrorHook is installed or ErrorNumber is 0.
void ReportError();
// The fixed message of an error number ("Undefined error" for numbers without one).
std::string ErrorMessage(std::uint16_t number);

// Start-up of the error-and-environment layer: its own state, the country code
// (ReadCountry) and CenturyBase from the DOS date. The mouse reset and work area 1
// of the same start-up step belong to their layers and are called beside it.
void ErrorsStartup();

}  // namespace rezor
