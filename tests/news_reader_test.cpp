#include "news/news_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "files/text_file_for_tests.h"
#include "runtime/run_end.h"
#include "runtime/run_end_for_tests.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

// Reads the file's items as a writer's pass does: items while more than empty
// lines remain, each body up to its separator; one string per item:
// "date|expiry|heading|body1/body2/...".
std::vector<std::string> ItemsOf(const testing::ScratchDir& dir, std::string_view separator) {
  std::vector<std::string> items;
  NewsReader news(separator);
  news.openPass(dir.file("news.txt"), kBulletinPassSites);
  NewsItem item;
  BodyLine line;
  while (!news.onlyEmptyLinesRemain()) {
    news.readHeader(item);
    std::string text = item.shownDate.str() + "|" + item.expiryDate.str() + "|" + item.heading.str() + "|";
    while (!news.onlyEmptyLinesRemain()) {
      news.readBodyLine(line);
      if (line.isSeparator) break;
      text += std::string(line.text) + "/";
      if (line.endsItem) break;
    }
    items.push_back(text);
  }
  news.close(io_site::kNewsCloseAtEnd);
  return items;
}

TEST(NewsReader, ReadsTheWorkedExampleAsTwoItems) {
  testing::ScratchDir dir;
  dir.write("news.txt", testing::DosLines({"03-06-1996", "30-06-1996", "New file areas are online",
                                           "Two new areas for utilities and games", "are open to all callers.", "*****",
                                           "10-06-1996", "31-12-1996", "Door games closed on Sunday", "*****"}));
  EXPECT_EQ(ItemsOf(dir, "*****"),
            (std::vector<std::string>{
                "03-06-1996|30-06-1996|New file areas are online|Two new areas for utilities and games/are open to "
                "all callers./",
                "10-06-1996|31-12-1996|Door games closed on Sunday|"}));
}

TEST(NewsReader, SeparatorTestsAreExactAndCaseSensitive) {
  testing::ScratchDir dir;
  dir.write("news.txt", testing::DosLines({"d", "e", "h", "body", "*****  ", "d2", "e2", "h2", "the ***** ends it",
                                           "d3", "e3", "h3", "*** ", "***", "*****"}));
  EXPECT_EQ(ItemsOf(dir, "*****"),
            (std::vector<std::string>{"d|e|h|body/*****  /", "d2|e2|h2|the ***** ends it/", "d3|e3|h3|*** /***/"}));
  dir.write("news.txt", testing::DosLines({"d", "e", "h", "end", "END"}));
  EXPECT_EQ(ItemsOf(dir, "END"), (std::vector<std::string>{"d|e|h|end/"}));
  // The separator after other stars, and one cut off at the line's bound.
  std::string cut = std::string(77, 'x') + "*****";
  dir.write("news.txt", testing::DosLines({"d", "e", "h", cut, "a * b ** c *****", "d2", "e2", "h2"}));
  EXPECT_EQ(ItemsOf(dir, "*****"),
            (std::vector<std::string>{"d|e|h|" + cut.substr(0, 80) + "/a * b ** c *****/", "d2|e2|h2|"}));
}

// A body line across two read buffers is searched for the separator as well.
TEST(NewsReader, SeparatorInALineAcrossTheReadBufferEndsTheItem) {
  constexpr std::size_t kBuffer = 64 * 1024;
  std::string bytes;
  while (bytes.size() + 40 <= kBuffer) bytes += "12345678\r\n";
  // The buffer ends inside the separator, or after it.
  for (std::size_t before : {kBuffer - 3 - bytes.size(), kBuffer - 20 - bytes.size()}) {
    std::string line = std::string(before, 'x') + " ***** " + std::string(20, 'y');
    testing::ScratchDir dir;
    dir.write("news.txt", bytes + line + "\r\nnext\r\n");
    NewsReader news("*****");
    news.openPass(dir.file("news.txt"), kBulletinPassSites);
    BodyLine body;
    do news.readBodyLine(body);
    while (body.text == "12345678");
    EXPECT_EQ(body.text, line.substr(0, 80));
    EXPECT_TRUE(body.endsItem) << before;
    EXPECT_FALSE(body.isSeparator);
  }
}

