// Provisional reporter: stores the error and ends the program; the halt screen
// and the message table replace it.
#include "errors/errors.h"

#include "platform/exit_chain.h"

namespace rezor {

std::uint16_t ErrorNumber = 0;
std::string ErrorWhere;
bool HaltOnError = true;
bool PauseOnError = false;
ErrorHookProc ErrorHook = nullptr;

void RaiseError(std::uint16_t number, std::string_view where) {
  ErrorNumber = number;
  ErrorWhere = std::string(where.substr(0, 255));
  if (HaltOnError) ReportError();
}

void ReportError() {
  if (ErrorHook) {
    ErrorHook();
    return;
  }
  if (ErrorNumber == 0) return;
  pc::Halt(ErrorNumber);
}

std::string ErrorMessage(std::uint16_t) { return "Undefined error"; }

void ErrorsStartup() {
  ErrorNumber = 0;
  ErrorWhere.clear();
  HaltOnError = true;
  PauseOnError = false;
  ErrorHook = nullptr;
}

}  // namespace rezor
