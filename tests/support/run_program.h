// Runs a program of this project as a sysop would: in a directory of its own,
// with a clean environment (PATH, LC_ALL=C and what the test adds), collecting
// standard output, standard error and the exit status.
#pragma once

#include <chrono>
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

// On Windows the program is started with CreateProcessW, its arguments quoted
// as the C run-time splits them again, and the status is its exit code.
ProgramResult RunProgram(const std::string& binary, const ProgramRun& run);
// The same with `input` piped into its standard input (RunProgram's is the
// null device).
ProgramResult RunProgramWithInput(const std::string& binary, const ProgramRun& run, const std::string& input);

#if !defined(_WIN32)  // pipes polled, fork and execve, wait statuses: POSIX's
// The pieces the ways of running a child share (pipes here, pseudo-terminals
// in the console and screen tests):
// Pointers to `strings`, ended by a null pointer, as execve takes them; valid
// while `strings` lives unchanged.
std::vector<char*> ExecArray(std::vector<std::string>& strings);
// Reads both descriptors into their sinks until the other side of each is
// closed (or, for a terminal, gone) or `deadline` passes, and closes them.
// True when both were read to their end.
bool ReadBothToEnd(int first, std::string& firstSink, int second, std::string& secondSink,
                   std::chrono::steady_clock::time_point deadline);
// A child's wait status as a shell gives it: the exit status, or 128 + the
// signal that ended it.
int ShellStatus(int waitStatus);
#endif

// The paths of the programs under test (in a cross build, their launchers:
// tests/CMakeLists.txt says how they start them in the emulator).
std::string BulletixBinary();
std::string XebcfgBinary();
// The file /proc/PID/exe names while the program `binary` runs: the program
// itself, or in a cross build the emulator that runs it.
std::string RunningImage(const std::string& binary);

}  // namespace bulletix::testing
