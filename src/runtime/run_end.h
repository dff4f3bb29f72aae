// The one way a run ends. Every ending, the normal one included, goes through
// EndRun: the run in progress (run_state.h) has its open files closed and its
// console restored, and the process ends with the status. In test builds a harness can run a whole run in-process; the
// ending then hands control back to it instead of ending the process.
#pragma once

#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/io_sites.h"
#include "files/io_failure.h"

namespace bulletix {

// The status of a run whose ending could not undo its additions to the
// archive: the journal it leaves makes the next run with maintenance do it.
inline constexpr int kRollbackFailedStatus = 6;
// The status of a run that did its work (or undid it) but could not remove
// its journal: the next run with maintenance finds it and finishes with it.
inline constexpr int kJournalLeftStatus = 8;

[[noreturn]] void EndRun(int status);

// The run's own ending of a failed file operation (FailIo, io_failure.h)
// from now on: every program registers it as it starts (StartProcess), and
// every run as it begins.
void TakeIoFailures();

// A line of the program's own: "PROGRAM: TEXT".
std::string ProgramMessage(std::string_view text);
// The words of a failure: "PROGRAM: cannot WHAT FILE: CAUSE (error N)".
std::string FailureDescription(const Failure& failure, std::string_view what, std::string_view fileName);

}  // namespace bulletix
