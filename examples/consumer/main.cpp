// hello_rezor: the smallest program on the toolkit, built against the installed
// package. One call starts it (the terminal host, the emulated PC with the current
// directory as drive C:, the toolkit); returning from main ends it. It shows a
// message box and ends when it is answered: exit code 0 for OK (Enter, O or a
// click on it), 1 for Esc; 69 when there is no usable terminal.
#include <cstdint>

#include <rezor/msgbox/message_box.h>
#include <rezor/platform/pc/cp437.h>
#include <rezor/toolkit/program.h>

int main() {
  rezor::Program program;
  if (int code = program.Start("hello_rezor")) return code;
  // The toolkit takes code page 437 bytes; a UTF-8 literal is converted first.
  const std::uint8_t answer = rezor::MessageBox(
      rezor::pc::Utf8ToCp437("centertextGrüße from a program on the installed toolkit."), "buttons=OK");
  return answer == 27 ? 1 : 0;
}
