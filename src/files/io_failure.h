// How a file operation that cannot go on ends the run. The ending itself
// (the report, the closing of the open files, the undoing of what is not
// committed) is the run's life's (run_end.h), which the file layer stands
// below: the run's life registers it as the process starts, and as a run
// begins.
//
// A registered ending and not a returned failure: the procedures that call
// it (Rewrite, Close, the writes and the replacement's last steps) end the
// run on a failure by their contract, and every caller, in every layer, goes
// on only after one that succeeded.
#pragma once

#include <string_view>

#include "dos/dos_error.h"
#include "dos/io_sites.h"

namespace bulletix {

using IoFailureEnding = void (*)(const Failure& failure, const IoSite& site, std::string_view fileName);
void SetIoFailureEnding(IoFailureEnding ending);

// The I/O failure report: the console is flushed, the line
// "Runtime error 002 at 0002:0010." goes to standard output, one line in words
// to the console ("bulletix: cannot open the control file bulletix.ctl: no
// such file (error 2)"), and the run ends with the error code as its status.
// The words come from the failure's cause. `fileName` is the DOS text of
// the file the operation was on. With no ending registered the process ends
// at once with the error code.
[[noreturn]] void FailIo(const Failure& failure, IoSite site, std::string_view fileName = {});

}  // namespace bulletix
