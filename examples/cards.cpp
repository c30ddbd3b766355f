// cards: the address-card editor on CARDS.DBF in the current directory.
#include "examples/cards.h"
#include <rezor/toolkit/program.h>

int main() {
  rezor::Program program;
  if (int code = program.Start("cards")) return code;  // 69: no terminal
  RunCards();
  return 0;  // the table is closed by the exit steps
}
