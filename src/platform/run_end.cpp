/*
 * Carries a run to its end, whether a normal one or one forced by an I/O failure. FailIo reports
 * the failure on standard output and the console, then goes into EndRun, which undoes uncommitted
 * work, closes the open files and leaves the process with a status. In test builds under a harness
 * that last step throws instead, and RunInHarness catches it and returns the status.
 */
#include "platform/run_end.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/rollback.h"
#include "platform/text_file.h"

namespace bulletix {

namespace {

int ioFailureStatus = -1;  // -1: the error code
std::string programName = "bulletix";

#ifdef BULLETIX_TESTING
struct RunEnded {
  int status;
};
bool harnessActive = false;
std::string* harnessReport = nullptr;
#endif

void WriteReport(const std::string& line) {
#ifdef BULLETIX_TESTING
  // While a harness runs, the line is appended to its string, or dropped when it gave none.
  if (harnessActive) {
    if (harnessReport != nullptr) *harnessReport += line;
    return;
  }
#endif
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    // A write may take only part of the line, so the loop goes on from the first byte not taken.
    ssize_t n = ::write(STDOUT_FILENO, p, left);
    if (n <= 0) break;  // nowhere left to report to
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string IoFailureReport(int errorCode, IoSite site) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", errorCode, site.area, site.operation);
  return line;
}

std::string ProgramMessage(std::string_view text) { return programName + ": " + std::string(text); }

std::string FailureDescription(int errorCode, std::string_view what, std::string_view fileName) {
  std::string text = programName + ": cannot ";
  // A companion's own operations name it ("bulletix-lint: read ..."): once is enough.
  if (what.substr(0, programName.size() + 2) == programName + ": ") what.remove_prefix(programName.size() + 2);
  text += what;
  if (!fileName.empty()) {
    text += ' ';
    text += fileName;
  }
  text += ": " + FailureWords(errorCode);
  char code[24];
  std::snprintf(code, sizeof code, " (error %d)", errorCode);
  return text + code;
}

void SetProgramName(std::string_view name) { programName = name; }

void EndRun(int status) {
  RemoveTemporaries();
  // Closing writes out what the buffers still hold, so it comes before EndGrowth: no byte of
  // theirs lands after the undo.
  CloseAllOpenFiles();
  // Nothing is armed once the run has committed its work.
  if (int err = EndGrowth(); err != 0) {
    int code = DosErrorFromErrno(err, HostCallKind::kWrite);
    ConsoleWriteDiagnostic(
        FailureDescription(code, "undo this run's additions to the .OLD archive", KeptArchiveName()) +
        "; the next run with maintenance undoes them");
    // Replaces whatever status was passed, 0 included.
    status = kRollbackFailedStatus;
  }
  ConsoleFinish();
#ifdef BULLETIX_TESTING
  if (harnessActive) throw RunEnded{status};
#endif
  std::exit(status);
}

void FailIo(int errorCode, IoSite site, std::string_view fileName) {
  ConsoleFlush();
  WriteReport(IoFailureReport(errorCode, site));
  ConsoleWriteDiagnostic(FailureDescription(errorCode, site.what, fileName));
  // With no status set, error 2 ends the run with 2; after SetIoFailureStatus(5) it ends with 5.
  EndRun(ioFailureStatus >= 0 ? ioFailureStatus : errorCode);
}

void SetIoFailureStatus(int status) { ioFailureStatus = status; }

#ifdef BULLETIX_TESTING
int RunInHarness(const std::function<void()>& run, std::string* reportOutput) {
  harnessActive = true;
  harnessReport = reportOutput;
  // Stays -1 when the run returns without reaching EndRun.
  int status = -1;
  try {
    run();
    CloseAllOpenFiles();  // a run that returns without ending is a fault of the caller
  } catch (const RunEnded& ended) {
    status = ended.status;
  }
  harnessActive = false;
  harnessReport = nullptr;
  return status;
}
#endif

}  // namespace bulletix
