// News maintenance and the empty-news clean-up, end to end on scratch boards,
// with expiry dates computed from the real today.
#if !defined(_WIN32)  // fork and waitpid; stat
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "news/news_maintenance_for_tests.h"
#include "os/fault_injector.h"
#include "runtime/signals.h"
#include "support/board.h"
#include "support/host_records.h"
#include "support/in_process.h"
#include "support/safety_board.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::DaysFromToday;
using testing::DosLines;

std::string Item(const std::string& expiry, const std::string& heading,
                 std::initializer_list<std::string_view> body = {}) {
  std::string item = DosLines({"01-12-2026", expiry, heading});
  for (std::string_view line : body) item += std::string(line) + "\r\n";
  return item + "*****\r\n";
}

void MaintainedBoard(const Board& board, std::initializer_list<std::string_view> extra = {}) {
  std::string control = DosLines({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****",
                                  "RUNMAINT YES", "SYSOP Ann", "BBSNAME Owl"});
  for (std::string_view line : extra) control += std::string(line) + "\r\n";
  board.write("bulletix.ctl", control);
}

std::string MaintenanceLines(const std::string& console) {
  std::size_t start = console.find("News Maintenance is");
  std::size_t end = console.find("\xC4", start);
  return start == std::string::npos ? console : console.substr(start, end - start);
}

TEST(NewsMaintenance, MovesExpiredItemsToTheArchiveAndKeepsTheRest) {
  Board board;
  MaintainedBoard(board);
  std::string yesterday = Item(DaysFromToday(-1), "Yesterday", {"gone"});
  std::string today = Item(DaysFromToday(0), "Today");
  std::string tomorrow = Item(DaysFromToday(1), "Tomorrow", {"still here"});
  std::string never = Item("5-7-1996", "Never expires");
  board.write("news.txt", yesterday + tomorrow + today + never);

  testing::ProgramResult run = board.run();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(MaintenanceLines(run.err),
            "News Maintenance is ON\nFile Maintenance Started\nFile Maintenance Finished, 2 News Items Deleted\n");
  EXPECT_EQ(board.read("news.old"), yesterday + today);
  EXPECT_EQ(board.read("news.txt"), tomorrow + never);
  EXPECT_FALSE(board.exists("news.tmp"));
  // The same run's bulletin still shows every item.
  std::string bulletin = board.read("news.asc");
  for (const char* heading : {"Yesterday", "Today", "Tomorrow", "Never expires"})
    EXPECT_NE(bulletin.find(heading), std::string::npos) << heading;

  // The next run finds nothing more to archive.
  run = board.run();
  EXPECT_NE(run.err.find("File Maintenance Finished, 0 News Items Deleted"), std::string::npos);
  EXPECT_EQ(board.read("news.txt"), tomorrow + never);
  EXPECT_EQ(board.read("news.old"), yesterday + today);
}

TEST(NewsMaintenance, CountIsSingularForOneItem) {
  Board board;
  MaintainedBoard(board);
  board.write("news.txt", Item(DaysFromToday(-3), "Old") + Item(DaysFromToday(30), "New"));
  testing::ProgramResult run = board.run();
  EXPECT_NE(run.err.find("File Maintenance Finished, 1 News Item Deleted\n"), std::string::npos) << run.err;

  Board none;
  MaintainedBoard(none);
  none.write("news.txt", Item(DaysFromToday(30), "New"));
  run = none.run();
  EXPECT_NE(run.err.find("File Maintenance Finished, 0 News Items Deleted\n"), std::string::npos);
  EXPECT_EQ(none.read("news.old"), "");  // created, empty
}

