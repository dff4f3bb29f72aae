#include "platform/command_line.h"
#include "platform/signals.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  bulletix::InstallSignalHandlers();
  bulletix::SetCommandLine(argc, argv);
  bulletix::RunBulletix();
}
