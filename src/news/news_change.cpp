#include "news/news_change.h"

#include "dos/host_path.h"
#include "dos/io_sites.h"
#include "dos/machine.h"
#include "files/io_failure.h"
#include "files/text_file.h"
#include "files/whole_file.h"
#include "news/news_maintenance.h"
#include "runtime/run_end.h"

namespace bulletix {

namespace {

// How long a round waits for an editor that has the news file open to write
// into it.
constexpr int kEditorWaitMilliseconds = 100;

// The news file's bytes as the plan found it; false when it was saved anew
// while it was read, or is being saved in place: an editor that has cut it
// and not yet written it again would write into the file the change
// replaces, and its text would be lost.
bool ReadPlannedFile(const BoundedText& newsPath, const ReplacementPlan& plan, std::string& bytes) {
  bytes.clear();
  if (!plan.old.exists) return true;
  if (Failure error = ReadHostFile(plan.target, bytes)) FailIo(error, io_site::kNewsChangeRead, newsPath);
  if (VersionAt(plan.target) != plan.old) return false;
  if (!OpenForWritingElsewhere(plan.target)) return true;
  WaitMilliseconds(kEditorWaitMilliseconds);
  return false;
}

}  // namespace

ChangeOutcome ChangeNewsFile(Console& console, const BoundedText& newsPath, const NewsFileChange& change) {
  MaintenanceNames names = MaintainableNames(newsPath);
  ReplacementPlan plan = LockForNewsChange(console, newsPath, names);
  for (int round = 0; round < kChangeRounds; ++round) {
    if (round > 0) plan = PlanCopyPlace(newsPath, names);
    std::string bytes;
    if (!ReadPlannedFile(newsPath, plan, bytes)) continue;
    std::string changed;
    if (!change(bytes, plan.old.exists, changed)) return ChangeOutcome::kRefused;
    TextFile copy;
    if (Failure error = TryCreateReplacement(copy, names.copy, plan))
      FailIo(error, io_site::kNewsChangeCreate, names.copy);
    WriteText(copy, changed, io_site::kNewsChangeWrite);
    std::string target = copy.replaces;
    Placed placed = Placed::kChanged;
    Failure error = TryPutInPlace(copy, Placing::kCommits, placed);
    if (placed == Placed::kReplaced) {
      // The change is made: a close or a sync of the directory that fails
      // now ends no run as failed, or a script would make it again.
      const IoSite* site = &io_site::kNewsChangeSync;
      if (!error) {
        error = SyncDirectoryOf(target);
        site = &io_site::kNewsChangeDirectorySync;
      }
      if (error) {
        ConsoleWriteDiagnostic(console, FailureDescription(error, site->what, newsPath) +
                                            "; the change is made, but should the system lose its power now, it "
                                            "may be lost");
      }
      return ChangeOutcome::kWritten;
    }
    if (error) FailIo(error, io_site::kNewsChangeRename, names.copy);
    if (placed == Placed::kKept) return ChangeOutcome::kWritten;
  }
  return ChangeOutcome::kKeptChanging;
}

}  // namespace bulletix
