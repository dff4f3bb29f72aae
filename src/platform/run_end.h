// The one way a run ends. Every ending, the normal one included, goes through
// EndRun: open files are closed, the console is restored, and the process ends
// with the status. In test builds a harness can run a whole run in-process; the
// ending then hands control back to it instead of ending the process.
#pragma once

#include <functional>
#include <string>

#include "platform/io_sites.h"

namespace bulletix {

[[noreturn]] void EndRun(int status);

// The I/O failure report: the console is flushed, the line
// "Runtime error 002 at 0002:0010." goes to standard output, and the run ends
// with the error code as its status.
[[noreturn]] void FailIo(int errorCode, IoSite site);

// A companion tool with exit statuses of its own (bulletix-lint) makes every
// I/O failure end with `status` instead of the error code; the report line
// stays as it is. The program itself never calls this.
void SetIoFailureStatus(int status);

// The report line for an error code and a site, with its CR LF.
std::string IoFailureReport(int errorCode, IoSite site);

#ifdef BULLETIX_TESTING
// Runs `run` until it ends the run and returns the status it ended with.
// Standard output (the failure report) is collected into `reportOutput`.
int RunInHarness(const std::function<void()>& run, std::string* reportOutput);
#endif

}  // namespace bulletix
