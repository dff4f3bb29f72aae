// The stop events of a Windows console: Ctrl-C, Ctrl-Break, the console
// window's closing, the user's logoff and the system's shutdown end the run
// with status 255, as the stop signals do on Linux (Windows has no other
// signals to send a console program), and end a companion program with
// 128 + the number of the signal Linux would send. Windows calls the handler
// on a thread of its own, so the handler first stops the program's thread
// where it is, as a signal would interrupt it, and then undoes what the run
// has not committed, or removes the companion's temporaries.
#include <atomic>
#include <cstring>

#include "files/rollback.h"
#include "files/stop_hold.h"
#include "os/fault_injector.h"
#include "os/os_calls.h"
#include "os/process_state.h"
#include "runtime/console.h"
#include "runtime/run_end.h"
#include "runtime/run_state.h"
#include "runtime/signals.h"

namespace bulletix {

namespace {

[[noreturn]] void EndRunAfterStop() {
  ConsoleRestoreAfterSignal(ActiveRun().console);  // the console gets its own colours back
  RemoveTemporaries();
  PutBackSetAside();
  EndGrowthAfterSignal();
  os::ExitAtOnce(255);
}

// The status a stop gives a companion: 128 and the number of the signal
// Linux would have sent (SIGINT 2, SIGHUP 1 for a closed window).
[[noreturn]] void EndCompanionAfterStop(os::StopEvent event) {
  RemoveTemporaries();
  if (const char* text = processState.stopFarewell.load()) os::RawWriteAll(STDOUT_FILENO, text, std::strlen(text));
  os::EndTerminalSequences();  // after the farewell, which the console's sequences show
  os::ExitAtOnce(event == os::StopEvent::kCtrlC || event == os::StopEvent::kCtrlBreak ? 128 + 2 : 128 + 1);
}

[[noreturn]] void EndAfterStop(os::StopEvent event) {
  if (processState.endsAsCompanion.load()) EndCompanionAfterStop(event);
  EndRunAfterStop();
}

// Called on the handler's own thread: it first suspends the program's
// thread, as a signal would interrupt it.
bool EndOnStopEvent(os::StopEvent event) {
  os::SuspendRunThread();
  if (processState.holds.load() > 0) {
    // The program is between two steps that must not be cut apart: it ends
    // as it releases the hold.
    processState.pendingStop.store(static_cast<int>(event) + 1);
    os::ResumeRunThread();
    return true;
  }
  EndAfterStop(event);
}

void TakeStopEvents(bool asCompanion) {
  processState.endsAsCompanion.store(asCompanion);
  processState.endHeldStop = [](int event) { EndAfterStop(static_cast<os::StopEvent>(event)); };
  os::TakeStopEvents(EndOnStopEvent);
}

}  // namespace

void StartProcess() {
#ifdef BULLETIX_TESTING
  SetInjectedEndings(StopWithSignal, os::KillSelf);
#endif
  TakeIoFailures();
  os::OpenNullOnClosedStandardStreams();
  os::RefuseErrorDialogs();
}

void InstallSignalHandlers() {
  StartProcess();
  TakeStopEvents(false);
}

#ifdef BULLETIX_TESTING
namespace {
void StopAsCtrlCDoes() {
  // Windows calls the handler on a thread of its own while the run goes on;
  // this thread waits for it as the run would be suspended by it.
  os::RunOnOwnThread([] { EndOnStopEvent(os::StopEvent::kCtrlC); });
}
}  // namespace

void StopWithSignal(int /*signal*/) { StopAsCtrlCDoes(); }
#endif

}  // namespace bulletix

namespace bulletix {

void EndProcessOnStopSignals() { TakeStopEvents(true); }

void SetStopFarewell(const char* text) { processState.stopFarewell.store(text); }

}  // namespace bulletix
