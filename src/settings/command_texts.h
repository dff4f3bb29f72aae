// The command-line texts the four programs share: the --version line and the
// two lines of a usage error; and bulletix's own answers to --help and
// --version.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bulletix {

// "bulletix 1.03" and a line end: the program's name, a blank, the version.
std::string VersionLine(std::string_view program);

// "xebcfg: PROBLEM" and "Try 'xebcfg --help'.", each with a line end: what a
// program writes on standard error for a command line it cannot take.
std::string UsageErrorLines(std::string_view program, std::string_view problem);

// What bulletix answers instead of a run, with exit status 0 or 2: the usage
// text for the help (--help, -h, -?, /?) and the version line for --version on
// standard output, or a usage error for an unknown "--" option on standard
// error. The first of them on the line decides (ReadCommandLine); any other
// command line is a run, and gets status -1 and no text.
struct BulletixAnswer {
  int status = -1;
  std::string output;
  std::string error;
};
inline constexpr int kUsageErrorStatus = 2;
BulletixAnswer AnswerInsteadOfRun(const std::vector<std::string>& arguments);

}  // namespace bulletix
