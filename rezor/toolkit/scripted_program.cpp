// The scripted start of a program on the toolkit: the same order as on the
// terminal (host, power-on, start directory, toolkit), with a host that ends the
// process by throwing instead of exiting.
#include "rezor/toolkit/scripted_program.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "rezor/errors/country.h"
#include "rezor/platform/dos/dos.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/host.h"
#include "rezor/platform/pc/machine.h"
#include "rezor/toolkit/startup.h"

namespace rezor {

ScriptedProgram::ScriptedProgram(const ScriptedOptions& options) : home_(options.home) {
  if (home_.empty()) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "rezor-program-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      throw std::system_error(errno, std::generic_category(), "temporary start directory");
    }
    home_ = tmpl;
    own_home_ = true;
  } else if (!std::filesystem::is_directory(home_)) {
    throw std::invalid_argument("start directory is not a directory: " + home_);
  }
  pc::MachineOptions machine;
  machine.monochrome = options.monochrome;
  StartOnHost(host, machine, home_);
  // The start read the environment's country; a pinned one replaces it before
  // the program's code runs.
  if (options.country) SetDateFormat(FormatOfCountry(*options.country));
}

ScriptedProgram::~ScriptedProgram() {
  try {
    pc::RunExitSteps();
  } catch (...) {
    // A step that halted (ProgramEnded) or waited: the end is happening anyway.
  }
  pc::DosCloseAll();
  pc::SetHost(nullptr);
  if (own_home_) {
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
}

int ScriptedProgram::Run(const std::function<void()>& body) {
  try {
    body();
    pc::RunExitSteps();
  } catch (const pc::ProgramEnded& end) {
    return end.code;
  } catch (const pc::InputExhausted&) {
    return kWaitingForInput;
  }
  return kReturned;
}

std::string ScriptedProgram::HostPath(std::string_view relative) const {
  return home_ + "/" + std::string(relative);
}

}  // namespace rezor
