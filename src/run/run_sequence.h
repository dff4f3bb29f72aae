// The whole run, from start to exit: the control file, the bulletin files, one
// pass over the news file per enabled format, the end.
#pragma once

#include <string_view>

namespace bulletix {

inline constexpr std::string_view kVersionText = "1.03";

// Runs the program with the command line already set; ends through EndRun.
[[noreturn]] void RunBulletix();

}  // namespace bulletix
