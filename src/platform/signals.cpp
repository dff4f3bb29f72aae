#include "platform/signals.h"

#include <csignal>
#include <cstring>

#include "platform/console.h"
#include "platform/fault_injector.h"
#include "platform/os_calls.h"
#include "platform/process_state.h"
#include "platform/rollback.h"
#include "platform/run_end.h"
#include "platform/run_state.h"

namespace bulletix {

namespace {

// The stop signals: every signal whose default action ends the process, and
// that a handler can take, but for the two the programs ignore (SIGPIPE and
// SIGXFSZ, StartProcess) and the faults of the program itself (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS), which end it as the
// system does, with a core to look at. The real-time signals are counted at
// run time (SIGRTMIN is the C library's, after the ones it keeps for itself).
// SIGKILL and SIGSTOP cannot be taken at all.
constexpr int kNamedStopSignals[] = {
    SIGHUP,    SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGXCPU,
#if defined(SIGPOLL) && SIGPOLL != SIGIO
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The set, made once: every step that holds the stop signals uses it.
const os::SignalMask& StopSignalSet() {
  static const os::SignalMask stops = [] {
    os::SignalMask set = os::EmptySignalMask();
    for (int signal : kNamedStopSignals) os::AddSignal(set, signal);
    for (int signal = os::FirstRealTimeSignal(); signal <= os::LastRealTimeSignal(); ++signal)
      os::AddSignal(set, signal);
    return set;
  }();
  return stops;
}

// Each stop signal to `handler`, with every other stop held while it runs: a
// second stop never cuts into the first one's ending.
void TakeStopSignals(void (*handler)(int)) {
  const os::SignalMask& stops = StopSignalSet();
  for (int signal = 1; signal < NSIG; ++signal) {
    if (os::HasSignal(stops, signal)) os::TakeSignal(signal, handler, stops);
  }
}

extern "C" void EndRunOnStopSignal(int /*signal*/) {
  ConsoleRestoreAfterSignal(ActiveRun().console);  // a terminal gets its own colours back
  RemoveTemporaries();
  PutBackSetAside();
  EndGrowthAfterSignal();
  os::ExitAtOnce(255);
}

}  // namespace

void StartProcess() {
#ifdef BULLETIX_TESTING
  SetInjectedEndings(StopWithSignal, os::KillSelf);
#endif
  TakeIoFailures();
  os::OpenNullOnClosedStandardStreams();
  os::IgnoreSignal(SIGPIPE);
  os::IgnoreSignal(SIGXFSZ);
}

void InstallSignalHandlers() {
  StartProcess();
  TakeStopSignals(EndRunOnStopSignal);
}

HeldStopSignals HoldStopSignals() { return {os::HoldSignals(StopSignalSet())}; }

void ReleaseStopSignals(const HeldStopSignals& held) { os::SetHeldSignals(held.previous); }

#ifdef BULLETIX_TESTING
void StopWithSignal(int signal) { os::RaiseSignal(signal != 0 ? signal : SIGINT); }
#endif

}  // namespace bulletix

namespace bulletix {

namespace {

extern "C" void EndProcessOnStopSignal(int signal) {
  RemoveTemporaries();
  if (const char* text = processState.stopFarewell.load()) os::RawWriteAll(STDOUT_FILENO, text, std::strlen(text));
  os::EndTerminalSequences();
  os::ExitAtOnce(128 + signal);
}

}  // namespace

void EndProcessOnStopSignals() { TakeStopSignals(EndProcessOnStopSignal); }

void SetStopFarewell(const char* text) { processState.stopFarewell.store(text); }

}  // namespace bulletix
