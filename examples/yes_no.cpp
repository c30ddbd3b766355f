// yes_no: asks one question and ends with 0 for Yes and 1 for No, as a shell
// script's test wants it.
#include "examples/yes_no.h"
#include <rezor/toolkit/program.h>

int main() {
  rezor::Program program;
  if (int code = program.Start("yes_no")) return code;  // 69: no terminal
  return AskYesNo("Save the changes?") ? 0 : 1;
}
