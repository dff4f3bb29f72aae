// The whole run, from start to exit: the host start-up, the control file,
// maintenance, one pass over the news file per enabled format, the end.
#pragma once

#include "host/host_environment.h"
#include "runtime/run_state.h"
#include "settings/run_settings.h"

namespace bulletix {

// What one run of the program works with. The entry point makes it with the
// arguments; the run fills in the rest as it goes and passes it down.
struct BulletixRun {
  RunState state;        // the console, the arguments, the drives, the open files
  HostEnvironment host;  // what the start-up found
  RunSettings settings;  // the control file's values
};

// Runs the program; ends through EndRun.
[[noreturn]] void RunBulletix(BulletixRun& run);

}  // namespace bulletix
