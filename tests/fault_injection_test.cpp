// Every file operation of a whole run made to fail in turn, once and for
// good: the run ends with a status and report that say so, and no file is
// left corrupted — the news file is untouched or completely maintained, the
// archive holds what it held or that and the expired items, and every item is
// in one of the two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dos/io_sites.h"
#include "os/fault_injector.h"
#include "runtime/run_end.h"
#include "runtime/run_end_for_tests.h"
#include "support/board.h"
#include "support/in_process.h"

namespace bulletix {
namespace {

using testing::DosLines;

const std::string kArchiveBefore = DosLines({"01-01-2000", "02-01-2000", "Archived long ago", "*****"});
const std::string kExpired = DosLines({"01-01-2001", "01-01-2001", "Expired", "gone", "*****"});
const std::string kCurrent = DosLines({"01-12-2026", "31-12-2099", "Current", "kept", "*****"});
const std::string kNever = DosLines({"01-12-2026", "5-7-1996", "Never expires", "*****"});
const std::string kOriginal = kCurrent + kExpired + kNever;
const std::string kMaintained = kCurrent + kNever;

void PrepareBoard(const testing::Board& board) {
  board.control({"ANSPATH news", "ASCPATH news", "ASLPATH news", "AVTPATH news", "ANSEXT", "ASCEXT", "ASLEXT", "AVTEXT",
                 "NEWSPATH news.txt", "STYLE 1", "SEPARATOR *****", "RUNMAINT YES"});
  board.write("news.txt", kOriginal);
  board.write("news.old", kArchiveBefore);
  board.write("news.asc", "yesterday's bulletin");
}

bool IsReportFor(const std::string& report, int status) {
  char code[4];
  unsigned area = 0;
  unsigned operation = 0;
  char end[4] = {};
  if (std::sscanf(report.c_str(), "Runtime error %3s at %4X:%4X%3c", code, &area, &operation, end) != 4) return false;
  return std::stoi(code) == status && std::string(end, 3) == ".\r\n" && report.size() == 33;
}

const char* const kBulletins[] = {"news.ans", "news.asc", "news.asl", "news.avt"};
// The journal's name as a new file gets it (as the control file spells it on Windows).
#if defined(_WIN32)
constexpr const char* kJournal = "NEWS.JNL";
#else
constexpr const char* kJournal = "news.jnl";
#endif
constexpr const char* kJournalLeft = "bulletix: cannot remove the maintenance journal NEWS.JNL: ";
constexpr const char* kJournalNotSynced =
    "bulletix: cannot write to disk the removal of the maintenance journal NEWS.JNL: ";

// What a board holds after a run, whatever happened to it, and after the next
// run without a fault. The bulletins the board lacked are made with the name
// in lower case on Linux; on Windows as the control file spells them.
#if defined(_WIN32)
const std::vector<std::string> kTidyBoard = {"NEWS.ANS", "NEWS.ASL", "NEWS.AVT", "bulletix.ctl",
                                             "news.asc", "news.old", "news.txt"};
#else
const std::vector<std::string> kTidyBoard = {"bulletix.ctl", "news.ans", "news.asc", "news.asl",
                                             "news.avt",     "news.old", "news.txt"};
#endif

void CheckEveryFailure(int err, bool persistent) {
  // What a run without a fault makes: a run that ends with status 0 and no
  // orderly stop has made every bulletin just so, whatever failed on the way.
  std::vector<std::string> reference;
  {
    testing::Board board;
    PrepareBoard(board);
    ASSERT_EQ(testing::RunBulletixInProcess(board.path()).status, 0);
    for (const char* bulletin : kBulletins) reference.push_back(board.read(bulletin));
  }
  int completed = 0;
  for (long failAt = 1; failAt < 10000 && completed == 0; ++failAt) {
    testing::Board board;
    PrepareBoard(board);
    ArmFaultInjector(failAt, err, persistent);
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
    bool reached = CountedFileOperations() >= failAt;
    DisarmFaultInjector();
    std::string what = "operation " + std::to_string(failAt) + (persistent ? " and after" : " alone");
    if (!reached) ++completed;

    if (run.status == 1) {  // the host start-up could not find its records: it says so
      EXPECT_EQ(run.report, "") << what;
      EXPECT_EQ(run.console.substr(0, 2), "\xFE ") << what;
    } else if (run.status == kRollbackFailedStatus) {
      // The archive could not be cut back either: the journal says what to
      // undo, and the console why.
      EXPECT_NE(run.console.find("cannot undo this run's additions to the .OLD archive"), std::string::npos) << what;
      EXPECT_TRUE(board.exists("news.jnl")) << what;
    } else if (run.status == kJournalLeftStatus) {
      // The work was done, or undone, but the journal's removal failed: the
      // console says so, and the next run finishes with it.
      EXPECT_EQ(run.report, "") << what;
      EXPECT_TRUE(run.console.find(kJournalLeft) != std::string::npos ||
                  run.console.find(kJournalNotSynced) != std::string::npos)
          << what << ": " << run.console;
    } else if (run.status != 0) {
      EXPECT_TRUE(IsReportFor(run.report, run.status)) << what << ": " << run.report;
    } else {
      EXPECT_EQ(run.report, "") << what;
      if (run.console.find("Error, file ") == std::string::npos) {
        for (std::size_t i = 0; i < reference.size(); ++i) {
          EXPECT_EQ(board.read(kBulletins[i]), reference[i]) << what << ": " << kBulletins[i];
        }
      }
    }
    std::string news = board.read("news.txt");
    std::string archive = board.read("news.old");
    // Every ending that undid a finished maintenance says so, and only one
    // that did: not one that committed it, nor one that could not undo it. A
    // run that found the news file changed has said why itself.
    bool saidChanged = run.console.find("changed while it was maintained") != std::string::npos;
    bool saysUndone = run.console.find(
                          "bulletix: news maintenance was undone: the news file NEWS.TXT and the "
                          "archive NEWS.OLD are left as they were") != std::string::npos;
    bool finished = run.console.find("File Maintenance Finished, 1 News Item Deleted") != std::string::npos;
    if (saysUndone) {
      EXPECT_FALSE(saidChanged) << what;
      EXPECT_EQ(news, kOriginal) << what;
      EXPECT_EQ(archive, kArchiveBefore) << what;
      EXPECT_NE(run.status, kRollbackFailedStatus) << what;
    }
    if (finished && news == kOriginal && run.status != kRollbackFailedStatus && !saidChanged) {
      EXPECT_TRUE(saysUndone) << what << ": " << run.console;
    }
    if (news == kMaintained) {
      EXPECT_EQ(archive, kArchiveBefore + kExpired) << what;
    } else {
      EXPECT_EQ(news, kOriginal) << what;
      if (run.status != kRollbackFailedStatus) {
        EXPECT_EQ(archive, kArchiveBefore) << what;
      }
    }
    // No journal, copy or temporary bulletin is left: only what the board
    // held before, the archive and the bulletins; a journal that could not
    // be removed is named on the console.
    bool journalLeft = run.console.find(kJournalLeft) != std::string::npos;
    if (journalLeft) {
      EXPECT_TRUE(board.exists("news.jnl")) << what;
    }
    for (const std::string& entry : board.entries()) {
      if (run.status == kRollbackFailedStatus || (journalLeft && entry == kJournal)) continue;
      EXPECT_NE(std::find(kTidyBoard.begin(), kTidyBoard.end(), entry), kTidyBoard.end()) << what << ": " << entry;
    }
    if (!reached) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(news, kMaintained);
    }

    // The next run, without a fault, leaves every item once in the two files.
    testing::InProcessResult next = testing::RunBulletixInProcess(board.path());
    EXPECT_EQ(next.status, 0) << what << ", the next run: " << next.report;
    EXPECT_EQ(board.read("news.txt"), kMaintained) << what << ", the next run";
    EXPECT_EQ(board.read("news.old"), kArchiveBefore + kExpired) << what << ", the next run";
    EXPECT_EQ(board.entries(), kTidyBoard) << what << ", the next run";
  }
  EXPECT_EQ(completed, 1) << "no run got past every fault";
}

TEST(FaultInjection, EveryOperationFailingOnce) { CheckEveryFailure(EIO, false); }

// The journal's removal is the run's last word on the disk: when it fails,
// the run says so and ends with its own status, and the next run, finding
// the work done, removes it without a word.
TEST(FaultInjection, AJournalThatCannotBeRemovedIsReported) {
  int reported = 0;
  for (long failAt = 1; failAt < 10000; ++failAt) {
    testing::Board board;
    PrepareBoard(board);
    ArmFaultInjector(failAt, EACCES, false);
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
    bool reached = CountedFileOperations() >= failAt;
    DisarmFaultInjector();
    if (!reached) break;
    bool left = run.console.find(kJournalLeft) != std::string::npos;
    bool notSynced = run.console.find(kJournalNotSynced) != std::string::npos;
    if (!left && !notSynced) continue;
    ++reported;
    std::string what = "operation " + std::to_string(failAt);
    EXPECT_EQ(run.status, kJournalLeftStatus) << what;
    EXPECT_EQ(run.report, "") << what;
    const std::string line = left ? std::string(kJournalLeft) +
                                        "permission denied (error 5); the next run with maintenance finishes with it\n"
                                  : std::string(kJournalNotSynced) +
                                        "permission denied (error 5); should the system lose its power now, the next "
                                        "run with maintenance finishes with it\n";
    EXPECT_NE(run.console.find(line), std::string::npos) << what << ": " << run.console;
    EXPECT_EQ(board.exists("news.jnl"), left) << what;
    EXPECT_EQ(board.read("news.txt"), kMaintained) << what;
    EXPECT_EQ(board.read("news.old"), kArchiveBefore + kExpired) << what;

    testing::InProcessResult next = testing::RunBulletixInProcess(board.path());
    EXPECT_EQ(next.status, 0) << what << ": " << next.console;
    EXPECT_EQ(next.console.find("bulletix: "), std::string::npos) << what << ": " << next.console;
    EXPECT_EQ(board.read("news.txt"), kMaintained) << what;
    EXPECT_EQ(board.read("news.old"), kArchiveBefore + kExpired) << what;
    EXPECT_EQ(board.entries(), kTidyBoard) << what;
  }
  // The removal, and the opening and sync of its directory after it.
  EXPECT_EQ(reported, 3);
}

TEST(FaultInjection, EveryOperationFailingForGood) { CheckEveryFailure(ENOSPC, true); }

// The bulletins are drawn together in one pass and put in place only when all
// of them are complete: a failure while any of them is drawn, or while the
// news file is read, leaves every bulletin as it was before the run.
TEST(FaultInjection, AFailureWhileTheBulletinsAreDrawnLeavesEveryOldOne) {
  // Enough rows that every bulletin outgrows its write buffer during the pass.
  std::string news;
  for (int item = 0; item < 40; ++item) {
    news += DosLines({"01-12-2026", "31-12-2099", "Item " + std::to_string(item)});
    for (int row = 0; row < 30; ++row) news += DosLines({"body line " + std::to_string(row) + " of the item"});
    news += DosLines({"*****"});
  }
  const std::vector<std::pair<std::string, IoSite>> drawn = {{"news.ans", io_site::kAnsRowWrite},
                                                             {"news.asc", io_site::kAscRowWrite},
                                                             {"news.asl", io_site::kAslRowWrite},
                                                             {"news.avt", io_site::kAvtRowWrite}};
  std::vector<bool> failedWhileDrawn(drawn.size(), false);
  bool completed = false;
  for (long failAt = 1; failAt < 10000 && !completed; ++failAt) {
    testing::Board board;
    board.control({"ANSPATH news", "ASCPATH news", "ASLPATH news", "AVTPATH news", "ANSEXT", "ASCEXT", "ASLEXT",
                   "AVTEXT", "NEWSPATH news.txt", "STYLE 1", "SEPARATOR *****", "RUNMAINT NO"});
    board.write("news.txt", news);
    for (const auto& [name, site] : drawn) board.write(name, "yesterday's " + name);
    ArmFaultInjector(failAt, EIO, false);
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
    completed = CountedFileOperations() < failAt;
    DisarmFaultInjector();
    std::string what = "operation " + std::to_string(failAt);
    bool whileDrawn = run.report == IoFailureReport(100, io_site::kPassRead);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      if (run.report != IoFailureReport(101, drawn[i].second)) continue;
      failedWhileDrawn[i] = true;
      whileDrawn = true;
    }
    if (!whileDrawn) continue;
    EXPECT_EQ(run.console.find(" DONE!"), std::string::npos) << what << ": " << run.console;
    for (const auto& [name, site] : drawn) EXPECT_EQ(board.read(name), "yesterday's " + name) << what;
  }
  EXPECT_TRUE(completed);
  for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(failedWhileDrawn[i]) << drawn[i].first;
}

