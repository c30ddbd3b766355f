// The terminal host's signals. A handler only notes what came and wakes the
// host's wait through a pipe (the self-pipe trick); the host acts on it at its
// next call, never inside the handler. The exceptions are the crash signals and
// SIGTSTP, where the handler itself hands the terminal back, through the host's
// actions (async-signal-safe calls only), because the program will not get
// another chance. Every other signal whose default would end the process either
// ends it as SIGTERM does or is ignored; docs/reliability.md has the table.
#pragma once

namespace rezor::pc {

// What the handlers do to the terminal. Each must be async-signal-safe.
struct TerminalSignalActions {
  bool (*leave)() = nullptr;           // modes put back; true when they had been taken
  void (*retake)() = nullptr;          // modes taken again after a stop
  void (*release_stderr)() = nullptr;  // standard error back, with what it held
};

// The pipe the handlers wake the host's wait through; opened before the handlers
// are installed. The wait polls WakeFd (-1 without a pipe) and drains it when it
// is readable.
void OpenSignalWakePipe();
int SignalWakeFd();
void DrainSignalWake();

void InstallTerminalSignals(const TerminalSignalActions& actions);
// Back to the default actions; SIGPIPE and SIGXFSZ stay ignored.
void RemoveTerminalSignals();

// What the handlers noted; each true once per note.
bool TakeInterruptSignal();  // SIGINT: Ctrl-Break
bool TakeEndSignal();        // SIGTERM, SIGHUP and every other ending signal
bool TakeResizeSignal();     // SIGWINCH, or a continue after a stop: redraw
bool TakeContinuedSignal();  // continued after a stop: the mouse modes again

}  // namespace rezor::pc