#if !defined(_WIN32)
// A run that archives nothing and changes no byte leaves the news file as it
// is, however long it is (longer than the copy's buffer here): a watch on
// the file that starts a run when it changes (bulletix.path) must not start
// one run after another. A Unix text file is written CR LF once, then kept.
TEST(NewsMaintenance, ANewsFileLeftAsItWasIsNotReplaced) {
  auto inode = [](const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  };
  std::string many;
  for (int i = 0; many.size() < 200 * 1024; ++i)
    many += Item(DaysFromToday(30), "Item " + std::to_string(i), {"a body"});
  std::string unixLines = Item(DaysFromToday(30), "Unix");
  for (std::size_t at = unixLines.find("\r\n"); at != std::string::npos; at = unixLines.find("\r\n", at))
    unixLines.erase(at, 1);
  for (const std::string& news : {many, Item(DaysFromToday(30), "Short"), unixLines}) {
    Board board;
    MaintainedBoard(board);
    board.write("news.txt", news);
    ASSERT_EQ(board.run().status, 0);
    auto before = inode(board.file("news.txt"));
    std::string bytes = board.read("news.txt");
    ASSERT_EQ(board.run().status, 0);
    EXPECT_EQ(inode(board.file("news.txt")), before) << news.substr(0, 40);
    EXPECT_EQ(board.read("news.txt"), bytes);
    EXPECT_FALSE(board.exists("news.tmp"));
  }
}
#endif

TEST(NewsMaintenance, ArchiveIsAppendedAfterCuttingItsCtrlZ) {
  Board board;
  MaintainedBoard(board);
  board.write("NEWS.OLD", "earlier item\r\n\x1a");
  std::string old = Item(DaysFromToday(-1), "Old");
  board.write("news.txt", old + Item(DaysFromToday(5), "New"));
  ASSERT_EQ(board.run().status, 0);
  EXPECT_EQ(board.read("NEWS.OLD"), "earlier item\r\n" + old);
  EXPECT_FALSE(board.hasEntry("news.old"));  // the existing archive keeps its name
}

TEST(NewsMaintenance, OnlyALineEqualToTheSeparatorEndsAnItem) {
  Board board;
  MaintainedBoard(board);
  // "*****  " does not end the first item; the second ends at its heading.
  std::string first = DosLines({"d", DaysFromToday(-1), "First", "*****  ", "still the first", "*****"});
  std::string second = DosLines({"d", DaysFromToday(9), "*****"});
  std::string third = Item(DaysFromToday(-2), "Third");
  board.write("news.txt", first + second + third);
  testing::ProgramResult run = board.run();
  EXPECT_NE(run.err.find("2 News Items Deleted"), std::string::npos);
  EXPECT_EQ(board.read("news.old"), first + third);
  EXPECT_EQ(board.read("news.txt"), second);
}

// Every line goes whole where its item goes, however long; the item's
// structure is read from its first 69 characters, as before.
TEST(NewsMaintenance, LinesAreCopiedWhole) {
  Board board;
  MaintainedBoard(board);
  std::string current = Item(DaysFromToday(9), std::string(75, 'h'), {std::string(90, 'b'), std::string(70000, 'l')});
  // A long shown date line, and an expiry date line with text after the date.
  std::string expired =
      DosLines({std::string(300, 's'), DaysFromToday(-1) + std::string(200, ' ') + "x", "Old"}) + "*****\r\n";
  board.write("news.txt", current + expired);
  testing::ProgramResult run = board.run();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.err.find("1 News Item Deleted"), std::string::npos);
  EXPECT_EQ(board.read("news.txt"), current);
  EXPECT_EQ(board.read("news.old"), expired);
}

TEST(NewsMaintenance, ItemCutOffByTheEndGoesWholeWhereItsDatePointsAndEmptyLinesGo) {
  Board board;
  MaintainedBoard(board);
  std::string current = Item(DaysFromToday(9), "Current");
  board.write("news.txt", current + DosLines({"d", DaysFromToday(-4), "Cut off", "last words", "", ""}));
  testing::ProgramResult run = board.run();
  EXPECT_NE(run.err.find("1 News Item Deleted"), std::string::npos);
  EXPECT_EQ(board.read("news.old"), DosLines({"d", DaysFromToday(-4), "Cut off", "last words"}));
  EXPECT_EQ(board.read("news.txt"), current);
}

