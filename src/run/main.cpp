#include <string>
#include <utility>
#include <vector>

#include "run/run_sequence.h"
#include "runtime/run_state.h"
#include "runtime/signals.h"
#include "runtime/standard_streams.h"
#include "settings/command_texts.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments = bulletix::ArgumentsOf(argc, argv);
  // The help, the version and a usage error are answered before anything
  // else: no start-up, no control file, no file touched.
  bulletix::BulletixAnswer answer = bulletix::AnswerInsteadOfRun(arguments);
  if (answer.status >= 0) {
    if (!answer.output.empty()) bulletix::WriteStandardOutput(answer.output);
    if (!answer.error.empty()) bulletix::WriteStandardError(answer.error);
    return answer.status;
  }
  bulletix::InstallSignalHandlers();
  bulletix::BulletixRun run;
  run.state.arguments = std::move(arguments);
  bulletix::RunBulletix(run);
}
