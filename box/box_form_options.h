// The fields of a command-line form: `--field NAME LABEL TYPE` and the settings
// that follow it (`--width`, `--decimals`, `--range`, `--picture`, `--required`,
// `--value`), each applying to the field named last. Pure: checks only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "box/box_command_line.h"

namespace quintaro {

class FormOptionsReader {
 public:
  static bool IsFieldOption(std::string_view name);
  // How many values the option takes after it.
  static int ValuesOf(std::string_view name);
  // Applies one option to the fields; the reason when it is refused, else "".
  std::string Apply(std::string_view name, const std::vector<std::string_view>& values,
                    std::vector<FormField>& fields);
};

// The width of a field: as given, or its type's own.
int DefaultFieldWidth(const FormField& field);
// A number as the command line writes it ("-2.5"), whatever the C library's
// locale; 0 for a text that is not one.
double ScriptNumber(std::string_view text);

}  // namespace quintaro
