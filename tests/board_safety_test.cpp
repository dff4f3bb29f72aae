// The board's safety as a busy machine or a bad moment tests it, on every
// system the program runs on: runs at once on one board, and a crash or a
// Ctrl-C before any file operation. Whatever happens, every item is once in
// the news file or the archive, no bulletin is ever torn, and the board is
// left tidy.
// (What only a POSIX system can plant or do is in board_safety_posix_test.cpp.)
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "os/os_calls.h"
#include "support/board.h"
#include "support/in_process.h"
#include "support/safety_board.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace bulletix {
namespace {

using testing::Board;
using testing::BoardEntries;
using testing::BulletinsOf;
using testing::Item;
using testing::kArchived;
using testing::kBulletins;
using testing::KilledBeforeOperation;
using testing::kOldBulletin;
using testing::MakeNews;
using testing::News;
using testing::PrepareBoard;
using testing::ReadBulletins;
using testing::RunAtOnce;
using testing::RunTestBuild;
using testing::ScratchDir;
using testing::StoppedAt;
using testing::WriteControl;

// --- Runs at once ---------------------------------------------------------

TEST(BoardSafety, RunsAtOnceWithMaintenanceArchiveEveryItemOnce) {
  for (int count : {4, 8}) {
    Board board;
    WriteControl(board, true);
    std::string news;
    std::string archive;
    for (int round = 0; round < 3; ++round) {
      // Each round the sysop adds items, some of them expired already.
      News added = MakeNews(12, round * 12);
      board.write("news.txt", news + added.original);
      news += added.maintained;
      archive += added.expired;
      std::string what = std::to_string(count) + " runs at once, round " + std::to_string(round);
      EXPECT_EQ(RunAtOnce(board, count), "") << what;
      EXPECT_EQ(board.read("news.txt"), news) << what;
      EXPECT_EQ(board.read("news.old"), archive) << what;
      // The last run made them, of the news file the first one maintained.
      EXPECT_EQ(ReadBulletins(board), BulletinsOf(news)) << what;
      testing::ExpectTidy(board, what);
    }
  }
}

// What a caller reads of a bulletin. On Windows the open of a file that is
// being renamed over can fail for that moment (the old file is on its way
// out): the caller tries again, as a BBS does; on Linux every open succeeds.
constexpr const char* kBusy = "(being replaced)";
std::string ReadIfOpens(const Board& board, const std::string& name) {
#if defined(_WIN32)
  std::ifstream in(board.file(name), std::ios::binary);
  if (!in) return kBusy;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
#else
  return board.read(name);
#endif
}

TEST(BoardSafety, RunsAtOnceWithoutMaintenanceLeaveEveryBulletinWhole) {
  Board board;
  WriteControl(board, false);
  News news = MakeNews(600);  // bulletins of several hundred KiB: many writes each
  board.write("news.txt", news.original);
  for (const std::string& bulletin : kBulletins) board.write(bulletin, kOldBulletin);
  const std::vector<std::string> made = BulletinsOf(news.original);

  // A caller reading the bulletins meanwhile finds each old or new, never
  // missing, empty or half written.
  std::atomic<bool> done{false};
  std::vector<std::string> torn;
  std::thread caller([&] {
    while (!done.load()) {
      for (std::size_t i = 0; i < kBulletins.size(); ++i) {
        std::string seen = board.exists(kBulletins[i]) ? ReadIfOpens(board, kBulletins[i]) : "(none)";
        if (seen == kBusy) continue;
        if (seen != kOldBulletin && seen != made[i]) torn.push_back(kBulletins[i]);
      }
    }
  });
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(RunAtOnce(board, 8), "") << "round " << round;
  }
  done = true;
  caller.join();
  EXPECT_TRUE(torn.empty()) << torn.size() << " reads found a bulletin torn, the first " << torn.front();
  EXPECT_EQ(ReadBulletins(board), made);
  EXPECT_EQ(board.read("news.txt"), news.original);
  EXPECT_EQ(BoardEntries(board),
            (std::vector<std::string>{"bulletix.ctl", "news.ans", "news.asc", "news.asl", "news.avt", "news.txt"}));
}

// --- A crash before any file operation -------------------------------------

