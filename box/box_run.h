// Runs the box a command line asked for, on the started toolkit: gives the exit
// code, and the answer to write out once the terminal is given back (native
// form: the button's text and a line end; an input box: the text; a form: its
// assignments; nothing else).
#pragma once

#include <string>

#include "box/box_command_line.h"
#include "box/box_host.h"

namespace quintaro {

int RunBoxCommand(BoxHost& host, const BoxCommand& command, std::string& answer);

}  // namespace quintaro
