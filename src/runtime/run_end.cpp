#include "runtime/run_end.h"

#include <cstdio>

#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "files/rollback.h"
#include "files/text_file.h"
#include "os/os_calls.h"
#include "os/os_types.h"
#include "os/process_state.h"
#include "runtime/console.h"
#include "runtime/run_end_for_tests.h"
#include "runtime/run_state.h"

namespace bulletix {

namespace {

// The run a process that never began one ends through (made before main, so
// that the signal handler never has to make it). The run in progress is the
// process record's (process_state.h).
RunState defaultRun;

#ifdef BULLETIX_TESTING
struct RunEnded {
  int status;
};
#endif

void WriteReport(const std::string& line) {
#ifdef BULLETIX_TESTING
  if (processState.harnessActive) {
    if (processState.harnessReport != nullptr) *processState.harnessReport += line;
    return;
  }
#endif
  os::RawWriteAll(STDOUT_FILENO, line.data(), line.size());  // with nowhere to report to, nothing is
}

}  // namespace

std::string IoFailureReport(int errorCode, IoSite site) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", errorCode, site.area, site.operation);
  return line;
}

std::vector<std::string> ArgumentsOf(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::vector<std::string> Utf8ArgumentsOf(int argc, const char* const* argv) { return os::Utf8Arguments(argc, argv); }

namespace {

// The run in progress, with its names and its open files for the layers
// below; nullptr for none.
void MakeActive(RunState* run) {
  processState.run = run;
  processState.names = run != nullptr ? &run->names : nullptr;
  processState.openFiles = run != nullptr ? &run->firstOpenFile : nullptr;
}

}  // namespace

void BeginRun(RunState& run) {
  run.names.drives = ReadDriveTable();
  run.names.resolvedNames.clear();
  run.firstOpenFile = nullptr;
  MakeActive(&run);
  processState.nameNotices = {NoteNameMade, NoteNameGone, NoteNameMoved};
  TakeIoFailures();
}

void LeaveRun(RunState& run) {
  CloseAllOpenFiles();
  if (processState.run == &run) MakeActive(nullptr);
}

RunState& ActiveRun() { return processState.run != nullptr ? *processState.run : defaultRun; }

bool RunInProgress() { return processState.run != nullptr; }

std::string ProgramMessage(std::string_view text) { return ActiveRun().programName + ": " + std::string(text); }

std::string FailureDescription(const Failure& failure, std::string_view what, std::string_view fileName) {
  const std::string& programName = ActiveRun().programName;
  std::string text = programName + ": cannot ";
  // A companion's own operations name it ("bulletix-lint: read ..."): once is enough.
  if (what.substr(0, programName.size() + 2) == programName + ": ") what.remove_prefix(programName.size() + 2);
  text += what;
  if (!fileName.empty()) {
    text += ' ';
    text += fileName;
  }
  text += ": " + FailureWords(failure);
  char code[24];
  std::snprintf(code, sizeof code, " (error %d)", static_cast<int>(failure.code));
  return text + code;
}

void EndRun(int status) {
  RunState& run = ActiveRun();
  RemoveTemporaries();
  CloseAllOpenFiles();
  // Nothing is armed once the run has committed its work. An ending before
  // that (an orderly stop, a runtime error) undoes the maintenance, after the
  // report said it was done: the last line says so.
  GrowthEnd growth = EndGrowth();
  if (growth.failure) {
    ConsoleWriteDiagnostic(
        run.console,
        FailureDescription(growth.failure, "undo this run's additions to the .OLD archive", KeptArchiveName()) +
            "; the next run with maintenance undoes them");
    status = kRollbackFailedStatus;
  } else if (growth.undoneUnsaid) {
    std::string text = "news maintenance was undone: the news file ";
    text += KeptNewsName();
    text += " and the archive ";
    text += KeptArchiveName();
    text += " are left as they were, for the next run";
    ConsoleWriteDiagnostic(run.console, ProgramMessage(text));
  }
  if (growth.journalFailure) {
    // The news file and the archive are as the run left them; the journal
    // that stays is finished with by the next run with maintenance.
    std::string_view what = growth.journalRemoved ? "write to disk the removal of the maintenance journal"
                                                  : "remove the maintenance journal";
    ConsoleWriteDiagnostic(run.console,
                           FailureDescription(growth.journalFailure, what, GrowthJournalName()) +
                               (growth.journalRemoved ? "; should the system lose its power now, the next run with "
                                                        "maintenance finishes with it"
                                                      : "; the next run with maintenance finishes with it"));
    if (status == 0) status = kJournalLeftStatus;
  }
  ConsoleFinish(run.console);
  MakeActive(nullptr);
#ifdef BULLETIX_TESTING
  if (processState.harnessActive) throw RunEnded{status};
#endif
  os::Exit(status);
}

namespace {

void EndRunOnIoFailure(const Failure& failure, const IoSite& site, std::string_view fileName) {
  RunState& run = ActiveRun();
  ConsoleFlush(run.console);
  if (run.ioFailureReportOnOutput) WriteReport(IoFailureReport(failure.code, site));
  ConsoleWriteDiagnostic(run.console, FailureDescription(failure, site.what, fileName));
  EndRun(run.ioFailureStatus >= 0 ? run.ioFailureStatus : failure.code);
}

}  // namespace

void TakeIoFailures() { SetIoFailureEnding(EndRunOnIoFailure); }

#ifdef BULLETIX_TESTING
int RunInHarness(const std::function<void()>& run, std::string* reportOutput) {
  processState.harnessActive = true;
  processState.harnessReport = reportOutput;
  TakeIoFailures();
  int status = -1;
  try {
    run();
    // A run that returns without ending is a fault of the caller.
    LeaveRun(ActiveRun());
  } catch (const RunEnded& ended) {
    status = ended.status;
  }
  processState.harnessActive = false;
  processState.harnessReport = nullptr;
  return status;
}
#endif

}  // namespace bulletix