// A board whose files a Linux editor saved (LF line ends only) makes the same
// bulletins as its CR LF twin, and maintenance writes its files back with CR LF.
TEST(NewsMaintenance, AUnixTextBoardReadsAsItsCrLfTwin) {
  std::string expired = Item(DaysFromToday(-1), "Old", {"gone tonight"});
  std::string current = Item(DaysFromToday(9), "New", {"still here, " + std::string(90, 'x')});
  auto unix = [](std::string text) {
    for (std::size_t cr; (cr = text.find('\r')) != std::string::npos;) text.erase(cr, 1);
    return text;
  };
  Board dos;
  MaintainedBoard(dos);
  dos.write("news.txt", expired + current);
  ASSERT_EQ(dos.run().status, 0);

  Board linux;
  MaintainedBoard(linux);
  linux.write("bulletix.ctl", unix(linux.read("bulletix.ctl")));
  linux.write("news.txt", unix(expired + current));
  testing::ProgramResult run = linux.run();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.err.find("1 News Item Deleted"), std::string::npos) << run.err;
  EXPECT_EQ(linux.read("news.asc"), dos.read("news.asc"));
  EXPECT_EQ(linux.read("news.txt"), current);
  EXPECT_EQ(linux.read("news.old"), expired);
}

// In the first read buffer or far past it (the reading finds a Ctrl-Z where
// it comes to it).
TEST(NewsMaintenance, TextAfterAStrayCtrlZIsKept) {
  std::string tail =
      "\x1a"
      "01-12-2026\r\n31-12-2099\r\nHidden after the Ctrl-Z\r\n*****\r\n";
  for (int currentItems : {1, 400}) {
    Board board;
    MaintainedBoard(board);
    std::string current;
    for (int i = 0; i < currentItems; ++i)
      current += Item(DaysFromToday(9), "Current " + std::to_string(i), {std::string(200, 'c')});
    board.write("news.txt", current + Item(DaysFromToday(-1), "Old") + tail);
    ASSERT_EQ(board.run().status, 0);
    EXPECT_EQ(board.read("news.txt"), current + tail) << currentItems << " current items";
  }
}

TEST(NewsMaintenance, NewsFileKeepsItsNameAndAReadOnlyOneIsMaintained) {
  Board board;
  board.write("bulletix.ctl", DosLines({"NEWSPATH NEWS.TXT", "SEPARATOR *****", "RUNMAINT YES"}));
  board.write("NEWS.TXT", Item(DaysFromToday(-1), "Old") + Item(DaysFromToday(1), "New"));
  std::filesystem::permissions(board.file("NEWS.TXT"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
  testing::ProgramResult run = board.run();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(board.read("NEWS.TXT"), Item(DaysFromToday(1), "New"));
  EXPECT_FALSE(board.hasEntry("news.txt"));
  EXPECT_FALSE(board.exists("news.tmp"));
}

TEST(NewsMaintenance, DirectoryAsNewsFileEndsBeforeAnythingIsWritten) {
  Board board;
  MaintainedBoard(board);
  board.makeDirectory("news.txt");
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.out, "Runtime error 005 at 0002:0020.\r\n");
  EXPECT_FALSE(board.exists("news.old"));
  EXPECT_FALSE(board.exists("news.tmp"));
  EXPECT_FALSE(board.exists("news.asc"));
}

// A news file that is its own archive or maintained copy would be written
// over by the run: it stops before writing anything.
TEST(NewsMaintenance, NewsFileThatIsItsOwnArchiveOrCopyIsLeftAlone) {
  struct Case {
    const char* newsPath;
    const char* newsFile;
    const char* linkedArchive;  // a second name of the news file, or nullptr
    const char* report;
  };
  const Case cases[] = {
      {"NEWSPATH news.old", "news.old", nullptr, "Runtime error 005 at 0002:0025.\r\n"},
      {"NEWSPATH NEWS.TMP", "news.tmp", nullptr, "Runtime error 005 at 0002:0029.\r\n"},
      {"NEWSPATH news.txt", "news.txt", "news.old", "Runtime error 005 at 0002:0025.\r\n"},
  };
  const std::string news = Item("01-01-2001", "Expired") + Item("31-12-2099", "Current");
  for (const Case& c : cases) {
    Board board;
    MaintainedBoard(board, {c.newsPath});
    board.write(c.newsFile, news);
    if (c.linkedArchive != nullptr) {
      std::filesystem::create_hard_link(board.file(c.newsFile), board.file(c.linkedArchive));
    }
    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, 5) << c.newsPath;
    EXPECT_EQ(run.out, c.report) << c.newsPath;
    EXPECT_EQ(board.read(c.newsFile), news) << c.newsPath;
    EXPECT_FALSE(board.exists("news.asc")) << c.newsPath;
    if (std::string(c.newsFile) != "news.tmp") {
      EXPECT_FALSE(board.exists("news.tmp")) << c.newsPath;
    }
  }
}