// The separator is looked for in the scan that finds the line end: a match
// must lie wholly within the line and its 80 kept characters, whatever else
// the bytes around it hold.
TEST(NewsReader, SeparatorIsFoundOnlyWithinTheLineAndItsBound) {
  struct Case {
    std::string bytes;  // the news file: its first line is read as a body line
    bool endsItem;
  };
  const std::string x75(75, 'x');
  for (const Case& c : {
           Case{"x\r\n*****\r\n", false},        // the next line starts with it, in the same 16 bytes
           Case{"x****\r\n*****\r\n", false},    // a part of it, and the rest on the next line
           Case{"** *** **** *****\r\n", true},  // starts that fail before the one that matches
           Case{"**** " + std::string(30, 'y') + "*****\r\n", true},  // a start in one 16 bytes, the match in a later
           Case{x75 + "*****\r\n", true},                             // ends at the 80th character
           Case{x75 + "x*****\r\n", false},                           // runs past it
           Case{"ab*****", true},                                     // the last line, with no line end
           Case{"ab***\x1a**\r\n", false},                            // a Ctrl-Z ends the file inside it
           Case{"ab*****\nnext\n", true},                             // a Unix text file
           Case{"ab****\n*\n", false},
       }) {
    testing::ScratchDir dir;
    dir.write("news.txt", c.bytes);
    NewsReader news("*****");
    news.openPass(dir.file("news.txt"), kBulletinPassSites);
    BodyLine line;
    news.readBodyLine(line);
    EXPECT_EQ(line.endsItem, c.endsItem) << c.bytes;
    EXPECT_FALSE(line.isSeparator) << c.bytes;
  }
}

TEST(NewsReader, EmptySeparatorIsAnEmptyLineAndIsHeldByNoLine) {
  NewsReader news("");
  testing::ScratchDir dir;
  dir.write("news.txt", testing::DosLines({"text", "", "more"}));
  news.openPass(dir.file("news.txt"), kBulletinPassSites);
  BodyLine line;
  news.readBodyLine(line);
  EXPECT_FALSE(line.endsItem);
  EXPECT_FALSE(line.isSeparator);
  news.readBodyLine(line);  // the line kept by the caller is read into again
  EXPECT_TRUE(line.isSeparator);
  EXPECT_FALSE(line.endsItem);
  news.readBodyLine(line);
  EXPECT_EQ(line.text, "more");
  EXPECT_FALSE(line.isSeparator);
}

TEST(NewsReader, LinesAreCutAtTheirBoundAndTheRestSkipped) {
  testing::ScratchDir dir;
  std::string heading(95, 'h');
  std::string body(100, 'b');
  dir.write("news.txt", testing::DosLines({"03-06-1996 (Monday)", "30-06-1996", heading, body, "next", "*****"}));
  EXPECT_EQ(ItemsOf(dir, "*****"), (std::vector<std::string>{"03-06-1996|30-06-1996|" + std::string(80, 'h') + "|" +
                                                             std::string(80, 'b') + "/next/"}));
}

// Every line of the file up to its trailing empty lines, as a pass reads
// them, each cut at 80.
std::vector<std::string> LinesOf(const testing::ScratchDir& dir) {
  NewsReader news("");
  news.openPass(dir.file("news.txt"), kBulletinPassSites);
  std::vector<std::string> lines;
  while (!news.onlyEmptyLinesRemain()) {
    BoundedText line;
    news.readLine(line, 80);
    lines.push_back(line.str());
  }
  return lines;
}

TEST(NewsReader, LineEndsAreCrLfOrALoneCrAndALoneLfIsText) {
  testing::ScratchDir dir;
  dir.write("news.txt", "one\rtwo\r\r\nthree\nstill three\r\n");
  EXPECT_EQ(LinesOf(dir), (std::vector<std::string>{"one", "two", "", "three\nstill three"}));
}