// The archive is written to the disk only when the run appended to it or cut
// a final Ctrl-Z off it: every operation of each run fails in turn, and the
// reports count the operations of 0002:0028 (the write of what was appended,
// the sync, the close).
TEST(FaultInjection, OnlyAnArchiveThatChangedIsSynced) {
  struct Case {
    const char* what;
    int runsBefore;  // runs without a fault first: the second has nothing to archive
    const char* archiveEnd;
    int operations;  // of 0002:0028
  };
  const Case cases[] = {
      {"an item archived", 0, "", 3},
      {"nothing archived: only the close", 1, "", 1},
      {"nothing archived, a final Ctrl-Z cut: the sync and the close", 1, "\x1a", 2},
  };
  for (const Case& c : cases) {
    int operations = 0;
    bool completed = false;
    for (long failAt = 1; failAt < 10000 && !completed; ++failAt) {
      testing::Board board;
      PrepareBoard(board);
      for (int i = 0; i < c.runsBefore; ++i) ASSERT_EQ(testing::RunBulletixInProcess(board.path()).status, 0);
      board.write("news.old", board.read("news.old") + c.archiveEnd);
      ArmFaultInjector(failAt, EIO, false);
      testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
      completed = CountedFileOperations() < failAt;
      DisarmFaultInjector();
      if (run.report.find(" at 0002:0028.") != std::string::npos) ++operations;
    }
    EXPECT_TRUE(completed) << c.what;
    EXPECT_EQ(operations, c.operations) << c.what;
  }
}

}  // namespace
}  // namespace bulletix
