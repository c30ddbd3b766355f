// quintaro-box's command line: any arguments (UTF-8 or not), through the parser
// that runs before the terminal is touched.
//
// Input: the arguments after the program's name, each ended by a 00h byte (the
// last one by the end of the input).
//
// Invariants: no crash or access outside a buffer; the same arguments give the
// same command (nothing kept between calls); a command that does not run ends
// with 0 and says something on standard output, or with the usage code and an
// error on standard error only; a command that runs highlights one of its
// buttons first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "box/box_command_line.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"quintaro-box"};
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (!arg.empty()) args.push_back(arg);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(args.size());

  const quintaro::BoxCommand c = quintaro::ParseBoxCommandLine(argc, argv.data());
  FUZZ_CHECK(c == quintaro::ParseBoxCommandLine(argc, argv.data()), "a second parse differs");
  if (!c.run) {
    FUZZ_CHECK(c.exit_code == 0 || c.exit_code == quintaro::kExitUsage, std::to_string(c.exit_code));
    if (c.exit_code == 0) FUZZ_CHECK(!c.out.empty() && c.err.empty());
    else FUZZ_CHECK(c.out.empty() && !c.err.empty());
  } else {
    FUZZ_CHECK(c.default_button >= 1, std::to_string(c.default_button));
    FUZZ_CHECK(c.labels.empty() || c.default_button <= static_cast<int>(c.labels.size()),
               std::to_string(c.default_button) + " of " + std::to_string(c.labels.size()));
  }
  return 0;
}