// A file with no CR before its end (or its Ctrl-Z) but with an LF was saved by
// a Linux editor: LF ends its lines. One CR anywhere keeps the DOS rules.
TEST(NewsReader, AFileWithoutCrButWithLfEndsItsLinesAtLf) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  std::string longUnix = std::string(100000, 'x') + "\nlast\n";  // the CR test reads past the first buffer
  const Case cases[] = {
      {"one\ntwo\n\nthree", {"one", "two", "", "three"}},
      {"one\ntwo\r\n", {"one\ntwo"}},          // a CR: a lone LF is text
      {"one\ntwo\n\x1a\r\n", {"one", "two"}},  // the CR after the Ctrl-Z does not count
      {longUnix, {std::string(80, 'x'), "last"}},
      {longUnix + "\r", {std::string(80, 'x')}},  // one CR at the far end is a DOS file
      {"no line end", {"no line end"}},
  };
  testing::ScratchDir dir;
  for (const Case& c : cases) {
    dir.write("news.txt", c.bytes);
    EXPECT_EQ(LinesOf(dir), c.lines) << c.bytes.substr(0, 20);
  }
}

// A Ctrl-Z ends the file wherever it stands: in the first read buffer or a
// later one, after a line end or inside a line, or as a buffer's first or
// last byte. Reads at the end give empty lines.
TEST(NewsReader, CtrlZEndsTheFileAndReadsAtTheEndGiveEmptyLines) {
  constexpr std::size_t kBuffer = 64 * 1024;
  std::string filler;
  while (filler.size() + 100 <= kBuffer) filler += "12345678\r\n";
  // Lines before one of `lineBytes` whose Ctrl-Z stands at `zAt`.
  auto linesBefore = [&filler](std::size_t zAt, std::size_t lineBytes) {
    return filler + std::string(zAt - lineBytes - 2 - filler.size(), 'x') + "\r\n";
  };
  struct Case {
    std::string before;  // lines before "only"
    std::string z;       // "only", then the Ctrl-Z's place
  };
  const Case cases[] = {
      {"", "only\r\n\x1a"},
      {"", "only\x1a"},
      {filler, "only\r\n\x1a"},
      {filler, "only\x1a"},
      {linesBefore(kBuffer, 4), "only\x1a"},      // the Ctrl-Z is the next buffer's first byte
      {linesBefore(kBuffer - 1, 4), "only\x1a"},  // the buffer's last byte
      {linesBefore(kBuffer - 1, 6), "only\r\n\x1a"},
      {linesBefore(kBuffer + 1, 6), "only\r\n\x1a"},
  };
  testing::ScratchDir dir;
  for (const Case& c : cases) {
    dir.write("news.txt", c.before + c.z + "after the end\r\n\r\n");
    NewsReader news("");
    news.openPass(dir.file("news.txt"), kBulletinPassSites);
    BoundedText line;
    std::string last;
    while (!news.onlyEmptyLinesRemain()) {
      news.readLine(line, 80);
      last = line.str();
    }
    EXPECT_EQ(last, "only") << c.before.size();
    EXPECT_EQ(news.position(), static_cast<off_t>(c.before.size() + c.z.size() - 1)) << c.before.size();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(news.readLine(line, 80), 0u);
      EXPECT_EQ(line.view(), "");
      EXPECT_TRUE(news.onlyEmptyLinesRemain());
    }
    TextFile copy;
    CreateFile(copy, dir.file("after.txt"), io_site::kPassOpen);
    news.copyBytesAfterEnd(copy, io_site::kPassRead);
    CloseFile(copy, io_site::kNewsCloseAtEnd);
    EXPECT_EQ(dir.read("after.txt"),
              "\x1a"
              "after the end\r\n\r\n")
        << c.before.size();
    news.close(io_site::kNewsCloseAtEnd);
  }
}

