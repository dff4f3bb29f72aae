// Everything a run changes as it goes, in one record. The program's entry point
// makes it (a test harness makes one for each run it drives in-process),
// begins the run with it and passes it down: the console, the arguments and
// the drives are handed to the layers that use them.
#pragma once

#include <string>
#include <vector>

#include "dos/host_path.h"
#include "runtime/console.h"

namespace bulletix {

struct TextFile;

struct RunState {
  // Arguments 1..n, as the shell split them (the program's name is not among
  // them); an argument quoted with blanks in it stays one.
  std::vector<std::string> arguments;
  // The drives, the names found and the directories listed (host_path.h),
  // which the path layer reaches from the moment the run begins.
  NameCaches names;
  Console console;
  // The text files open now, which the ending writes out and closes; the
  // file layer reaches the list from the moment the run begins.
  TextFile* firstOpenFile = nullptr;
  // The first word of a failure's words ("bulletix", or a companion's name).
  std::string programName = "bulletix";
  // A companion with exit statuses of its own (bulletix-lint) ends every I/O
  // failure with this status instead of the error code; -1: the error code.
  int ioFailureStatus = -1;
  // Whether an I/O failure writes its report ("Runtime error 002 at ...") on
  // standard output: not for a companion whose output is data (bulletix-news).
  bool ioFailureReportOnOutput = true;
};

// The arguments of main, without the program's name.
std::vector<std::string> ArgumentsOf(int argc, const char* const* argv);
// The same in UTF-8 on every system (on Windows argv holds the ANSI code
// page): for a companion that takes text, not only names, from its command
// line (bulletix-news's titles).
std::vector<std::string> Utf8ArgumentsOf(int argc, const char* const* argv);

// Makes `run` the run in progress and reads the drive table into it; the
// path layer and the file layer use its names and its open files from now on
// (process_state.h). Every ending (EndRun, FailIo, a stop signal) ends this
// run.
void BeginRun(RunState& run);
// For a companion that returns from its work instead of ending the process:
// `run` stops being the run in progress.
void LeaveRun(RunState& run);

// The run in progress. The operations that end the run on a failure reach it
// here, wherever they are called from; before any run begins (a unit test of
// one procedure) it is a run with the defaults above.
RunState& ActiveRun();
bool RunInProgress();

}  // namespace bulletix
