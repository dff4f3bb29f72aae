#include "files/stop_hold.h"

#include "os/os_calls.h"
#include "os/process_state.h"

#if !defined(_WIN32)
#include <csignal>
#endif

namespace bulletix {

#if defined(_WIN32)

HeldStopSignals HoldStopSignals() {
  HeldStopSignals held;
  held.previous = processState.holds.fetch_add(1);
  return held;
}

void ReleaseStopSignals(const HeldStopSignals& held) {
  processState.holds.store(held.previous);
  if (int pending = processState.pendingStop.load(); held.previous == 0 && pending != 0)
    processState.endHeldStop(pending - 1);
}

#else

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

}  // namespace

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

HeldStopSignals HoldStopSignals() { return {os::HoldSignals(StopSignalSet())}; }

void ReleaseStopSignals(const HeldStopSignals& held) { os::SetHeldSignals(held.previous); }

#endif

}  // namespace bulletix