TEST(NewsReader, LineEndSplitAcrossTheReadBufferStaysOneLineEnd) {
  testing::ScratchDir dir;
  constexpr std::size_t kBuffer = 64 * 1024;
  std::string bytes;
  while (bytes.size() + 10 < kBuffer - 1) bytes += "12345678\r\n";
  bytes += std::string(kBuffer - 1 - bytes.size(), 'x');
  bytes += "\r\nnext\r\n";  // the CR is the buffer's last byte, the LF the next buffer's first
  dir.write("news.txt", bytes);
  NewsReader news("");
  news.openPass(dir.file("news.txt"), kBulletinPassSites);
  BoundedText line;
  std::vector<std::string> tail;
  while (!news.onlyEmptyLinesRemain()) {
    news.readLine(line, 80);
    tail.push_back(line.str());
  }
  ASSERT_GE(tail.size(), 2u);
  EXPECT_EQ(tail.back(), "next");
  EXPECT_EQ(tail[tail.size() - 2].find_first_not_of('x'), std::string::npos);
}

TEST(NewsReader, OnlyEmptyLinesRemainLooksAheadWithoutConsuming) {
  struct Case {
    std::string bytes;
    bool onlyEmpty;
  };
  std::string farText = std::string(200000, '\r') + "x";  // past every buffer
  std::vector<Case> cases = {
      {"", true},
      {"\r\n\r\n", true},
      {"\r\r\n\r", true},
      {"\r\n\n", false},  // a lone LF is a character
      {"\n\n\n", true},   // but in a file without CR it ends an empty line
      {"\n\nX\n", false},
      {"\r\nX\r\n", false},
      {" \r\n", false},
      {"\r\n\x1a"
       "text",
       true},
      {farText, false},
      {std::string(200000, '\r') + "\x1a"
                                   "x",
       true},
  };
  testing::ScratchDir dir;
  for (const Case& c : cases) {
    dir.write("news.txt", c.bytes);
    NewsReader news("");
    news.openPass(dir.file("news.txt"), kBulletinPassSites);
    EXPECT_EQ(news.onlyEmptyLinesRemain(), c.onlyEmpty) << c.bytes.size() << " bytes";
    BoundedText line;
    news.readLine(line, 80);  // nothing was consumed by the look-ahead
    std::string_view ends = c.bytes.find('\r') == std::string::npos ? "\n\x1a" : "\r\x1a";
    EXPECT_EQ(line.view(), c.bytes.substr(0, std::min<std::size_t>(c.bytes.find_first_of(ends), 80)));
  }
}

// A body of many empty lines: the look-ahead before each line must not scan
// the whole run again every time (300,000 lines took minutes that way).
TEST(NewsReader, LongRunOfEmptyLinesIsLookedAheadOnce) {
  constexpr int kEmptyLines = 300000;
  std::string bytes;
  for (int i = 0; i < kEmptyLines; ++i) bytes += "\r\n";
  bytes += "\n\r\n";  // the lone LF is the text the run ends at
  testing::ScratchDir dir;
  dir.write("news.txt", bytes);
  NewsReader news("");
  news.openPass(dir.file("news.txt"), kBulletinPassSites);
  auto start = std::chrono::steady_clock::now();
  BoundedText line;
  int emptyLines = 0;
  while (!news.onlyEmptyLinesRemain()) {
    news.readLine(line, 80);
    if (!line.empty()) break;
    ++emptyLines;
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(emptyLines, kEmptyLines);
  EXPECT_EQ(line.view(), "\n");
  EXPECT_TRUE(news.onlyEmptyLinesRemain());
  EXPECT_LT(took.count(), 10.0);
}

TEST(NewsReader, MissingFileEndsTheRunWithTheFailureReport) {
  testing::ScratchDir dir;
  std::string report;
  int status = RunInHarness(
      [&dir] {
        NewsReader news("*****");
        news.openPass(dir.file("none.txt"), kBulletinPassSites);
      },
      &report);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(report, "Runtime error 002 at 0002:0010.\r\n");
}

}  // namespace
}  // namespace bulletix
