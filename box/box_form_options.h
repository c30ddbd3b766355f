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

// The widest value a field of the type takes, and its width when none is given.
int DefaultFieldWidth(const FormField& field);

}  // namespace quintaro
