// quintaro-box: a box for shell scripts, on the same toolkit and terminal host as
// the set-up program. It reads the command line before touching the terminal,
// shows the box on the controlling terminal (whatever standard input and output
// are), and after the terminal is given back writes the answer where the script
// reads it and exits with the answer's code.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "box/box_command_line.h"
#include "box/box_host.h"
#include "box/box_run.h"
#include "rezor/platform/pc/exit_chain.h"
#include "rezor/toolkit/startup.h"

namespace {

using namespace quintaro;

// Where the answer goes, kept aside from the descriptors the terminal takes;
// written by an exit handler, so after the host has given the terminal back.
int g_answer_fd = -1;
bool g_answer_fd_closed = false;  // the caller closed it: nothing can be written there
std::string g_answer;

void ReportWriteError(int error) {
  std::string text = "quintaro-box: cannot write the answer: " + std::string(std::strerror(error)) + "\n";
  (void)!::write(STDERR_FILENO, text.data(), text.size());
  ::_exit(kExitWriteError);
}

void WriteAnswer() {
  if (g_answer.empty()) return;
  if (g_answer_fd_closed) ReportWriteError(EBADF);
  std::size_t done = 0;
  while (done < g_answer.size()) {
    const ssize_t n = ::write(g_answer_fd, g_answer.data() + done, g_answer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ReportWriteError(n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
}

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A closed standard descriptor would be taken by the next open (the terminal's):
// each gets /dev/null, and is remembered as closed.
void FillClosedStandardDescriptors(bool closed[3]) {
  for (int fd = 0; fd < 3; ++fd) {
    closed[fd] = !IsOpen(fd);
    if (closed[fd]) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
      }
    }
  }
}

// A script captures the answer with $(...) or feeds the box from a pipe: the box
// then talks to the controlling terminal, and the answer still reaches the
// caller's descriptor.
void UseControllingTerminal(const bool closed[3]) {
  const bool in_tty = !closed[0] && ::isatty(STDIN_FILENO);
  const bool out_tty = !closed[1] && ::isatty(STDOUT_FILENO);
  if (g_answer_fd == STDOUT_FILENO && !out_tty) g_answer_fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (in_tty && out_tty) return;
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return;  // TerminalHost::Usable says why
  if (!out_tty) ::dup2(tty, STDOUT_FILENO);
  if (!in_tty) ::dup2(tty, STDIN_FILENO);
  ::close(tty);
}

// The toolkit's start on the box's own host, the start directory as drive C:.
void StartBox(BoxHost& host) {
  rezor::pc::MachineOptions machine = rezor::MachineFromEnvironment();
  // A terminal without colours tells the field and the selected button apart
  // only through the monochrome screen's attributes, as under NO_COLOR.
  if (host.caps().monochrome()) machine.monochrome = true;
  rezor::StartOnHost(host, machine, "");
}

// --help and the refusals: a text that cannot be written is an error, as it is
// for ls --help >/dev/full.
int PrintAndEnd(const BoxCommand& command) {
  std::fputs(command.out.c_str(), stdout);
  std::fputs(command.err.c_str(), stderr);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int error = errno;
    std::fprintf(stderr, "quintaro-box: write error: %s\n", std::strerror(error));
    return kExitWriteError;
  }
  return command.exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  const BoxCommand command = ParseBoxCommandLine(argc, argv);
  if (!command.run) return PrintAndEnd(command);

  bool closed[3];
  FillClosedStandardDescriptors(closed);
  const bool to_output_fd = command.kind == BoxKind::InputBox || command.kind == BoxKind::PasswordBox ||
                            command.kind == BoxKind::Form;
  g_answer_fd = to_output_fd ? command.output_fd : STDOUT_FILENO;
  if (g_answer_fd < 3) {
    g_answer_fd_closed = closed[g_answer_fd];
  } else if (!IsOpen(g_answer_fd)) {
    std::fprintf(stderr, "quintaro-box: --output-fd %d: the descriptor is not open\n", g_answer_fd);
    return kExitUsage;
  }
  UseControllingTerminal(closed);
  std::string why;
  if (!rezor::pc::TerminalHost::Usable(why)) {
    std::fprintf(stderr, "quintaro-box: %s\n", why.c_str());
    return kExitUnavailable;
  }
  // Run newest first: the answer, then (after Ctrl-C, which has none) SIGINT.
  std::atexit(EndByInterruptIfAsked);
  std::atexit(WriteAnswer);
  BoxHost host;
  host.SetProgramName("quintaro-box");
  StartBox(host);
  const int code = RunBoxCommand(host, command, g_answer);
  rezor::pc::Halt(code);
}