TEST(EmptyNewsCleanup, ErasesTheEnabledFormatsBulletinsAndTheEmptyNewsFile) {
  Board board;
  board.write("bulletix.ctl", DosLines({"ANSPATH news", "ASCPATH news", "ASLPATH news", "AVTPATH news", "ANSEXT",
                                        "ASCEXT", "NEWSPATH news.txt", "RUNMAINT YES"}));
  board.write("news.txt", "");
  board.write("NEWS.ANS", "old");
  board.write("news.asc", "old");
  board.write("news.asl", "kept");
  board.write("news.avt", "kept");
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("\xC4\n\xFE There are no NEW news items to process!\n\xFE Finished processing News Items!\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("Reading in"), std::string::npos);  // the rest of the report is not written
  EXPECT_FALSE(board.exists("NEWS.ANS"));
  EXPECT_FALSE(board.exists("news.asc"));
  EXPECT_FALSE(board.exists("news.txt"));
  EXPECT_EQ(board.read("news.asl"), "kept");
  EXPECT_EQ(board.read("news.avt"), "kept");

  // Now the news file is missing: the same two lines, nothing else to erase.
  run = board.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("\xFE There are no NEW news items to process!"), std::string::npos);
  EXPECT_FALSE(board.exists("news.ans"));
  EXPECT_FALSE(board.exists("news.tmp"));
  EXPECT_FALSE(board.exists("news.old"));
}

TEST(EmptyNewsCleanup, DirectoryWithABulletinsNameEndsWithAccessDenied) {
  Board board;
  board.write("bulletix.ctl", DosLines({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "RUNMAINT YES"}));
  board.makeDirectory("news.asc");
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.out, "Runtime error 005 at 0002:0030.\r\n");
}

// The console's last line, without its line end.
std::string LastLine(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  std::size_t end = text.rfind('\n');
  return end == std::string::npos ? text : text.substr(end + 1);
}

// A news path that cannot lead to any file is a failure, not a board without
// news: runtime error 3 before anything is locked, created, erased or
// written, whether the maintenance would have archived items or not.
TEST(NewsMaintenance, NewsPathThatLeadsNowhereEndsWithPathNotFound) {
  struct Case {
    const char* newsPath;
    std::vector<std::pair<std::string, std::string>> env;
    const char* words;
  };
  const Case cases[] = {
    {"NODIR\\NEWS.TXT", {}, "no such directory"},
    {"NEWS.TXT\\NEWS.TXT", {}, "no such directory"},  // a step that is a file
#if !defined(_WIN32)                                  // the drives are Windows's own there
    {"Q:\\NEWS.TXT", {}, "no such drive"},
    {"Q:\\NEWS.TXT", {{"BULLETIX_DRIVE_Q", "/nonexistent-bulletix-drive"}}, "no such directory"},
#endif
  };
  for (const Case& c : cases) {
    Board board;
    MaintainedBoard(board, {"NEWSPATH " + std::string(c.newsPath)});
    board.write("news.txt", Item(DaysFromToday(-1), "Expired") + Item(DaysFromToday(1), "Current"));
    board.write("news.asc", "yesterday's bulletin");
    board.write("news.old", "archived long ago");
    auto before = board.files();
    testing::ProgramResult run = board.run({}, c.env);
    EXPECT_EQ(run.status, 3) << c.newsPath;
    EXPECT_EQ(run.out, "Runtime error 003 at 0002:0033.\r\n") << c.newsPath;
    EXPECT_EQ(LastLine(run.err),
              std::string("bulletix: cannot find, before maintenance, the directory of the news file ") + c.newsPath +
                  ": " + c.words + " (error 3)")
        << c.newsPath;
    EXPECT_EQ(board.files(), before) << c.newsPath;
  }
}

