#include "platform/signals.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "platform/console.h"
#include "platform/os_calls.h"
#include "platform/rollback.h"
#include "platform/run_state.h"

namespace bulletix {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void EndRunOnStopSignal(int /*signal*/) {
  ConsoleRestoreAfterSignal(ActiveRun().console);  // a terminal gets its own colours back
  RemoveTemporaries();
  EndGrowthAfterSignal();
  os::ExitAtOnce(255);
}

}  // namespace

void StartProcess() {
  os::OpenNullOnClosedStandardStreams();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void InstallSignalHandlers() {
  StartProcess();
  struct sigaction action {};
  action.sa_handler = EndRunOnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
}

HeldStopSignals HoldStopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int signal : kStopSignals) sigaddset(&stops, signal);
  HeldStopSignals held{};
  ::sigprocmask(SIG_BLOCK, &stops, &held.previous);
  return held;
}

void ReleaseStopSignals(const HeldStopSignals& held) { ::sigprocmask(SIG_SETMASK, &held.previous, nullptr); }

#ifdef BULLETIX_TESTING
void StopAsCtrlCDoes() { ::raise(SIGINT); }
#endif

}  // namespace bulletix

namespace bulletix {

namespace {

// What the viewer's stop signal handler writes before the process ends: the
// one word that handler reads.
std::atomic<const char*> stopFarewell{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "the signal handler reads the farewell");

extern "C" void EndProcessOnStopSignal(int signal) {
  if (const char* text = stopFarewell.load()) os::RawWriteAll(STDOUT_FILENO, text, std::strlen(text));
  os::EndTerminalSequences();
  os::ExitAtOnce(128 + signal);
}

}  // namespace

void EndProcessOnStopSignals() {
  struct sigaction action {};
  action.sa_handler = EndProcessOnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
}

void SetStopFarewell(const char* text) { stopFarewell.store(text); }

}  // namespace bulletix
