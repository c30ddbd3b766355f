// three_fields: a small form; after PgDn it shows what was stored.
#include <string>

#include "examples/three_fields.h"
#include <rezor/screen/core/keyboard.h>
#include <rezor/screen/core/text_output.h>
#include <rezor/toolkit/program.h>

int main() {
  rezor::Program program;
  if (int code = program.Start("three_fields")) return code;  // 69: no terminal
  Contact contact;
  if (!EditContact(contact)) return 1;
  rezor::WriteAt(22, 16, contact.name.str() + ", " + std::to_string(contact.age) + ", " +
                             contact.phone.str() + ".  Press any key.");
  rezor::WaitKey();
  return 0;
}
