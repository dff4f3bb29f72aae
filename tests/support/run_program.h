// Runs a program of this project as a sysop would: in a directory of its own,
// with a clean environment (PATH, LC_ALL=C and what the test adds), collecting
// standard output, standard error and the exit status.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bulletix::testing {

struct ProgramResult {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

struct ProgramRun {
  std::vector<std::string> args;
  std::string cwd;
  std::vector<std::pair<std::string, std::string>> env;
};

ProgramResult RunProgram(const std::string& binary, const ProgramRun& run);

// The paths of the programs under test.
std::string BulletixBinary();
std::string XebcfgBinary();

}  // namespace bulletix::testing
