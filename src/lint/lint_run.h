// bulletix-lint: what a board's control file and news file really say.
//
//   bulletix-lint [-CFG<file>] [-N<node>] [-q]  check the control file and the news file,
//                                                taking bulletix's command line as bulletix does
//   bulletix-lint --to-cp437 IN OUT              convert a UTF-8 news file to code page 437
//                                                ("-": standard input or output)
//   bulletix-lint --to-cp437 --in-place FILE     convert it where it is
//
// Exit status: 0 nothing to warn about, 1 warnings, 2 a file that cannot be
// read or written, or bad arguments.
#pragma once

#include <string>
#include <vector>

#include "lint/lint_report.h"

namespace bulletix::lint {

inline constexpr int kStatusClean = 0;
inline constexpr int kStatusWarnings = 1;
inline constexpr int kStatusTrouble = 2;

// Runs the tool with its arguments (the program's name not among them).
int LintMain(const std::vector<std::string>& arguments, LintOutput& output);

}  // namespace bulletix::lint