// A news file missing from a directory that exists is a board without news:
// the clean-up erases the bulletins, and one line names the file it did not
// find and what it erased. An empty news file needs no such line.
TEST(EmptyNewsCleanup, AMissingNewsFileIsNamedWithWhatWasErased) {
  struct Case {
    const char* what;
    std::string newsPath;
    std::vector<const char*> bulletins;  // the old bulletins on the board
    std::string line;                    // the console's last line; {} stands for the board's directory
    std::vector<std::pair<std::string, std::string>> env = {};
  };
  const std::string erasedBoth = ": no news, so NEWS.ANS and NEWS.ASC were erased";
#if defined(_WIN32)
  const std::string below = "{}/BBS";  // Windows names a directory as the settings spell it
#else
  const std::string below = "{}/bbs";  // the directory as it is on the disk
#endif
  const Case cases[] = {
    {"both bulletins", "NEWS.TX", {"news.ans", "news.asc"}, "bulletix: no news file NEWS.TX in {}" + erasedBoth},
    {"one bulletin", "NEWS.TX", {"NEWS.ASC"}, "bulletix: no news file NEWS.TX in {}: no news, so NEWS.ASC was erased"},
    {"no bulletin",
     "NEWS.TX",
     {},
     "bulletix: no news file NEWS.TX in {}: no news, and there was no old bulletin to erase"},
    {"in a directory below",
     "BBS\\NEWS.TX",
     {"news.ans", "news.asc"},
     "bulletix: no news file NEWS.TX in " + below + erasedBoth},
    {"empty NEWSPATH", "", {"news.ans", "news.asc"}, "bulletix: no news file, as NEWSPATH is empty" + erasedBoth},
    {"empty news file", "NEWS.TXT", {"news.ans", "news.asc"}, "\xFE Finished processing News Items!"},
#if !defined(_WIN32)  // drive letters mapped by a variable; a symbolic link
    {"on a drive",
     "C:\\BBS\\NEWS.TX",
     {"news.asc"},
     "bulletix: no news file NEWS.TX in {}/bbs: no news, so NEWS.ASC was erased",
     {{"BULLETIX_DRIVE_C", "{}"}}},
    {"a link that leads nowhere",
     "NEWS.LNK",
     {"news.ans", "news.asc"},
     "bulletix: the news file NEWS.LNK in {} is a link that leads nowhere" + erasedBoth},
#endif
  };
  auto inBoard = [](std::string text, const Board& board) {
    for (std::size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, board.path());
    return text;
  };
  for (const Case& c : cases) {
    Board board;
    board.write("bulletix.ctl", DosLines({"ANSPATH news", "ASCPATH news", "ANSEXT", "ASCEXT",
                                          ("NEWSPATH " + c.newsPath).c_str(), "RUNMAINT YES"}));
    board.makeDirectory("bbs");
    board.write("news.txt", c.newsPath == "NEWS.TXT" ? "" : Item(DaysFromToday(1), "The real news"));
#if !defined(_WIN32)
    std::filesystem::create_symlink("gone.txt", board.file("news.lnk"));
#endif
    for (const char* bulletin : c.bulletins) board.write(bulletin, "yesterday's bulletin");
    std::vector<std::pair<std::string, std::string>> env;
    for (const auto& [name, value] : c.env) env.emplace_back(name, inBoard(value, board));
    testing::ProgramResult run = board.run({}, env);
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.out;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(LastLine(run.err), inBoard(c.line, board)) << c.what;
    for (const char* bulletin : c.bulletins) EXPECT_FALSE(board.exists(bulletin)) << c.what << ": " << bulletin;
    // A misspelt NEWSPATH never touches the news file it meant.
    if (c.newsPath != "NEWS.TXT") {
      EXPECT_EQ(board.read("news.txt"), Item(DaysFromToday(1), "The real news")) << c.what;
    }
  }
}

