#include <string>
#include <vector>

#include "platform/run_state.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "run/run_sequence.h"
#include "settings/command_texts.h"

int main(int argc, char** argv) {
  // --help and --version are answered before anything else: no start-up, no
  // control file, no file touched.
  std::string answer = bulletix::BulletixInfoAnswer(std::vector<std::string>(argv + 1, argv + argc));
  if (!answer.empty()) {
    bulletix::WriteStandardOutput(answer);
    return 0;
  }
  bulletix::InstallSignalHandlers();
  bulletix::BulletixRun run;
  run.state.arguments = bulletix::ArgumentsOf(argc, argv);
  bulletix::RunBulletix(run);
}
