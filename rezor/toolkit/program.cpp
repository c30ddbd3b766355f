// The one place of the toolkit that knows a terminal exists: a program's start on
// the terminal host and its end at main's return. A halt ends through the host
// itself, so nothing here is needed for that way out.
#include "rezor/toolkit/program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "rezor/platform/dos/dos.h"
#include "rezor/platform/hosts/terminal_host.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/platform/pc/host.h"
#include "rezor/toolkit/startup.h"

namespace rezor {
namespace {
// The program that owns the terminal now; one per process.
const Program* g_started = nullptr;
}  // namespace

Program::Program() = default;

int Program::Fail(std::string_view name, const ProgramOptions& options, int code,
                  std::string why) {
  error_ = std::move(why);
  if (options.report) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(),
                 error_.c_str());
  }
  return code;
}

int Program::Start(std::string_view name, const ProgramOptions& options) {
  if (g_started) return Fail(name, options, kProgramMisused, "the program is already started");
  std::string why;
  if (!pc::TerminalHost::Usable(why)) return Fail(name, options, kProgramUnavailable, why);
  const std::string& home = options.home;
  if (home.empty()) {
    // Only a check that the directory is still there: C: is the directory the
    // process runs in, taken as itself, so a path read here and opened later
    // cannot lead somewhere else (the directory renamed, a link in its place).
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
      return Fail(name, options, kProgramUnavailable,
                  std::string("current directory: ") + std::strerror(errno));
    }
  } else {
    struct stat st {};
    if (::stat(home.c_str(), &st) != 0) {
      return Fail(name, options, kProgramUnavailable, home + ": " + std::strerror(errno));
    }
    if (!S_ISDIR(st.st_mode)) {
      return Fail(name, options, kProgramUnavailable, home + ": " + std::strerror(ENOTDIR));
    }
  }
  error_.clear();
  host_ = std::make_unique<pc::TerminalHost>();
  host_->SetProgramName(options.title.empty() ? std::string(name) : options.title);
  g_started = this;
  pc::MachineOptions machine = MachineFromEnvironment();
  // A terminal without colours shows what colour keeps apart only through the
  // monochrome screen's underline, bold and reverse, as under NO_COLOR.
  if (host_->caps().monochrome()) machine.monochrome = true;
  machine.short_row = options.short_terminal_row;
  StartOnHost(*host_, machine, home);
  return 0;
}

Program::~Program() {
  if (!host_) return;
  // The same steps a halt runs (tables closed, pointer and cursor put back); the
  // frame is not shown again, the terminal leaves this screen at once.
  pc::RunExitSteps();
  pc::DosCloseAll();
  host_.reset();  // gives the terminal back
  pc::SetHost(nullptr);
  g_started = nullptr;
}

}  // namespace rezor