TEST(BoardSafety, KillBeforeEveryFileOperationOfAMaintenanceRun) {
  struct Case {
    const char* what;
    std::string archiveEnd;
    bool linkedNews;  // the news file a link to a file in another directory
  };
  const Case cases[] = {
    {"", "", false},
    // Its Ctrl-Z is cut off before the archive grows: the kill comes before or after.
    {", the archive ending in a Ctrl-Z", "\x1a", false},
#if !defined(_WIN32)  // no name is a link on Windows
    // The copy is made beside the file the link leads to.
    {", the news file a link", "", true},
#endif
  };
  const News news = MakeNews(9);
  const std::vector<std::string> ofOriginal = BulletinsOf(news.original);
  const std::vector<std::string> ofMaintained = BulletinsOf(news.maintained);
  for (const Case& c : cases) {
    bool completed = false;
    long operation = 1;
    for (; !completed && operation < 5000 && !HasFailure(); ++operation) {
      Board board;
      ScratchDir elsewhere;
      PrepareBoard(board, news.original, kArchived + c.archiveEnd);
#if !defined(_WIN32)
      if (c.linkedNews) {
        ASSERT_EQ(::rename(board.file("news.txt").c_str(), elsewhere.file("news.txt").c_str()), 0);
        ASSERT_EQ(::symlink(elsewhere.file("news.txt").c_str(), board.file("news.txt").c_str()), 0);
      }
#endif
      completed = !KilledBeforeOperation(board, operation);
      std::string what = "killed before operation " + std::to_string(operation) + c.what;

      // At no moment is the news file missing or half maintained, nor a
      // bulletin half written.
      ASSERT_TRUE(board.exists("news.txt")) << what;
      const std::string newsLeft = board.read("news.txt");
      EXPECT_TRUE(newsLeft == news.original || newsLeft == news.maintained) << what;
      std::vector<std::string> bulletinsLeft = ReadBulletins(board);
      for (std::size_t i = 0; i < kBulletins.size(); ++i) {
        EXPECT_TRUE(bulletinsLeft[i] == kOldBulletin || bulletinsLeft[i] == ofOriginal[i]) << what << kBulletins[i];
      }

      // The next run finishes or undoes what the killed one left.
      testing::InProcessResult next = testing::RunBulletixInProcess(board.path());
      EXPECT_EQ(next.status, 0) << what << ": " << next.report << next.console;
      EXPECT_EQ(board.read("news.txt"), news.maintained) << what;
      EXPECT_EQ(board.read("news.old"), kArchived + news.expired) << what;
      EXPECT_EQ(ReadBulletins(board), newsLeft == news.original ? ofOriginal : ofMaintained) << what;
      EXPECT_EQ(BoardEntries(board), (std::vector<std::string>{"bulletix.ctl", "news.ans", "news.asc", "news.asl",
                                                               "news.avt", "news.old", "news.txt"}))
          << what;
#if !defined(_WIN32)
      if (c.linkedNews) {
        EXPECT_EQ(testing::LinkTarget(board.file("news.txt")), elsewhere.file("news.txt")) << what;
        EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{"news.txt"}) << what;
      }
#endif
    }
    EXPECT_TRUE(completed) << "no run got to its end, the last killed before operation " << operation << c.what;
    EXPECT_GT(operation, 20) << "hardly a run was killed: the crash injector of the test build is not armed";
  }
}

