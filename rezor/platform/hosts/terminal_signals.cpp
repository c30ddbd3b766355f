// The terminal host's signal handlers: which signals end the program, which are
// ignored, which are faults, and the stop and continue that hand the terminal
// back and take it again.
#include "rezor/platform/hosts/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace rezor::pc {
namespace {

TerminalSignalActions g_actions;
int g_wake_read = -1, g_wake_write = -1;
volatile sig_atomic_t g_sigint = 0, g_sigterm = 0, g_sigwinch = 0, g_continued = 0;

// Faults of the program itself (SIGSYS: a system call a filter forbids, SIGTRAP: a
// trap without a debugger to take it): the state may be broken, so no exit step
// runs; the terminal is put back and the signal raised again for its core dump.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};

void Wake() {
  if (g_wake_write >= 0) {
    char b = 1;
    ssize_t r = ::write(g_wake_write, &b, 1);
    (void)r;  // a full pipe is already awake
  }
}

void OnSignal(int sig) {
  int saved_errno = errno;
  if (sig == SIGINT) g_sigint = 1;
  else if (sig == SIGWINCH) g_sigwinch = 1;
  else g_sigterm = 1;  // SIGTERM, SIGHUP and the other ending signals
  Wake();
  errno = saved_errno;
}

// Signals whose default action would end the process with the terminal still
// raw, and that come from outside rather than from a fault: each ends the
// program as SIGTERM does, through the exit steps (tables closed) with exit code
// 255. SIGQUIT is a request to quit, and Ctrl-\, the key that sends it from a
// cooked terminal, is Ctrl-Break here; SIGXCPU leaves time before the hard limit;
// SIGPWR asks for a quick, clean end. The program uses no timers, no user
// signals and no signal-driven I/O, so SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1,
// SIGUSR2, SIGIO, SIGSTKFLT and the real-time signals can only be someone's
// request to end it.
void ForEachEndingSignal(void (*fn)(int)) {
  for (int sig : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGSTKFLT
                  SIGSTKFLT,
#endif
#ifdef SIGPWR
                  SIGPWR,
#endif
#ifdef SIGEMT
                  SIGEMT,
#endif
                 })
    fn(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) fn(sig);
}

// The real-time signals glibc keeps for its threads (32 and 33 on Linux, below
// its SIGRTMIN): its sigaction refuses them, yet their default still ends the
// process. The program starts no thread, so nothing of glibc's needs them; each
// gets the action just set for SIGUSR1, copied in the kernel's own form (with
// glibc's return trampoline) through the system call itself.
constexpr int kFirstKernelRealtime = 32;
constexpr unsigned long kKernelSigsetBytes = 8;  // the kernel's signal mask: 64 signals

void CopyUsr1ActionToReserved() {
#ifdef SYS_rt_sigaction
  alignas(8) unsigned char action[64] = {};  // the kernel's struct sigaction, opaque
  if (::syscall(SYS_rt_sigaction, SIGUSR1, nullptr, action, kKernelSigsetBytes) != 0) return;
  for (int sig = kFirstKernelRealtime; sig < SIGRTMIN; ++sig)
    ::syscall(SYS_rt_sigaction, sig, action, nullptr, kKernelSigsetBytes);
#endif
}

// SIGPIPE is ignored: the program writes to no pipe of its own, and a write to a
// file or terminal that cannot take it comes back as an error (EPIPE) that is
// handled where it happens, like any other failed write.
constexpr int kIgnoredSignals[] = {SIGPIPE};

void InstallEndingHandlers() {
  ForEachEndingSignal([](int sig) {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    ::sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
  });
  CopyUsr1ActionToReserved();
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  ::sigemptyset(&ign.sa_mask);
  for (int sig : kIgnoredSignals) ::sigaction(sig, &ign, nullptr);
}

void RemoveEndingHandlers() {
  // Back to the defaults. The ignored ones stay ignored: the process is about to
  // end, and a last write to a closed terminal must not kill it before exit().
  ForEachEndingSignal([](int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
  });
  CopyUsr1ActionToReserved();
}

void OnCrash(int sig) {
  // Installed with SA_RESETHAND: raising again gets the default action (a core
  // dump where enabled) once the terminal is usable.
  g_actions.leave();
  g_actions.release_stderr();
  ::raise(sig);
}

void InstallStopHandler();

// A stop from outside (kill -TSTP): the terminal is put back before stopping and
// taken again when the program continues; the screen is redrawn then.
void OnStop(int) {
  int saved_errno = errno;
  const bool was_active = g_actions.leave();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Continued.
  InstallStopHandler();
  if (was_active) g_actions.retake();
  g_sigwinch = 1;  // redraw everything
  g_continued = 1;  // and ask for the mouse again
  Wake();
  errno = saved_errno;
}

void InstallStopHandler() {
  struct sigaction sa {};
  sa.sa_handler = OnStop;
  ::sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &sa, nullptr);
}

bool Take(volatile sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

}  // namespace

void OpenSignalWakePipe() {
  int fds[2];
  if (::pipe(fds) == 0) {
    for (int fd : fds) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_wake_read = fds[0];
    g_wake_write = fds[1];
  }
}

int SignalWakeFd() { return g_wake_read; }

void DrainSignalWake() {
  char drain[64];
  while (::read(g_wake_read, drain, sizeof drain) > 0) {
  }
}

void InstallTerminalSignals(const TerminalSignalActions& actions) {
  g_actions = actions;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  ::sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) ::sigaction(sig, &sa, nullptr);
  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  ::sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kCrashSignals) ::sigaction(sig, &crash, nullptr);
  InstallStopHandler();
  InstallEndingHandlers();
  ::signal(SIGXFSZ, SIG_IGN);  // a file at its size limit: the write comes back short
}

void RemoveTerminalSignals() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigemptyset(&dfl.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP}) ::sigaction(sig, &dfl, nullptr);
  for (int sig : kCrashSignals) ::sigaction(sig, &dfl, nullptr);
  RemoveEndingHandlers();
}

bool TakeInterruptSignal() { return Take(g_sigint); }
bool TakeEndSignal() { return Take(g_sigterm); }
bool TakeResizeSignal() { return Take(g_sigwinch); }
bool TakeContinuedSignal() { return Take(g_continued); }

}  // namespace rezor::pc
