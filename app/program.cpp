// The program's flow. Until the configuration screen exists it shows one line and
// ends on a key.
#include "app/program.h"

#include "app/startup.h"
#include "platform/exit_chain.h"
#include "screen/keyboard.h"
#include "screen/text_output.h"

namespace quintaro {

void RunProgram() {
  StartLayers();
  rezor::WriteAt(1, 25, "QUINTARO set-up: press any key to end.");
  rezor::WaitKey();
  pc::Halt(0);
}

}  // namespace quintaro