// A run killed at any point, and the sysop saves the news file (an editor
// writes a new file under its name, with an item more) before the next run:
// no item the killed run had archived is lost, and where an item may now be
// in both files the next run says so. Killed after the swap, before its
// journal was removed, the board is exactly maintained.
TEST(BoardSafety, KillThenTheSysopsSaveThenTheNextRunLosesNoItem) {
  const News news = MakeNews(9);
  const std::string added = testing::Item(testing::DaysFromToday(5), "Added by the sysop");
  const std::vector<std::string> items = testing::ItemsOf(news.original);
  int afterTheSwap = 0;
  int saidInBoth = 0;
  bool completed = false;
  long operation = 1;
  for (; !completed && operation < 5000 && !HasFailure(); ++operation) {
    Board board;
    PrepareBoard(board, news.original);
    completed = !KilledBeforeOperation(board, operation);
    std::string what = "killed before operation " + std::to_string(operation);
    const std::string left = board.read("news.txt");
    const bool journalLeft = board.exists("news.jnl");
    board.write("news.new", left + added);
    std::filesystem::rename(board.file("news.new"), board.file("news.txt"));

    testing::InProcessResult next = testing::RunBulletixInProcess(board.path());
    EXPECT_EQ(next.status, 0) << what << ": " << next.report << next.console;
    const std::string newsNow = board.read("news.txt");
    const std::string archive = board.read("news.old");
    EXPECT_EQ(archive.substr(0, kArchived.size()), kArchived) << what;
    EXPECT_EQ(testing::CountOf(newsNow, added), 1) << what;
    const bool inBoth = next.console.find("some of them may be in both files") != std::string::npos;
    saidInBoth += inBoth ? 1 : 0;
    for (const std::string& item : items) {
      int count = testing::CountOf(newsNow, item) + testing::CountOf(archive, item);
      EXPECT_GE(count, 1) << what << ": lost " << item;
      if (!inBoth) {
        EXPECT_EQ(count, 1) << what << ": " << item << next.console;
      }
    }
    if (left == news.maintained && journalLeft) {
      // The window of the issue: the copy in place, the journal not yet gone.
      ++afterTheSwap;
      EXPECT_EQ(newsNow, news.maintained + added) << what;
      EXPECT_EQ(archive, kArchived + news.expired) << what;
    }
    testing::ExpectTidy(board, what, "news.jnl.set-aside");
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(afterTheSwap, 0) << "no run was killed between the swap and the journal's removal";
  EXPECT_GT(saidInBoth, 0) << "no run was killed while its archive had grown and its news file was not replaced";
}

TEST(BoardSafety, KillBeforeEveryFileOperationOfTheEmptyNewsCleanUp) {
  // With an archive the clean-up runs under the maintenance lock, without one
  // it does not.
  for (bool withArchive : {true, false}) {
    bool completed = false;
    long operation = 1;
    for (; !completed && operation < 5000 && !HasFailure(); ++operation) {
      Board board;
      PrepareBoard(board, "");
      if (!withArchive) std::remove(board.file("news.old").c_str());
      completed = !KilledBeforeOperation(board, operation);
      std::string what = std::string(withArchive ? "with" : "without") + " an archive, killed before operation " +
                         std::to_string(operation);
      testing::InProcessResult next = testing::RunBulletixInProcess(board.path());
      EXPECT_EQ(next.status, 0) << what << ": " << next.report << next.console;
      std::vector<std::string> expected = {"bulletix.ctl"};
      if (withArchive) expected.emplace_back("news.old");
      EXPECT_EQ(BoardEntries(board), expected) << what;
      if (withArchive) {
        EXPECT_EQ(board.read("news.old"), kArchived) << what;
      }
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(operation, 5) << "hardly a run was killed: the crash injector of the test build is not armed";
  }
}

// --- A stop at any moment ------------------------------------------------

// A stop in the moment before each file operation of a maintenance run in
// turn, each stop signal in turn (Ctrl-C alone on Windows): the run ends with
// 255 and leaves the board as it was, its additions to the archive undone, or
// maintained once the news file is replaced; and never a maintained copy, a
// bulletin's temporary or a journal, not even in the moment after a
// temporary is made.
TEST(BoardSafety, StopBeforeEveryFileOperationLeavesNoTemporary) {
  const News news = MakeNews(9);
  const std::vector<std::string> ofOriginal = BulletinsOf(news.original);
  const std::vector<int> signals = testing::StopSignals();
  bool completed = false;
  long operation = 1;
  for (; !completed && operation < 5000 && !HasFailure(); ++operation) {
    Board board;
    PrepareBoard(board, news.original);
    int signal = signals[static_cast<std::size_t>(operation) % signals.size()];
    int status = StoppedAt(board, std::to_string(operation), signal).status;
    completed = status == 0;
    std::string what = "stopped by signal " + std::to_string(signal) + " before operation " + std::to_string(operation);
    EXPECT_TRUE(completed || status == 255) << what << ": status " << status;
    testing::ExpectTidy(board, what);
    const std::string newsLeft = board.read("news.txt");
    if (newsLeft == news.original && !completed) {
      EXPECT_EQ(board.read("news.old"), kArchived) << what;
    } else {
      EXPECT_EQ(newsLeft, news.maintained) << what;
      EXPECT_EQ(board.read("news.old"), kArchived + news.expired) << what;
    }
    std::vector<std::string> bulletinsLeft = ReadBulletins(board);
    for (std::size_t i = 0; i < kBulletins.size(); ++i) {
      if (completed) {
        EXPECT_EQ(bulletinsLeft[i], ofOriginal[i]) << what << kBulletins[i];
      } else {
        EXPECT_TRUE(bulletinsLeft[i] == kOldBulletin || bulletinsLeft[i] == ofOriginal[i]) << what << kBulletins[i];
      }
    }
  }
  EXPECT_TRUE(completed) << "no run got to its end, the last stopped before operation " << operation;
  EXPECT_GT(operation, 20) << "hardly a run was stopped: the stop injector of the test build is not armed";
}

// A stop before each file operation of the empty-news clean-up, each stop
// signal in turn: the news file is never left set aside; it stays under its
// name, empty, until the operation that erases it, and the archive is as it
// was.
TEST(BoardSafety, StopBeforeEveryFileOperationOfTheEmptyNewsCleanUpLeavesTheNewsFile) {
  const std::vector<int> signals = testing::StopSignals();
  for (bool withArchive : {true, false}) {
    bool completed = false;
    bool erased = false;
    long operation = 1;
    for (; !completed && operation < 5000 && !HasFailure(); ++operation) {
      Board board;
      PrepareBoard(board, "");
      if (!withArchive) std::remove(board.file("news.old").c_str());
      int signal = signals[static_cast<std::size_t>(operation) % signals.size()];
      int status = StoppedAt(board, std::to_string(operation), signal).status;
      completed = status == 0;
      std::string what = std::string(withArchive ? "with" : "without") + " an archive, stopped by signal " +
                         std::to_string(signal) + " before operation " + std::to_string(operation);
      EXPECT_TRUE(completed || status == 255) << what << ": status " << status;
      testing::ExpectTidy(board, what);
      // Once a stop has come too late to keep the news file, every later one does.
      bool kept = board.exists("news.txt");
      EXPECT_FALSE(kept && erased) << what << ": the news file is back after an earlier stop found it erased";
      erased = erased || !kept;
      if (kept) {
        EXPECT_EQ(board.read("news.txt"), "") << what;
      }
      if (withArchive) {
        EXPECT_EQ(board.read("news.old"), kArchived) << what;
      }
    }
    EXPECT_TRUE(completed && erased);
    EXPECT_GT(operation, 5) << "hardly a run was stopped: the stop injector of the test build is not armed";
  }
}

// A stop while the run waits for the temporary of another run that writes the
// same file (it holds it locked), by each stop signal: the run ends with 255,
// its own temporaries and journal go, the archive and the news file are as
// they were, and the other run's temporary stays as it is. A bulletin's
// temporary is made when the bulletin is put in place, so the bulletins
// before it are new, and the rest old.
TEST(BoardSafety, AStopLeavesAnotherRunsTemporaryAlone) {
  struct Case {
    std::string held;
    const char* reached;  // what the report shows of the run up to the stop
    std::size_t placed;   // the bulletins put in place before the stop
  };
  const Case cases[] = {
      {"news.tmp", "Activated by", 0},  // the heading: past the host start-up and its waits
      {".news.asc.tmp", "Creating NEWS.ASC DONE!", 1},
  };
  const News news = MakeNews(6);
  for (const auto& [held, reached, placed] : cases) {
    for (int signal : testing::StopSignals()) {
      const std::string what = held + ", signal " + std::to_string(signal);
      Board board;
      PrepareBoard(board, news.original);
      const std::string writing = "being written by another run\r\n";
      board.write(held, writing);
      int fd = os::Open(board.file(held), O_RDWR);
      ASSERT_GE(fd, 0) << what;
      ASSERT_EQ(os::TryLockOpenFile(fd), 0) << what;
      testing::ProgramResult run = StoppedAt(board, "wait", signal);
      os::Close(fd);
      EXPECT_EQ(run.status, 255) << what;
      EXPECT_NE(run.err.find(reached), std::string::npos) << what << ": the stop came too early\n" << run.err;
      EXPECT_EQ(board.read(held), writing) << what;
      testing::ExpectTidy(board, what, held);
      EXPECT_EQ(board.read("news.txt"), news.original) << what;
      EXPECT_EQ(board.read("news.old"), kArchived) << what;
      std::vector<std::string> bulletins = ReadBulletins(board);
      for (std::size_t i = 0; i < bulletins.size(); ++i)
        EXPECT_EQ(bulletins[i] == kOldBulletin, i >= placed) << what << ", " << kBulletins[i];
    }
  }
}

#if !defined(_WIN32)
// The bulletins are drawn together, and each makes its temporary when it
// outgrows its buffer; yet the temporaries are made in the order of the
// formats, so that two runs writing the same bulletins never hold one each of
// what the other waits for. Here the .AVT bulletin, whose rows are longer,
// outgrows its buffer first, while another run writes the .ASC one: the run
// waits for that before it makes the .AVT temporary.
TEST(BoardSafety, TemporariesAreMadeInTheOrderOfTheFormats) {
  Board board;
  board.control({"ASCPATH news", "AVTPATH news", "ASCEXT", "AVTEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****",
                 "RUNMAINT NO"});
  std::string news = testing::DosLines({"01-12-2026", "31-12-2099", "Many short lines"});
  for (int line = 0; line < 3000; ++line) news += testing::DosLines({"x"});
  board.write("news.txt", news + testing::DosLines({"*****"}));
  const std::string writing = "being written by another run\r\n";
  board.write(".news.asc.tmp", writing);
  int fd = os::Open(board.file(".news.asc.tmp"), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(os::TryLockOpenFile(fd), 0);
  // Killed as it starts to wait: what it had made by then stays.
  testing::ProgramResult run = StoppedAt(board, "wait", SIGKILL);
  os::Close(fd);
  EXPECT_EQ(run.status, 128 + SIGKILL) << run.err;
  EXPECT_EQ(board.read(".news.asc.tmp"), writing);
  EXPECT_FALSE(board.exists(".news.avt.tmp"));
}
#endif

// --- A clock outside the news file's years ----------------------------------

// A machine without a clock boots in 1970 until the network sets the time.
// Outside 1980 to 2107, the years a news date can hold, maintenance moves
// nothing and the run ends before it touches the board; inside them, an item
// whose expiry date is no date stays, even on the last day there is.
TEST(BoardSafety, ClockOutsideTheNewsFilesYearsMovesNothing) {
  const std::string expired = Item("01-01-2000", "Expired in 2000");
  const std::string until2050 = Item("31-12-2050", "Current until 2050");
  const std::string never = Item("31-02-1997", "No such day: never expires") + Item("", "No expiry date at all");
  const std::string news = expired + until2050 + never;
  struct Case {
    const char* today;  // as the test clock takes it
    const char* shown;  // as the run names it
    std::string kept;   // what the news file holds after the run ("" for untouched)
    std::string archived;
  };
  const Case cases[] = {
      {"1970-01-01", "01-01-1970", "", ""},           {"1979-12-31", "31-12-1979", "", ""},
      {"2108-01-01", "01-01-2108", "", ""},           {"2026-06-15", "", until2050 + never, expired},
      {"2107-12-31", "", never, expired + until2050},
  };
  for (const Case& c : cases) {
    Board board;
    PrepareBoard(board, news);
    testing::ProgramResult run = RunTestBuild(board, "BULLETIX_TEST_TODAY", c.today);
    if (c.kept.empty()) {
      EXPECT_EQ(run.status, 7) << c.today << ": " << run.out << run.err;
      EXPECT_EQ(run.out, "") << c.today;
      EXPECT_NE(run.err.find(std::string("bulletix: today's date ") + c.shown +
                             " is outside the years 1980 to 2107 that the news file's dates can express: the clock "
                             "is wrong, so news maintenance moved no item and the bulletins are as they were\n"),
                std::string::npos)
          << c.today << ": " << run.err;
      EXPECT_EQ(run.err.find("News Maintenance is ON"), std::string::npos) << c.today;
      EXPECT_EQ(board.read("news.txt"), news) << c.today;
      EXPECT_EQ(board.read("news.old"), kArchived) << c.today;
      EXPECT_EQ(ReadBulletins(board), std::vector<std::string>(kBulletins.size(), kOldBulletin)) << c.today;
    } else {
      EXPECT_EQ(run.status, 0) << c.today << ": " << run.out << run.err;
      EXPECT_EQ(board.read("news.txt"), c.kept) << c.today;
      EXPECT_EQ(board.read("news.old"), kArchived + c.archived) << c.today;
      EXPECT_EQ(ReadBulletins(board), BulletinsOf(news)) << c.today;
    }
    testing::ExpectTidy(board, c.today);
  }
  // Nor does the empty-news clean-up erase the bulletins on such a clock: the
  // run ends before maintenance looks at the news file.
  Board board;
  PrepareBoard(board, "");
  EXPECT_EQ(RunTestBuild(board, "BULLETIX_TEST_TODAY", "1970-01-01").status, 7);
  EXPECT_EQ(ReadBulletins(board), std::vector<std::string>(kBulletins.size(), kOldBulletin));
  EXPECT_EQ(board.read("news.txt"), "");
}

}  // namespace
}  // namespace bulletix
