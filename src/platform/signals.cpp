#include "platform/signals.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/console.h"
#include "platform/os_calls.h"
#include "platform/rollback.h"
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
const sigset_t& StopSignalSet() {
  static const sigset_t stops = [] {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kNamedStopSignals) sigaddset(&set, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
    return set;
  }();
  return stops;
}

// Each stop signal to `handler`, with every other stop held while it runs: a
// second stop never cuts into the first one's ending.
void TakeStopSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = StopSignalSet();
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&action.sa_mask, signal) == 1) ::sigaction(signal, &action, nullptr);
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
  os::OpenNullOnClosedStandardStreams();
  struct sigaction ignore {};
  // Ignored, these signals become write errors (EPIPE, EFBIG) instead of killing the process.
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void InstallSignalHandlers() {
  StartProcess();
  TakeStopSignals(EndRunOnStopSignal);
}

HeldStopSignals HoldStopSignals() {
  HeldStopSignals held{};
  ::sigprocmask(SIG_BLOCK, &StopSignalSet(), &held.previous);
  return held;
}

void ReleaseStopSignals(const HeldStopSignals& held) { ::sigprocmask(SIG_SETMASK, &held.previous, nullptr); }

#ifdef BULLETIX_TESTING
void StopWithSignal(int signal) { ::raise(signal != 0 ? signal : SIGINT); }
#endif

}  // namespace bulletix

namespace bulletix {

namespace {

// What the viewer's stop signal handler writes before the process ends: the
// one word that handler reads.
std::atomic<const char*> stopFarewell{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "the signal handler reads the farewell");

extern "C" void EndProcessOnStopSignal(int signal) {
  RemoveTemporaries();
  if (const char* text = stopFarewell.load()) os::RawWriteAll(STDOUT_FILENO, text, std::strlen(text));
  os::EndTerminalSequences();
  os::ExitAtOnce(128 + signal);
}

}  // namespace

void EndProcessOnStopSignals() { TakeStopSignals(EndProcessOnStopSignal); }

// Only the pointer is kept, so the text must outlive its use here; null means no farewell.
void SetStopFarewell(const char* text) { stopFarewell.store(text); }

}  // namespace bulletix
