#include "runtime/signals.h"

#include <csignal>
#include <cstring>

#include "files/rollback.h"
#include "files/stop_hold.h"
#include "os/fault_injector.h"
#include "os/os_calls.h"
#include "os/process_state.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "runtime/run_state.h"

namespace bulletix {

namespace {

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
