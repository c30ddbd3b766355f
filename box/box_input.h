// The boxes that take text: dialog's input and password boxes (a line of text
// over OK and Cancel) and the data-entry form (labelled fields of the toolkit's
// forms layer, with their types, templates, ranges and required flags). Each
// runs on the started toolkit (the time-out and Ctrl-C are the box's host's) and
// gives the exit code; the answer is the text to write out.
#pragma once

#include <string>

#include "box/box_command_line.h"

namespace quintaro {

int RunInputBox(const BoxCommand& command, std::string& answer);
int RunForm(const BoxCommand& command, std::string& answer);

// A value as a shell word in single quotes: eval gives back exactly the value.
std::string ShellQuoted(std::string_view value);

}  // namespace quintaro