// A maintenance undone by an ending after the report said it was finished:
// the last line says that the news file and the archive were left as they
// were. With nothing archived there is nothing to undo, and nothing is said.
TEST(NewsMaintenance, AnUndoneMaintenanceSaysSo) {
  const std::string stop =
      "Error, file NOWHERE\\NEWS.ASC not found\n"
      "bulletix: cannot create the .ASC bulletin NOWHERE\\NEWS.ASC: no such directory (error 3)\n";
  const std::string undone =
      "bulletix: news maintenance was undone: the news file NEWS.TXT and the archive NEWS.OLD are left as they were, "
      "for the next run\n";
  for (bool expired : {true, false}) {
    Board board;
    MaintainedBoard(board, {"ASCPATH nowhere\\news"});
    std::string news = Item(DaysFromToday(expired ? -1 : 2), "First") + Item(DaysFromToday(1), "Second");
    board.write("news.txt", news);
    board.write("news.old", "archived long ago\r\n");
    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.err.find(expired ? "1 News Item Deleted" : "0 News Items Deleted"), std::string::npos);
    EXPECT_EQ(testing::AfterReport(run.err), stop + (expired ? undone : "")) << expired;
    EXPECT_EQ(board.read("news.txt"), news);
    EXPECT_EQ(board.read("news.old"), "archived long ago\r\n");
  }
}

#if !defined(_WIN32)  // ulimit -f, SIGXFSZ, SIGTERM in a forked child, timeout(1)'s kills: POSIX only
// Whatever stops a run part-way, every item stays in the news file or the
// archive, and the news file is either untouched or completely maintained.
class NoLossUnderFaults : public ::testing::Test {
 protected:
  void MakeItems(int count) {
    for (int i = 0; i < count; ++i) {
      std::string heading = "Item " + std::to_string(100000 + i);
      headings_.push_back(heading);
      std::string item = Item(DaysFromToday(i % 3 == 0 ? -1 : 1), heading,
                              {"A body line of ordinary length for an ordinary news item.", "And another one."});
      original_ += item;
      if (i % 3 != 0) maintained_ += item;
    }
  }

  void ExpectNothingLost(const Board& board, const std::string& what) const {
    std::string news = board.read("news.txt");
    EXPECT_TRUE(news == original_ || news == maintained_) << what << ": news file neither untouched nor complete";
    std::set<std::string> kept;
    for (const std::string& file : {news, board.exists("news.old") ? board.read("news.old") : std::string()}) {
      std::size_t start = 0;
      for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2)
        kept.insert(file.substr(start, end - start));
    }
    for (const std::string& heading : headings_) {
      if (kept.count(heading) == 0) {
        ADD_FAILURE() << what << ": lost " << heading;
        return;
      }
    }
  }

  std::vector<std::string> headings_;
  std::string original_;
  std::string maintained_;
};

TEST_F(NoLossUnderFaults, FileSizeLimitMakesWritesFail) {
  MakeItems(3000);  // 363 KB of news: the archive, the copy or the bulletin hits each limit
  int failed = 0;
  for (int limitKb : {1, 8, 64, 160, 230, 400}) {
    Board board;
    MaintainedBoard(board);
    board.write("news.txt", original_);
    std::string script = "ulimit -f " + std::to_string(limitKb) + "; trap '' XFSZ; exec " + testing::BulletixBinary();
    testing::ProgramResult run = testing::RunProgram(
        "/bin/bash", testing::ProgramRun{{"-c", script}, board.path(), {{"XEB", testing::SharedHostXeb()}}});
    std::string what = "limit " + std::to_string(limitKb) + " KiB";
    EXPECT_EQ(run.status, 101) << what;
    EXPECT_EQ(run.out.substr(0, 21), "Runtime error 101 at ") << what;
    EXPECT_EQ(board.read("news.txt"), original_) << what;  // the failure came before the replacement
    EXPECT_EQ(board.read("news.old"), "") << what;         // and the archive's growth was undone
    ExpectNothingLost(board, what);
    failed += run.status != 0;
  }
  EXPECT_EQ(failed, 6);
}

