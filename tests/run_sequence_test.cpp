// The run from start to exit, on scratch boards, with the real binary: which
// files it makes, what the console and standard output say, the exit status.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/board.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::DosLines;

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
