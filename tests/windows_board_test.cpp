// What the Windows backend does of its own, end to end on scratch boards: a
// bulletin and the news file replaced (MoveFileExW) once a BBS that holds
// them open for reading lets them go, the maintenance lock refusing a second
// run, names found in whatever case the board's files have, and a read-only
// file, which Windows does not erase, in the empty-news clean-up.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "files/file_ops.h"
#include "files/text_file.h"
#include "news/news_maintenance.h"
#include "support/board.h"
#include "support/held_open_windows.h"
#include "support/in_process.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::DaysFromToday;
using testing::DosLines;

std::string Item(const std::string& expiry, const std::string& heading) {
  return DosLines({"01-12-2026", expiry, heading, "*****"});
}

void MaintainedBoard(const Board& board) {
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****", "RUNMAINT YES"});
}

// A BBS showing a bulletin reads it: GENERIC_READ, shared as fopen shares
// it or, written for Windows, for deleting too.
class Reader : public testing::HeldOpen {
 public:
  Reader(const std::string& path, DWORD share, int holdMilliseconds = -1)
      : HeldOpen(path, GENERIC_READ, share, holdMilliseconds) {}
};
using testing::kShareAll;
using testing::kShareAsFopen;

// Windows renames nothing over a file that is open, whatever it shares: the
// run waits for the reader (kReplaceWait of the backend, ten seconds), and a
// reader that never lets go ends the run with 5, the old file left whole.
TEST(WindowsBoard, BulletinAndNewsFileAreReplacedOnceABbsLetsThemGo) {
  Board board;
  MaintainedBoard(board);
  board.write("news.txt", Item(DaysFromToday(-1), "Old") + Item(DaysFromToday(1), "New"));
  ASSERT_EQ(board.run().status, 0);
  const std::string first = board.read("NEWS.ASC");
  board.write("news.txt", board.read("news.txt") + Item(DaysFromToday(-1), "Gone") + Item(DaysFromToday(2), "Next"));

  auto start = std::chrono::steady_clock::now();
  testing::ProgramResult run;
  {
    Reader bulletin(board.file("NEWS.ASC"), kShareAsFopen, 1000);
    Reader news(board.file("news.txt"), kShareAll, 1500);
    run = board.run();
  }
  auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_GE(waited, std::chrono::milliseconds(1400));
  EXPECT_NE(board.read("NEWS.ASC"), first);
  EXPECT_EQ(board.read("news.txt"), Item(DaysFromToday(1), "New") + Item(DaysFromToday(2), "Next"));
  EXPECT_EQ(board.read("NEWS.OLD"), Item(DaysFromToday(-1), "Old") + Item(DaysFromToday(-1), "Gone"));
  EXPECT_EQ(board.entries(), (std::vector<std::string>{"NEWS.ASC", "NEWS.OLD", "bulletix.ctl", "news.txt"}));

  // A caller who never hangs up.
  const std::string second = board.read("NEWS.ASC");
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 5", "SEPARATOR *****"});
  {
    Reader bulletin(board.file("NEWS.ASC"), kShareAll);
    run = board.run();
    EXPECT_EQ(bulletin.ReadAll(), second);
  }
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.out, "Runtime error 005 at 0001:0027.\r\n");
  EXPECT_EQ(board.read("NEWS.ASC"), second);
  EXPECT_EQ(board.entries(), (std::vector<std::string>{"NEWS.ASC", "NEWS.OLD", "bulletix.ctl", "news.txt"}));
}

TEST(WindowsBoard, TheMaintenanceLockRefusesASecondRun) {
  Board board;
  MaintainedBoard(board);
  const std::string news = Item(DaysFromToday(-1), "Old") + Item(DaysFromToday(1), "New");
  board.write("news.txt", news);
  board.write("news.old", "");
  // The lock another run takes on the archive, held here on a handle of its
  // own. The run's waits are counted instead of slept.
  TextFile archive;
  {
    testing::ScopedCurrentDirectory inBoard(board.path());
    ASSERT_EQ(TryOpenForAppending(archive, "NEWS.OLD", false).code, kDosOk);
  }
  ASSERT_EQ(LockForMaintenance(archive, 0).code, kDosOk);
  long waited = 0;
  ReplaceWaitsForTesting([&waited](int milliseconds) { waited += milliseconds; });
  testing::InProcessResult refused = testing::RunBulletixInProcess(board.path());
  ReplaceWaitsForTesting({});
  EXPECT_EQ(refused.status, 5);
  EXPECT_EQ(refused.report, "Runtime error 005 at 0002:002B.\r\n");
  EXPECT_GE(waited, kMaintenanceLockWaitMilliseconds);
  EXPECT_EQ(board.read("news.txt"), news);
  EXPECT_EQ(board.read("news.old"), "");

  ASSERT_EQ(TryClose(archive).code, kDosOk);  // the other run ends: the next one maintains
  testing::InProcessResult next = testing::RunBulletixInProcess(board.path());
  EXPECT_EQ(next.status, 0) << next.report << next.console;
  EXPECT_EQ(board.read("news.txt"), Item(DaysFromToday(1), "New"));
  EXPECT_EQ(board.read("news.old"), Item(DaysFromToday(-1), "Old"));
}

