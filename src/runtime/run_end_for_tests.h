// The tests' way of running what ends the run, and the failure report's line
// as FailIo writes it, for the tests that expect it of a failed run.
#pragma once

#include <functional>
#include <string>

#include "dos/io_sites.h"

namespace bulletix {

#ifdef BULLETIX_TESTING
// Runs `run` until it ends the run and returns the status it ended with.
// Standard output (the failure report) is collected into `reportOutput`.
int RunInHarness(const std::function<void()>& run, std::string* reportOutput);
#endif

// The report line for an error code and a site, with its CR LF.
std::string IoFailureReport(int errorCode, IoSite site);

}  // namespace bulletix
