// The run from start to exit, on scratch boards, with the real binary: which
// files it makes, what the console and standard output say, the exit status.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/board.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::DosLines;

#if !defined(_WIN32)
// The names in a directory of the board, in byte order.
std::vector<std::string> ScratchEntries(const Board& board, const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(board.file(directory).c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}
#endif

const std::string kNews = DosLines({"03-06-1996", "30-06-1996", "New file areas", "Two new areas.", "*****",
                                    "10-06-1996", "31-12-1996", "Door games closed", "*****"});

TEST(RunSequence, MakesEachEnabledBulletinInFormatOrder) {
  Board board;
  board.control(
      {"ASLPATH news", "ASCPATH news", "ASLEXT", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****"});
  board.write("news.txt", kNews);
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testing::AfterReport(run.err), "Creating NEWS.ASC DONE!\nCreating NEWS.ASL DONE!\n");
  // Both passes read the whole file from its beginning.
  EXPECT_NE(board.read("news.asc").find("Door games closed"), std::string::npos);
  EXPECT_NE(board.read("news.asl").find("New file areas"), std::string::npos);
  EXPECT_EQ(board.read("news.txt"), kNews);  // left as it was
  EXPECT_FALSE(board.exists("news.tmp"));
  EXPECT_FALSE(board.exists("news.old"));
}

TEST(RunSequence, NoFormatEnabledStillOpensTheNewsFile) {
  Board board;
  board.control({"NEWSPATH news.txt"});
  board.write("news.txt", kNews);
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(testing::AfterReport(run.err), "");

  Board missing;
  missing.control({"NEWSPATH news.txt"});
  run = missing.run();
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Runtime error 002 at 0002:0010.\r\n");
}

TEST(RunSequence, MissingNewsFileLeavesThePreviousBulletinsWhole) {
  Board board;
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH gone.txt"});
  board.write("news.asc", "yesterday's bulletin");
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Runtime error 002 at 0002:0010.\r\n");
  EXPECT_EQ(testing::AfterReport(run.err),
            "bulletix: cannot open for a bulletin pass the news file GONE.TXT: no such file (error 2)\n");
  EXPECT_EQ(board.read("news.asc"), "yesterday's bulletin");
  EXPECT_EQ(board.entries(), (std::vector<std::string>{"bulletix.ctl", "news.asc"}));  // no temporary left
}

// A bulletin that cannot be made stops the run in order, saying why; the
// bulletins of the formats before it are not made either, and the old ones stay.
TEST(RunSequence, BulletinThatCannotBeMadeIsAnOrderlyStop) {
  struct Case {
    std::vector<std::string_view> control;
    const char* console;
  };
  const Case cases[] = {
      {{"ANSPATH news", "ASCPATH news", "ASLPATH nowhere\\news", "AVTPATH news", "ANSEXT", "ASCEXT", "ASLEXT", "AVTEXT",
        "NEWSPATH news.txt"},
       "Error, file NOWHERE\\NEWS.ASL not found\n"
       "bulletix: cannot create the .ASL bulletin NOWHERE\\NEWS.ASL: no such directory (error 3)\n"},
      // Replacing the bulletin would replace the news.
      {{"ASCPATH news", "ASCEXT", "NEWSPATH NEWS.ASC"},
       "Error, file NEWS.ASC not found\n"
       "bulletix: cannot create the .ASC bulletin NEWS.ASC: it is the news file itself (error 5)\n"},
      {{"ASCEXT", "NEWSPATH news.asc"},
       "Error, file .ASC not found\nbulletix: cannot create the .ASC bulletin .ASC: its path setting is empty (error "
       "2)\n"},
  };
  for (const Case& c : cases) {
    Board board;
    std::string control;
    for (std::string_view line : c.control) control += std::string(line) + "\r\n";
    board.write("bulletix.ctl", control);
    board.write("news.asc", kNews);
    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, 0) << c.console;
    EXPECT_EQ(run.out, "") << c.console;
    EXPECT_EQ(testing::AfterReport(run.err), c.console);
    EXPECT_EQ(board.read("news.asc"), kNews) << c.console;
    EXPECT_EQ(board.entries(), (std::vector<std::string>{"bulletix.ctl", "news.asc"})) << c.console;
  }
}

#if !defined(_WIN32)
// A bulletin that comes out as it was is kept, its times set, and no
// temporary is made for it: its directory gains and loses no name. One that
// changed, small or larger than the write buffer, is replaced and leaves
// nothing beside it.
TEST(RunSequence, UnchangedBulletinsAreKeptWithoutATemporary) {
  Board board;
  board.makeDirectory("bull");
  board.control({"ANSPATH bull\\news", "AVTPATH bull\\news", "ANSEXT", "AVTEXT", "NEWSPATH news.txt", "STYLE 2",
                 "SEPARATOR *****"});
  board.write("news.txt", kNews);
  ASSERT_EQ(board.run().status, 0);
  const std::vector<std::string> bulletins = {"bull/news.ans", "bull/news.avt"};
  std::vector<std::string> made;
  for (const std::string& name : bulletins) made.push_back(board.read(name));

  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  auto modified = [&board](const std::string& name) {
    struct stat info {};
    EXPECT_EQ(::stat(board.file(name).c_str(), &info), 0) << name;
    return info.st_mtim.tv_sec;
  };
  for (const std::string& name : bulletins) ASSERT_EQ(::utimensat(AT_FDCWD, board.file(name).c_str(), old, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, board.file("bull").c_str(), old, 0), 0);
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(modified("bull"), old[1].tv_sec) << "a name was made or removed in the bulletins' directory";
  for (std::size_t i = 0; i < bulletins.size(); ++i) {
    EXPECT_EQ(board.read(bulletins[i]), made[i]) << bulletins[i];
    EXPECT_GT(modified(bulletins[i]), old[1].tv_sec) << bulletins[i] << ": its time was not set";
  }

  // Changed news: a small bulletin, then one of more than 64 KiB.
  std::string longer = kNews;
  for (int n = 0; n < 2; ++n) {
    for (int item = 0; item < (n == 0 ? 1 : 1500); ++item)
      longer += testing::DosLines(
          {"01-06-1996", "31-12-2099", "Item " + std::to_string(item), "A line of the item's body.", "*****"});
    board.write("news.txt", longer);
    run = board.run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(board.entries(), (std::vector<std::string>{"bull", "bulletix.ctl", "news.txt"}));
    EXPECT_EQ(ScratchEntries(board, "bull"), (std::vector<std::string>{"news.ans", "news.avt"}));
    for (const std::string& name : bulletins) {
      EXPECT_NE(board.read(name).find("Item 0"), std::string::npos) << name;
      EXPECT_EQ(board.read(name).size() > 64 * 1024, n == 1) << name;
    }
  }
}
#endif

TEST(RunSequence, EmptyNewsPathNamesNoFile) {
  Board noNews;
  noNews.control({"ASCPATH news", "ASCEXT"});
  testing::ProgramResult run = noNews.run();
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Runtime error 002 at 0002:0010.\r\n");
}

TEST(RunSequence, LongestPathSettingAControlLineCanHold) {
  // 80 characters a line, 7 of them the keyword: the path has 73 at most.
  Board board;
  board.makeDirectory("d");
  std::string path = "d\\" + std::string(71, 'n');
  board.control({"ASCPATH" + path + "cut", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****"});
  board.write("news.txt", kNews);
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 0) << run.out;
  // "Creating " and 77 characters of name: the console row ends after its
  // 80th character.
  std::string line = "Creating D\\" + std::string(71, 'N') + ".ASC";
  EXPECT_EQ(testing::AfterReport(run.err), line.substr(0, 80) + "\n" + line.substr(80) + " DONE!\n");
  EXPECT_NE(board.read("d/" + std::string(71, 'n') + ".asc").find("Door games"), std::string::npos);
}

TEST(RunSequence, ControlFileOptionAndItsOrderlyStop) {
  Board board;
  testing::ProgramResult run = board.run({"-CFGNEWSCTL"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "NEWSCTL MUST contain a filename. Please include a filename\non the command line!\n");

  run = board.run();  // no bulletix.ctl here
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Runtime error 002 at 0001:0010.\r\n");

  board.write("my.ctl", "NEWSPATH news.txt\r\n");
  board.write("news.txt", kNews);
  EXPECT_EQ(board.run({"unrelated", "-cfgMY.CTL"}).status, 0);
}

TEST(RunSequence, EmptyNewsFileGivesEmptyBulletins) {
  Board board;
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 1", "SEPARATOR *****"});
  board.write("news.txt", "");
  testing::ProgramResult run = board.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(board.read("news.asc"), "");
}

}  // namespace
}  // namespace bulletix
