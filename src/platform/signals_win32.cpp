// The stop events of a Windows console: Ctrl-C, Ctrl-Break, the console
// window's closing, the user's logoff and the system's shutdown end the run
// with status 255, as the stop signals do on Linux (Windows has no other
// signals to send a console program), and end a companion program with
// 128 + the number of the signal Linux would send. Windows calls the handler
// on a thread of its own, so the handler first stops the program's thread
// where it is, as a signal would interrupt it, and then undoes what the run
// has not committed, or removes the companion's temporaries.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/console.h"
#include "platform/os_calls.h"
#include "platform/rollback.h"
#include "platform/run_state.h"
#include "platform/signals.h"

namespace bulletix {

namespace {

// The run's thread, suspended by the handler; set once as the handlers are
// installed.
std::atomic<HANDLE> runThread{nullptr};
// Holds in force (HoldStopSignals), and a stop that came during one: the
// event, or 0 for none.
std::atomic<int> holds{0};
std::atomic<DWORD> pendingStop{0};
// How a stop ends the process: as a run of bulletix (255, what it has not
// committed undone), or as a companion (EndProcessOnStopSignals).
std::atomic<bool> endsAsCompanion{false};
std::atomic<const char*> stopFarewell{nullptr};

[[noreturn]] void EndRunAfterStop() {
  ConsoleRestoreAfterSignal(ActiveRun().console);  // the console gets its own colours back
  RemoveTemporaries();
  PutBackSetAside();
  EndGrowthAfterSignal();
  os::ExitAtOnce(255);
}

// The status a stop gives a companion: 128 and the number of the signal
// Linux would have sent (SIGINT 2, SIGHUP 1 for a closed window).
[[noreturn]] void EndCompanionAfterStop(DWORD event) {
  RemoveTemporaries();
  if (const char* text = stopFarewell.load()) os::RawWriteAll(STDOUT_FILENO, text, std::strlen(text));
  os::EndTerminalSequences();  // after the farewell, which the console's sequences show
  os::ExitAtOnce(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 128 + 2 : 128 + 1);
}

[[noreturn]] void EndAfterStop(DWORD event) {
  if (endsAsCompanion.load()) EndCompanionAfterStop(event);
  EndRunAfterStop();
}

bool IsStopEvent(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT ||
         event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

BOOL WINAPI EndOnStopEvent(DWORD event) {
  if (!IsStopEvent(event)) return FALSE;
  HANDLE thread = runThread.load();
  if (thread != nullptr) ::SuspendThread(thread);
  if (holds.load() > 0) {
    // The program is between two steps that must not be cut apart: it ends
    // as it releases the hold. (CTRL_C_EVENT is 0: the event is kept plus one.)
    pendingStop.store(event + 1);
    if (thread != nullptr) ::ResumeThread(thread);
    return TRUE;
  }
  EndAfterStop(event);
}

// The stop events to EndOnStopEvent, which first suspends the calling
// thread, the program's own, as a signal would interrupt it.
void TakeStopEvents(bool asCompanion) {
  endsAsCompanion.store(asCompanion);
  HANDLE thread = nullptr;
  HANDLE process = ::GetCurrentProcess();
  if (::DuplicateHandle(process, ::GetCurrentThread(), process, &thread, THREAD_SUSPEND_RESUME, FALSE, 0))
    runThread.store(thread);
  ::SetConsoleCtrlHandler(EndOnStopEvent, TRUE);
}

}  // namespace

void StartProcess() {
  os::OpenNullOnClosedStandardStreams();
  // A drive with no disk in it is an error of the call, never a dialog box.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void InstallSignalHandlers() {
  StartProcess();
  TakeStopEvents(false);
}

HeldStopSignals HoldStopSignals() {
  HeldStopSignals held;
  held.previous = holds.fetch_add(1);
  return held;
}

void ReleaseStopSignals(const HeldStopSignals& held) {
  holds.store(held.previous);
  if (DWORD pending = pendingStop.load(); held.previous == 0 && pending != 0) EndAfterStop(pending - 1);
}

#ifdef BULLETIX_TESTING
namespace {
DWORD WINAPI DeliverCtrlC(LPVOID /*unused*/) { return EndOnStopEvent(CTRL_C_EVENT) ? 0 : 1; }

void StopAsCtrlCDoes() {
  // Windows calls the handler on a thread of its own while the run goes on;
  // this thread waits for it as the run would be suspended by it.
  HANDLE thread = ::CreateThread(nullptr, 0, DeliverCtrlC, nullptr, 0, nullptr);
  if (thread == nullptr) return;
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
}
}  // namespace

void StopWithSignal(int /*signal*/) { StopAsCtrlCDoes(); }
#endif

}  // namespace bulletix

namespace bulletix {

void EndProcessOnStopSignals() { TakeStopEvents(true); }

void SetStopFarewell(const char* text) { stopFarewell.store(text); }

}  // namespace bulletix