TEST_F(NoLossUnderFaults, StopSignalTheMomentTheNewsFileIsReplacedKeepsTheArchive) {
  // A SIGTERM that comes during the rename is taken as the call returns: the
  // news file has lost the expired items by then, so the archive must keep
  // them. In a child, with the program's own handlers, the signal raised
  // right after the rename.
  MakeItems(30);
  Board board;
  MaintainedBoard(board);
  board.write("news.txt", original_);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallSignalHandlers();
    SetAfterRenameHook([](const char* to) {
      std::string_view name(to);
      if (name.size() >= 9 && name.substr(name.size() - 9) == "/news.txt") ::raise(SIGTERM);
    });
    testing::RunBulletixInProcess(board.path());
    ::_exit(1);  // not reached: the signal ends the run
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
  EXPECT_EQ(board.read("news.txt"), maintained_);
  ExpectNothingLost(board, "terminated as the news file was replaced");
}

TEST_F(NoLossUnderFaults, KillAtRandomMoments) {
  MakeItems(40000);
  // The fastest of three runs: a run slowed by a busy machine would put most
  // kills after the end.
  long runMs = 0;
  for (int i = 0; i < 3; ++i) {
    Board timing;
    MaintainedBoard(timing);
    timing.write("news.txt", original_);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(timing.run().status, 0);
    long ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    runMs = i == 0 ? ms : std::min(runMs, ms);
  }

  std::mt19937 random(20261222);
  long upperMs = std::max<long>(runMs, 1);
  int killed = 0;
  int trials = 0;
  // Ten trials at least, and more until five kills have landed inside a run.
  for (; trials < 40 && (trials < 10 || killed < 5); ++trials) {
    Board board;
    MaintainedBoard(board);
    board.write("news.txt", original_);
    long chosenMs = std::uniform_int_distribution<long>(0, upperMs)(random);
    std::string delay = std::to_string(static_cast<double>(chosenMs) / 1000.0);
    // SIGKILL cannot be caught: the archive may keep part of the run's items.
    // A stop signal (SIGTERM, and each of the others in turn) ends the run
    // through its handler, which undoes the archive's growth and leaves no
    // temporary.
    bool term = trials % 2 == 1;
    const std::vector<int> stops = testing::StopSignals();
    std::string signal =
        term ? std::to_string(trials == 1 ? SIGTERM : stops[static_cast<std::size_t>(trials / 2) % stops.size()])
             : "KILL";
    testing::ProgramResult run =
        testing::RunProgram("/usr/bin/timeout", testing::ProgramRun{{"-s", signal, delay, testing::BulletixBinary()},
                                                                    board.path(),
                                                                    {{"XEB", testing::SharedHostXeb()}}});
    std::string what = (term ? "stopped by signal " + signal : std::string("killed")) + " after " + delay + " s";
    bool landed = run.status == 128 + 9 || run.status == 124;
    killed += landed ? 1 : 0;
    // The run was over before its kill: later kills come earlier.
    if (run.status == 0) upperMs = std::max<long>(chosenMs * 3 / 4, 1);
    ExpectNothingLost(board, what);
    // A stop signal undoes the run without a word.
    if (term) {
      EXPECT_EQ(run.err.find("maintenance was undone"), std::string::npos) << what;
    }
    if (term && board.read("news.txt") == original_ && board.exists("news.old")) {
      EXPECT_EQ(board.read("news.old"), "") << what;
    }
    if (term) testing::ExpectTidy(board, what);
  }
  EXPECT_GE(killed, 5) << "only " << killed << " of " << trials << " kills came inside a run (" << runMs
                       << " ms a run)";
}
#endif

}  // namespace
}  // namespace bulletix
