#include "support/in_process.h"

#include <optional>

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/run_end.h"
#include "run/run_sequence.h"
#include "support/scratch_dir.h"

namespace bulletix::testing {

InProcessResult RunBulletixInProcess(const std::string& directory, std::vector<std::string> args, HostRecords host) {
  InProcessResult result;
  std::optional<ScopedEnvironment> xeb;
  if (host == HostRecords::kShared) xeb.emplace("XEB", SharedHostXeb().c_str());
  ScopedCurrentDirectory inBoard(directory);
  SetCommandLine(std::move(args));
  ConsoleCaptureInto(&result.console, /*terminal=*/false, /*utf8=*/false);
  result.status = RunInHarness([] { RunBulletix(); }, &result.report);
  ConsoleCaptureInto(nullptr, false, false);
  return result;
}

}  // namespace bulletix::testing
