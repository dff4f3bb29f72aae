// The whole run, from start to exit: the control file, the bulletin files, one
// pass over the news file per enabled format, the end.
#pragma once

namespace bulletix {

// Runs the program with the command line already set; ends through EndRun.
[[noreturn]] void RunBulletix();

}  // namespace bulletix