TEST(WindowsBoard, NamesAreFoundInAnyCaseAndKeepTheirs) {
  Board board;
  board.write("Bulletix.Ctl", DosLines({"ANSPATH news", "ANSEXT", "ASCPATH news", "ASCEXT", "NEWSPATH NEWS.TXT",
                                        "SEPARATOR *****", "RUNMAINT YES"}));
  board.write("News.Txt", Item(DaysFromToday(-1), "Old") + Item(DaysFromToday(1), "New"));
  board.write("news.ans", "yesterday's bulletin");
  board.write("news.old", "");
  testing::ProgramResult run = board.run();
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // The files that were there are written under their own names; the one that
  // was missing is made as the control file spells it.
  EXPECT_EQ(board.entries(),
            (std::vector<std::string>{"Bulletix.Ctl", "NEWS.ASC", "News.Txt", "news.ans", "news.old"}));
  EXPECT_NE(board.read("news.ans"), "yesterday's bulletin");
  EXPECT_EQ(board.read("News.Txt"), Item(DaysFromToday(1), "New"));
  EXPECT_EQ(board.read("news.old"), Item(DaysFromToday(-1), "Old"));
}

void SetReadOnly(const std::string& path, bool readOnly) {
  std::wstring wide(path.begin(), path.end());  // the scratch paths are ASCII
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

// The board's entries in lower case: a file put back under its name takes
// the spelling of the settings.
std::vector<std::string> EntriesInLowerCase(const Board& board) {
  std::vector<std::string> entries = board.entries();
  for (std::string& entry : entries) {
    for (char& c : entry) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Windows erases no read-only file. The empty-news clean-up stops at a
// read-only bulletin with runtime error 5: the bulletins erased before it
// stay erased, it and the ones after it stay, and so does the news file. A
// read-only news file stays where it is, empty, and so does one that an
// earlier run left set aside. Once the file is writable again the next run
// finishes the clean-up.
TEST(WindowsBoard, AReadOnlyFileStopsTheEmptyNewsCleanUp) {
  struct Case {
    const char* readOnly;
    const char* planted;  // the name it has before the run
    const char* report;
    const char* words;
    std::vector<std::string> left;
  };
  const char* const kNewsFileStays = "bulletix: cannot erase the empty news file NEWS.TXT: permission denied (error 5)";
  const Case cases[] = {
      {"news.asc",
       "news.asc",
       "Runtime error 005 at 0002:0030.\r\n",
       "bulletix: cannot erase, as there is no news, an old bulletin NEWS.asc: permission denied (error 5)",
       {"bulletix.ctl", "news.asc", "news.avt", "news.txt"}},
      {"news.txt", "news.txt", "Runtime error 005 at 0002:0031.\r\n", kNewsFileStays, {"bulletix.ctl", "news.txt"}},
      {"news.txt",
       ".news.txt.empty",
       "Runtime error 005 at 0002:0031.\r\n",
       kNewsFileStays,
       {"bulletix.ctl", "news.txt"}},
  };
  for (const Case& c : cases) {
    Board board;
    board.control({"ANSPATH news", "ANSEXT", "ASCPATH news", "ASCEXT", "AVTPATH news", "AVTEXT", "NEWSPATH news.txt",
                   "SEPARATOR *****", "RUNMAINT YES"});
    board.write(std::string_view(c.planted) == c.readOnly ? "news.txt" : c.planted, "");
    for (const char* bulletin : {"news.ans", "news.asc", "news.avt"}) board.write(bulletin, "yesterday's bulletin");
    SetReadOnly(board.file(c.planted), true);
    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, 5) << c.planted;
    EXPECT_EQ(run.out, c.report) << c.planted;
    EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
    EXPECT_EQ(EntriesInLowerCase(board), c.left) << c.planted;

    SetReadOnly(board.file(c.readOnly), false);
    run = board.run();
    EXPECT_EQ(run.status, 0) << c.planted << ": " << run.out << run.err;
    EXPECT_EQ(EntriesInLowerCase(board), std::vector<std::string>{"bulletix.ctl"}) << c.planted;
  }
}

}  // namespace
}  // namespace bulletix
