// Maintenance on a scratch board with one of the run's file operations made
// to fail, once or for good, over any news file. The input:
//   bytes 0-1   which operation fails: 1 + (the little-endian number % 1024)
//   byte 2      bit 0: every later operation fails too (a full disk); bits
//               1-2 pick the error: EIO, ENOSPC, EACCES, EMFILE
//   the rest    the news file
// Whatever fails, the run ends with a status that says so (a failure report
// that matches it, or the host start-up's own message), and the files are
// either as they were (the news file untouched, the archive as it was) or
// completely maintained (or, when not even the roll-back went through, the
// run says so with its own status, as it does when only its journal could not
// be removed); a run that the fault never reached must be
// the complete one, and the next run without a fault leaves every item once
// where it belongs.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "news/date_key.h"
#include "news_items.h"
#include "os/fault_injector.h"
#include "runtime/run_end.h"

namespace bulletix {
namespace {

constexpr std::size_t kHeader = 3;
// No ENOENT: a file that the lookup has just found is missing at its open only
// when another program removed it, and then making a new one is right.
constexpr int kErrors[] = {EIO, ENOSPC, EACCES, EMFILE};
const std::string kArchiveBefore = "01-01-2000\r\n02-01-2000\r\nArchived long ago\r\n*****\r\n";

bool IsReportFor(const std::string& report, int status) {
  char expected[64];
  std::snprintf(expected, sizeof expected, "Runtime error %03d at ", status);
  return report.size() == 33 && report.compare(0, 21, expected) == 0 && report.compare(30, 3, ".\r\n") == 0;
}

}  // namespace
}  // namespace bulletix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bulletix;
  if (size < kHeader) return 0;
  long failAt = 1 + (data[0] | (data[1] << 8)) % 1024;
  bool persistent = (data[2] & 1) != 0;
  int err = kErrors[(data[2] >> 1) & 3];
  std::string_view input = fuzz::AsText(data + kHeader, size - kHeader);

  const std::string& board = fuzz::MaintenanceBoard();
  fuzz::WriteBytes(board + "/news.txt", input);
  fuzz::WriteBytes(board + "/news.old", kArchiveBefore);
  fuzz::RemoveFile(board + "/news.tmp");

  ArmFaultInjector(failAt, err, persistent);
  fuzz::WholeRun run = fuzz::RunWholeRun(board);
  bool reached = CountedFileOperations() >= failAt;
  DisarmFaultInjector();

  if (run.status == 1 && run.report.empty()) {
    // The host start-up could not read its records: it says so itself.
    if (run.console.compare(0, 2, "\xFE ") != 0) fuzz::Violation("a host start-up failure without its message");
  } else if (run.status == kRollbackFailedStatus) {
    // Not even the archive's roll-back went through: the console says so, and
    // the next run finishes the work.
    if (run.console.find("cannot undo this run's additions") == std::string::npos)
      fuzz::Violation("a failed roll-back without its message", run.console);
  } else if (run.status == kJournalLeftStatus) {
    // The work was done (or undone) but the journal could not be removed: the
    // console says so, and the next run finishes with it.
    if (!run.report.empty() || run.console.find("the maintenance journal NEWS.JNL") == std::string::npos)
      fuzz::Violation("a journal left without its message", run.console);
  } else if (run.status != 0 && !IsReportFor(run.report, run.status)) {
    fuzz::Violation("a failed run without a matching report", run.report);
  } else if (run.status == 0 && !run.report.empty()) {
    fuzz::Violation("a report from a run that ended well", run.report);
  }

  bool newsExists = false;
  std::string news = fuzz::ReadBytes(board + "/news.txt", &newsExists);
  std::string archive = fuzz::ReadBytes(board + "/news.old");
  bool untouched = newsExists ? news == input && archive == kArchiveBefore : false;
  if (input.empty()) {
    // The empty-news clean-up erases the news file; the archive stays as it was.
    if ((newsExists && !news.empty()) || archive != kArchiveBefore) fuzz::Violation("the clean-up changed a file");
    return 0;
  }
  fuzz::ExpectedFiles expected = fuzz::Route(fuzz::SplitItems(input), DateTextToKey(fuzz::kToday, false));
  bool complete = newsExists && news == expected.news && archive == kArchiveBefore + expected.archive;
  if (!untouched && !complete && run.status != kRollbackFailedStatus)
    fuzz::Violation("a fault left the news file or the archive half done");
  if (!reached && !(complete && run.status == 0)) fuzz::Violation("a run without a fault did not complete");

  // The next run, without a fault, leaves every item once where it belongs.
  fuzz::WholeRun next = fuzz::RunWholeRun(board);
  if (next.status != 0) fuzz::Violation("the run after a fault failed", next.report);
  if (fuzz::ReadBytes(board + "/news.txt") != expected.news ||
      fuzz::ReadBytes(board + "/news.old") != kArchiveBefore + expected.archive)
    fuzz::Violation("the run after a fault did not leave every item once where it belongs");
  return 0;
}
