#include "platform/run_end.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/growth_rollback.h"
#include "platform/text_file.h"

namespace bulletix {

namespace {

int ioFailureStatus = -1;  // -1: the error code

#ifdef BULLETIX_TESTING
struct RunEnded {
  int status;
};
bool harnessActive = false;
std::string* harnessReport = nullptr;
#endif

void WriteReport(const std::string& line) {
#ifdef BULLETIX_TESTING
  if (harnessActive) {
    if (harnessReport != nullptr) *harnessReport += line;
    return;
  }
#endif
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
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

void EndRun(int status) {
  CloseAllOpenFiles();
  RollBackGrowth();  // nothing is armed once the run has committed its work
  ConsoleFinish();
#ifdef BULLETIX_TESTING
  if (harnessActive) throw RunEnded{status};
#endif
  std::exit(status);
}

void FailIo(int errorCode, IoSite site) {
  ConsoleFlush();
  WriteReport(IoFailureReport(errorCode, site));
  EndRun(ioFailureStatus >= 0 ? ioFailureStatus : errorCode);
}

void SetIoFailureStatus(int status) { ioFailureStatus = status; }

#ifdef BULLETIX_TESTING
int RunInHarness(const std::function<void()>& run, std::string* reportOutput) {
  harnessActive = true;
  harnessReport = reportOutput;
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
