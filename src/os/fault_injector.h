// Test builds only: makes a chosen file operation fail, as a full disk or a
// failing drive would. Operations are counted from the moment the injector is
// armed; the Nth one fails with the given errno, and with `persistent` every
// later one fails too.
#pragma once

#include <cerrno>

namespace bulletix {

#ifdef BULLETIX_TESTING
void ArmFaultInjector(long failAt, int err, bool persistent);
// Kills the process outright (SIGKILL, no handler runs) instead of letting
// the Nth file operation happen, as a crash or a power cut between two
// operations would: for a child process that a test then looks after.
void ArmCrashInjector(long crashAt);
// Stops the run as a Ctrl-C would (or the stop signal `signal`, on a POSIX
// system), in the moment before the Nth file operation: the stop is taken
// then, or where the stop signals are released when they are held
// (signals.h). The operation itself goes ahead.
void ArmStopInjector(long stopAt, int signal = 0);
// Stops the run so at its first wait (WaitMilliseconds of machine.h): while
// it waits for a file that another program or run holds.
void ArmStopAtFirstWait(int signal = 0);
// Called by every wait.
void TakeInjectedStopAtWait();
void DisarmFaultInjector();
// File operations seen since the injector was last armed or disarmed.
long CountedFileOperations();
// Directories listed (opened for reading their names) since the injector was
// last armed or disarmed; CountDirectoryListing is called by every listing.
long CountedDirectoryListings();
void CountDirectoryListing();
// Called by every OS call: 0 to go ahead, or the errno to fail with.
int TakeInjectedFault();
// Runs `hook` (nullptr: nothing) right after each rename has taken effect, as
// a signal that came during the call would be taken; it is given the name the
// file was renamed to.
void SetAfterRenameHook(void (*hook)(const char* to));
// How an armed stop is delivered, as the system would deliver it, and how an
// armed crash ends the process: registered as the process starts
// (StartProcess, signals.h), before its first file operation.
void SetInjectedEndings(void (*stop)(int signal), void (*crash)());
void RunAfterRenameHook(const char* to);
#else
inline void CountDirectoryListing() {}
inline int TakeInjectedFault() { return 0; }
inline void RunAfterRenameHook(const char* /*to*/) {}
#endif

// What each OS call of a backend asks first: true when it may go ahead;
// otherwise errno holds the injected fault.
inline bool FileOperationMayProceed() {
  int fault = TakeInjectedFault();
  if (fault == 0) return true;
  errno = fault;
  return false;
}

}  // namespace bulletix
