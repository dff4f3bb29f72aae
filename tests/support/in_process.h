// Runs a whole run of bulletix inside the test process, with the program's
// own ending handing control back: the console and the failure report are
// collected instead of going to the terminal. By default XEB names the shared
// system directory for the run; with HostRecords::kNone the process's
// environment stays as the test set it.
#pragma once

#include <string>
#include <vector>

#include "host/host_environment.h"
#include "support/host_records.h"

namespace bulletix::testing {

struct InProcessResult {
  int status = -1;
  std::string console;   // as a log file gets it: plain text, raw code page 437
  std::string report;    // standard output: the I/O failure report
  HostEnvironment host;  // what the start-up found
};

InProcessResult RunBulletixInProcess(const std::string& directory, std::vector<std::string> args = {},
                                     HostRecords host = HostRecords::kShared);

}  // namespace bulletix::testing
