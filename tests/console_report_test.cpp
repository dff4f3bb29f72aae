// The console report as the sysop sees it: its text in a log, its colours on
// a terminal.
#include <gtest/gtest.h>

#include <string>

#include "support/board.h"
#include "support/host_records.h"
#if !defined(_WIN32)  // pseudo-terminals
#include "support/terminal_run.h"
#endif

namespace bulletix {
namespace {

using testing::Board;
using testing::DosLines;

// The rule fills its row, so the console moves to the next row after it.
const std::string kRule = std::string(80, '\xC4') + "\n";
const std::string kNews = DosLines({"03-06-1996", "31-12-2099", "Heading", "Body", "*****"});

TEST(ConsoleReport, ShowsEveryLineInOrder) {
  // The host records are in the board, the current directory: C: is mapped
  // to it, which would hide the shared ones on Windows.
  Board board(testing::HostRecords::kNone);
  testing::WriteHostRecords(board.path());
  board.control({"SYSOP Ann Example", "BBSNAME Night Owl BBS", "ANSPATH C:\\BBS\\NEWS", "ASCPATH news", "ANSEXT",
                 "ASCEXT", "AVTEXT", "AVTPATH news", "NEWSPATH news.txt", "SEPARATOR *****"});
  board.write("news.txt", kNews);
  board.makeDirectory("bbs");
  testing::ProgramResult run = board.run({}, {{"BULLETIX_DRIVE_C", board.path()}});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.err, std::string(19, ' ') + "Bulletix - News Bulletin Generator, v1.03\n" + "\n" +
                         std::string(19, ' ') + "Activated by Ann Example on Night Owl BBS\n" + kRule +
                         "News Maintenance is OFF\n" + kRule + "Reading in NEWS.TXT\n" + "\n" +
                         "Creating C:\\BBS\\NEWS[.ANS][.ASC][.AVT]\n" + "\n" +
                         "Creating C:\\BBS\\NEWS.ANS DONE!\nCreating NEWS.ASC DONE!\nCreating NEWS.AVT DONE!\n");
}

TEST(ConsoleReport, CentresShortTextsAndCutsLongOnes) {
  Board board;
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt"});
  board.write("news.txt", kNews);
  testing::ProgramResult run = board.run();
  // "Activated by  on " is 17 characters; only ASC is enabled and ANSPATH is empty.
  EXPECT_NE(run.err.find("\n\n" + std::string(31, ' ') + "Activated by  on \n" + kRule), std::string::npos);
  EXPECT_NE(run.err.find("\n\nCreating [.ASC]\n\n"), std::string::npos) << run.err;

  Board longNames;
  longNames.control({"SYSOP " + std::string(35, 's'), "BBSNAME " + std::string(35, 'b'), "NEWSPATH news.txt"});
  longNames.write("news.txt", kNews);
  run = longNames.run();
  // 87 characters are cut to 80: a full row, so its line end leaves an empty row.
  std::string activated = ("Activated by " + std::string(35, 's') + " on " + std::string(35, 'b')).substr(0, 80);
  EXPECT_NE(run.err.find("\n" + activated + "\n\n" + kRule), std::string::npos) << run.err;
}

#if !defined(_WIN32)  // a pseudo-terminal
TEST(ConsoleReport, ColoursOnATerminal) {
  Board board;
  board.control({"SYSOP Ann", "BBSNAME Owl", "ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "SEPARATOR *****"});
  board.write("news.txt", kNews);
  testing::TerminalResult shown =
      testing::RunOnTerminal(testing::BulletixBinary(), {}, board.path(), {{"XEB", testing::SharedHostXeb()}});
  ASSERT_EQ(shown.status, 0);
  EXPECT_EQ(shown.output.substr(0, 7), "\x1b[H\x1b[2J");  // the screen is cleared first
  auto rows = testing::ReadShownRows(shown.output);
  auto attributeOf = [&rows](const std::string& text) -> int {
    for (const testing::ShownRow& row : rows) {
      std::size_t at = row.text.find(text);
      if (at != std::string::npos) return row.attributes[at];
    }
    return -1;
  };
  EXPECT_EQ(attributeOf("Bulletix - News"), 11);
  EXPECT_EQ(attributeOf("Activated by"), 15);
  EXPECT_EQ(attributeOf(std::string(10, '\xC4')), 14);
  EXPECT_EQ(attributeOf("News Maintenance is OFF"), 15);
  EXPECT_EQ(attributeOf("Reading in"), 15);
  EXPECT_EQ(attributeOf("Creating NEWS.ASC"), 15);
  EXPECT_EQ(attributeOf("DONE!"), 12);
  EXPECT_EQ(shown.output.substr(shown.output.size() - 4), "\x1b[0m");  // the terminal's colours come back

  testing::TerminalResult plain = testing::RunOnTerminal(testing::BulletixBinary(), {}, board.path(),
                                                         {{"NO_COLOR", "1"}, {"XEB", testing::SharedHostXeb()}});
  EXPECT_EQ(plain.output.find('\x1b'), std::string::npos);
}

#endif

}  // namespace
}  // namespace bulletix
