#include "platform/signals.h"

#include <csignal>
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
  ::_exit(255);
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

}  // namespace bulletix
