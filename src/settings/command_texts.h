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

// What bulletix writes on standard output instead of a run: the usage text
// for --help, the version line for --version (the first of the two decides),
// and nothing for any other command line, which is a run.
std::string BulletixInfoAnswer(const std::vector<std::string>& arguments);

}  // namespace bulletix
