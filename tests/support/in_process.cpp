/*
 * Runs the program within the calling process, with XEB and the current directory set up first,
 * and returns the console text, failure report, exit status and host environment as one result.
 */
#include "support/in_process.h"

#include <optional>

#include "run/run_sequence.h"
#include "runtime/console.h"
#include "runtime/console_for_tests.h"
#include "runtime/run_end.h"
#include "runtime/run_end_for_tests.h"
#include "support/scratch_dir.h"

namespace bulletix::testing {

InProcessResult RunBulletixInProcess(const std::string& directory, std::vector<std::string> args, HostRecords host) {
  InProcessResult result;
  // Declared outside the if, so that XEB stays set through the run.
  std::optional<ScopedEnvironment> xeb;
  if (host == HostRecords::kShared) xeb.emplace("XEB", SharedHostXeb().c_str());
  ScopedCurrentDirectory inBoard(directory);
  BulletixRun run;
  run.state.arguments = std::move(args);
  ConsoleCaptureInto(run.state.console, &result.console, /*terminal=*/false, /*utf8=*/false);
  result.status = RunInHarness([&run] { RunBulletix(run); }, &result.report);
  result.host = run.host;
  return result;
}

}  // namespace bulletix::testing
