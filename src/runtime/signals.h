// Ctrl-C and its relatives end the run at once with status 255 and no
// message, as a Ctrl-C does on DOS: SIGINT, SIGTERM, SIGHUP and every other
// signal whose default action ends the process (SIGQUIT, SIGUSR1, SIGUSR2,
// SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGXCPU, SIGSTKFLT, SIGPWR and the
// real-time signals). A console that has gone away (a closed pipe) does not
// end the run, and neither does a file size limit. The faults of the program
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) end it as
// the system does. On Windows the stops are the console's control events.
#pragma once

#include "files/stop_hold.h"

namespace bulletix {

// What every program of the project does first: /dev/null stands in for a
// closed standard stream, and a file size limit (SIGXFSZ) makes a write fail
// with a write error instead of ending the process; a reader that has gone
// away (SIGPIPE) does not end it either.
void StartProcess();

// StartProcess, then the stop signals of a run: they end it at once, undoing
// what it has not committed (rollback.h).
void InstallSignalHandlers();

#ifdef BULLETIX_TESTING
// Test builds: the stop signal `signal` (0: SIGINT) as the system delivers
// it, to the process itself; on Windows, which has no signals, a Ctrl-C
// whatever the number, the stop handler called on a thread of its own.
void StopWithSignal(int signal);
#endif

}  // namespace bulletix

namespace bulletix {

// For a program that has no run to undo (bulletix-view, bulletix-lint,
// xebcfg): Ctrl-C and every other stop signal end the process at once with
// status 128 + the signal, the temporaries it has made removed (rollback.h;
// a file it replaces is the old one or the new one whole). The farewell last
// given to SetStopFarewell (a static text, or nullptr for none) is
// written to standard output first: a terminal gets its own colours back.
// Then a console readied by StartTerminalOutput gets back its own mode.
void EndProcessOnStopSignals();
void SetStopFarewell(const char* text);

}  // namespace bulletix
