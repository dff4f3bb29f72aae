// The one way a run ends. Every ending, the normal one included, goes through
// EndRun: the run in progress (run_state.h) has its open files closed and its
// console restored, and the process ends with the status. In test builds a harness can run a whole run in-process; the
// ending then hands control back to it instead of ending the process.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/io_sites.h"

namespace bulletix {

// The status of a run whose ending could not undo its additions to the
// archive: the journal it leaves makes the next run with maintenance do it.
inline constexpr int kRollbackFailedStatus = 6;
// The status of a run that did its work (or undid it) but could not remove
// its journal: the next run with maintenance finds it and finishes with it.
inline constexpr int kJournalLeftStatus = 8;

[[noreturn]] void EndRun(int status);

// The I/O failure report: the console is flushed, the line
// "Runtime error 002 at 0002:0010." goes to standard output, one line in words
// to the console ("bulletix: cannot open the control file bulletix.ctl: no
// such file (error 2)"), and the run ends with the error code as its status.
// The words come from the failure's cause. `fileName` is the DOS text of the
// file the operation was on.
[[noreturn]] void FailIo(const Failure& failure, IoSite site, std::string_view fileName = {});

// A line of the program's own: "PROGRAM: TEXT".
std::string ProgramMessage(std::string_view text);
// The words of a failure: "PROGRAM: cannot WHAT FILE: CAUSE (error N)".
std::string FailureDescription(const Failure& failure, std::string_view what, std::string_view fileName);

}  // namespace bulletix
