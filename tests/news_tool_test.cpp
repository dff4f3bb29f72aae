// bulletix-news on scratch boards, as a sysop or a cron job runs it: every
// refusal with its status and words and the news file untouched, an item's
// way from add through list, the four bulletins and maintenance to remove,
// UTF-8 and code page 437 text, both date layouts, the file's own line ends,
// and bulletix-lint reading every file it wrote without a warning.
//
// The commands run in the program's test build, whose clock BULLETIX_TEST_TODAY
// sets (today is 22 December 2026 on these boards); the refusals, which no
// clock changes, run in the program itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/board.h"
#include "support/run_program.h"
#include "support/safety_board.h"
#include "support/scratch_dir.h"

#if defined(BULLETIX_HAVE_JSON_PARSER)
#include <nlohmann/json.hpp>
#endif

namespace bulletix {
namespace {

using testing::Board;
using testing::ProgramResult;

// Runs the news program, the bulletin program and lint on a throwaway Board for each case and
// compares exit status, output streams and file bytes with what is expected. NewsBoardControl
// writes the control file first, the test then puts a news file beside it, and RunNews, RunLint or
// RunTestBuild act on that directory. Messages are expected on standard error, and only list's
// data on standard output. The tests share nothing but the constants and kTwoItems. Dates derived
// from kToday also stand as literals in the expected lists, so changing the day means changing
// those too.
constexpr const char* kToday = "2026-12-22";
// The date lines today writes in each layout.
constexpr const char* kTodayLine = "22-12-2026";
// With day 22 the two layouts cannot be mistaken for each other, since no month has that number.
constexpr const char* kTodayUsLine = "12-22-2026";

// The control file of the boards: the news file and its separator, all four
// bulletins of `style`, and the lines a test adds; a line "-NEWSPATH" or
// "-SEPARATOR" leaves that keyword out.
void NewsBoardControl(const Board& board, const std::vector<std::string>& extra = {}, int style = 2) {
  // These defaults come first and the lines of the test follow them, in the order given.
  std::vector<std::string> lines = {"ANSPATH news", "ASCPATH news", "ASLPATH news",
                                    "AVTPATH news", "ANSEXT",       "ASCEXT",
                                    "ASLEXT",       "AVTEXT",       "STYLE " + std::to_string(style),
                                    "BBSNAME Owl",  "SYSOP Ann"};
  // A default NEWSPATH or SEPARATOR is added only when no extra line deals with that keyword. With
  // "SEPARATOR END" in `extra`, separatorGiven becomes true, "SEPARATOR *****" is left out and the
  // file holds the keyword once.
  bool newsGiven = false;
  bool separatorGiven = false;
  for (const std::string& line : extra) {
    newsGiven = newsGiven || line.starts_with("NEWSPATH") || line == "-NEWSPATH";
    separatorGiven = separatorGiven || line.starts_with("SEPARATOR") || line == "-SEPARATOR";
  }
  if (!newsGiven) lines.emplace_back("NEWSPATH news.txt");
  if (!separatorGiven) lines.emplace_back("SEPARATOR *****");
  // Lines that start with a hyphen are markers for this function and are not written. "SEPARATOR
  // --END--" passes, because only the first character of the whole line counts.
  for (const std::string& line : extra)
    if (!line.starts_with("-")) lines.push_back(line);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  board.write("bulletix.ctl", text);
}

// `input` is the program's standard input, from which add reads the body. Left empty, it gives an
// item that has no body lines.
ProgramResult RunNews(const Board& board, std::vector<std::string> args, const std::string& input = "") {
  return testing::RunProgramWithInput(BULLETIX_NEWS_TODAY_BINARY,
                                      {std::move(args), board.path(), {{"BULLETIX_TEST_TODAY", kToday}}}, input);
}

// The default is for callers that need only the status; pass {} to get lint's words in `out` for a
// failure message. Unlike RunNews, this sets no date for the program.
ProgramResult RunLint(const Board& board, std::vector<std::string> args = {"-q"}) {
  return testing::RunProgram(BULLETIX_LINT_BINARY, {std::move(args), board.path(), {}});
}

// A news file of two items, as a sysop's editor saved it.
const std::string kTwoItems = testing::DosLines({"01-12-2026", "31-01-2027", "Welcome", "Say hello.", "*****",
                                                 "02-12-2026", "never", "Rules", "Be kind.", "*****"});

// Each row gets a new board, so no refusal can profit from what an earlier one left behind. All
// rows expect status 2; failures of the file system have statuses of their own and are tested
// further down.
TEST(NewsTool, EveryRefusalSaysWhyAndLeavesTheNewsFileAsItWas) {
  const std::string noSeparatorLast =
      testing::DosLines({"01-12-2026", "31-01-2027", "Welcome", "Say hello."});  // its last item never ends
  // The defaults let most rows give just arguments and words. The fields are filled by position,
  // so a row that sets `news` must spell out `input` and `control` as well. `news` is a pointer:
  // the string it names must live as long as `cases`.
  struct Case {
    std::vector<std::string> args;
    std::string words;  // on standard error
    std::string input = "";
    std::vector<std::string> control = {};
    const std::string* news = &kTwoItems;
  };
  // Columns in the messages count characters, not bytes, and start at 1: in "T" followed by U+4F1A
  // the bad character is column 2. 2027-02-29 fails because 2027 is no leap year, and 1979-12-31
  // and 2108-01-01 are the days just outside the range. "remove 2 1 3" names two items that exist
  // before the one that does not, which shows that a bad number stops the whole command.
  const std::vector<Case> cases = {
      // The command line.
      {{}, "no command: add, list, remove or feed"},
      {{"post"}, "unknown command 'post'"},
      {{"list", "--bogus"}, "unknown option '--bogus'"},
      {{"list", "--expires", "2027-01-31"}, "the option '--expires' does not go with list"},
      {{"--json", "list"}, "the option '--json' goes after the command list"},
      {{"list", "extra"}, "list takes no argument 'extra'"},
      {{"add", "Title"}, "add needs --expires DATE"},
      {{"add", "--expires", "2027-01-31"}, "add needs the item's TITLE"},
      {{"add", "--expires"}, "the option '--expires' needs a value"},
      {{"add", "--expires=2027-01-31", "--expires", "2027-02-01", "T"}, "the option '--expires' is given twice"},
      {{"add", "--expires=2027-01-31", "Two", "titles"}, "'titles' is a second one"},
      {{"add", "--expires=2027-01-31", "--end=yes", "T"}, "the option '--end' takes no value"},
      {{"remove"}, "remove needs the NUMBER of an item"},
      {{"remove", "0"}, "'0' is no item number"},
      {{"remove", "first"}, "'first' is no item number"},
      {{"remove", "1", "1"}, "item 1 is named twice"},
      {{"-CFGboard", "list"}, "-CFG board names no control file: the name has no \".\""},
      // The dates.
      {{"add", "--expires", "31-01-2027", "T"}, "--expires 31-01-2027 is no date: write YYYY-MM-DD"},
      {{"add", "--expires", "2027-1-31", "T"}, "--expires 2027-1-31 is no date"},
      {{"add", "--expires", "2027-02-29", "T"}, "--expires 2027-02-29 names no day of the calendar"},
      {{"add", "--expires", "1979-12-31", "T"}, "lies outside the years 1980 to 2107"},
      {{"add", "--expires", "2108-01-01", "T"}, "lies outside the years 1980 to 2107"},
      // The item.
      {{"add", "--expires", "never", "*****"}, "the TITLE is the separator line \"*****\""},
      {{"add", "--expires", "never", "   "}, "the TITLE is empty"},
      {{"add", "--expires", "never", "--shown=", "T"}, "--shown is empty"},
      {{"add", "--expires", "never", "--shown", "*****", "T"}, "--shown is the separator line"},
      {{"add", "--expires", "never", "T"}, "body line 2 holds the separator text \"*****\"", "one\nsee *****\n"},
      {{"add", "--expires", "never", "T"}, "body line 1 holds a Ctrl-Z", "one\x1atwo\n"},
      {{"add", "--expires", "never", "T\xe4\xbc\x9a"}, "the TITLE, column 2: U+4F1A"},
      {{"add", "--expires", "never", "T"}, "the body, line 2, column 3: U+1F389", "ok\nno\xf0\x9f\x8e\x89\n"},
      {{"add", "--expires", "never", "T"}, "SEPARATOR is not set in the control file", "", {"-SEPARATOR"}},
      {{"add", "--end", "--expires", "never", "T"}, "has no separator line \"*****\"", "", {}, &noSeparatorLast},
      {{"remove", "3"}, "there is no item 3: NEWS.TXT holds 2 items; nothing was removed"},
      {{"remove", "2", "1", "3"}, "there is no item 3"},
      // The board.
      {{"list"}, "NEWSPATH is not set in the control file", "", {"-NEWSPATH"}},
      {{"add", "--expires", "never", "T"}, "NEWSPATH is not set", "", {"-NEWSPATH"}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE("bulletix-news" + line);
    Board board;
    NewsBoardControl(board, c.control);
    board.write("news.txt", *c.news);
    ProgramResult run = testing::RunProgramWithInput(BULLETIX_NEWS_BINARY, {c.args, board.path(), {}}, c.input);
    EXPECT_EQ(run.status, 2);
    // Only a part of the message is compared, so a row can give the words that tell its refusal
    // from the others. The prefix is checked on its own below.
    EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("bulletix-news: ")) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(board.read("news.txt"), *c.news);
    // No copy is left beside it; the lock that keeps maintenance runs apart
    // is the archive, which a change that took it leaves there, empty.
    std::vector<std::string> entries = testing::BoardEntries(board);
    // This relies on the entries being in name order, which puts news.old between the other two.
    // Only an empty archive is dropped from the list; one with text in it stays and fails the
    // comparison that follows.
    if (entries.size() == 3 && entries[1] == "news.old" && board.read("news.old").empty())
      entries.erase(entries.begin() + 1);
    EXPECT_EQ(entries, (std::vector<std::string>{"bulletix.ctl", "news.txt"}));
  }
}

// A missing file is a refusal for remove but an ordinary empty result for list, hence status 2 in
// one and 0 in the other.
TEST(NewsTool, RemovingWhenThereIsNoNewsFileMakesNone) {
  Board board;
  NewsBoardControl(board);
  ProgramResult run = RunNews(board, {"remove", "1"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "bulletix-news: there is no news file NEWS.TXT: nothing to remove\n");
  EXPECT_FALSE(board.exists("news.txt"));
  // list says there is nothing, and prints no item.
  ProgramResult list = RunNews(board, {"list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "");
  EXPECT_NE(list.err.find("no items"), std::string::npos) << list.err;
}

// RUNMAINT NO keeps maintenance out of the bulletin run in the middle, so the last comparison sees
// only what add and remove did to the file.
TEST(NewsTool, AnItemGoesFromAddThroughListAndTheBulletinsToRemove) {
  Board board;
  NewsBoardControl(board, {"RUNMAINT NO"});
  board.write("news.txt", kTwoItems);

  // Without --end the new item goes to the front, so it is item 1 and the two older ones become 2
  // and 3.
  ProgramResult first =
      RunNews(board, {"add", "--expires=2027-01-31", "Pizza tonight"}, "Bring a friend.\nDoors open at eight.\n");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "bulletix-news: added \"Pizza tonight\" to NEWS.TXT as item 1 of 3; it expires on 2027-01-31\n");
  EXPECT_EQ(first.out, "");
  // The "--" ends the options; without it a title that begins with a hyphen would be taken for
  // one. --shown puts its text where the date line of today would stand.
  ProgramResult last =
      RunNews(board, {"add", "--end", "--expires", "never", "--shown", "Every day", "--", "-Node 2 is down-"});
  EXPECT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(last.err, "bulletix-news: added \"-Node 2 is down-\" to NEWS.TXT as item 4 of 4; it does not expire\n");
  const std::string pizza = testing::DosLines(
      {kTodayLine, "31-01-2027", "Pizza tonight", "Bring a friend.", "Doors open at eight.", "*****"});
  // "never" is written as the last day of the accepted range, 31 December 2107. No input was
  // given, so the separator follows the heading directly.
  const std::string node = testing::DosLines({"Every day", "31-12-2107", "-Node 2 is down-", "*****"});
  // The steps below count on these four items in this order, so the test stops here if the file
  // differs.
  ASSERT_EQ(board.read("news.txt"), pizza + kTwoItems + node);

  ProgramResult list = RunNews(board, {"list"});
  EXPECT_EQ(list.status, 0);
  // The second column is the file's own first line as it stands, the third is the expiry as an ISO
  // date. Item 3 has the word "never" in the file and item 4 has 31-12-2107; both are listed as
  // never.
  EXPECT_EQ(list.out,
            "1  22-12-2026  2027-01-31  live     Pizza tonight\n"
            "2  01-12-2026  2027-01-31  live     Welcome\n"
            "3  02-12-2026  never       live     Rules\n"
            "4  Every day   never       live     -Node 2 is down-\n");
  EXPECT_EQ(list.err, "");

  {
    SCOPED_TRACE("the bulletins");
    ASSERT_EQ(testing::RunTestBuild(board, "BULLETIX_TEST_TODAY", kToday).status, 0);
    // The loop over the texts must come before the order checks: find gives npos, the largest
    // value, for a missing text, so "Pizza tonight" would count as standing before a "Welcome"
    // that is not there at all.
    for (const std::string& name : testing::kBulletins) {
      std::string bulletin = board.read(name);
      for (const char* text : {"Pizza tonight", "Bring a friend.", "Doors open at eight.", "-Node 2 is down-",
                               "Every day", "Welcome", "Rules"})
        EXPECT_NE(bulletin.find(text), std::string::npos) << name << " lacks " << text;
      EXPECT_LT(bulletin.find("Pizza tonight"), bulletin.find("Welcome")) << name;
      EXPECT_LT(bulletin.find("Rules"), bulletin.find("-Node 2 is down-")) << name;
    }
  }

  // The higher number comes first, so both numbers mean the same items whether or not the others
  // move up after a removal. The messages follow the order of the command line.
  ProgramResult removed = RunNews(board, {"remove", "4", "1"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.err,
            "bulletix-news: removed item 4 \"-Node 2 is down-\" from NEWS.TXT\n"
            "bulletix-news: removed item 1 \"Pizza tonight\" from NEWS.TXT\n");
  EXPECT_EQ(board.read("news.txt"), kTwoItems);
}

#if defined(BULLETIX_HAVE_JSON_PARSER)
TEST(NewsTool, ListAsJsonHoldsEveryItemForScripts) {
  Board board;
  NewsBoardControl(board);
  // The first item expired on 1 December, three weeks before today. Its quotes, backslash, tab,
  // empty line and code page 437 byte 0x82 each need care in JSON: the byte must come out as é in
  // UTF-8, and the empty line must remain an element of the body.
  board.write("news.txt", testing::DosLines({"01-12-2026", "01-12-2026", "Old \"news\"", "Caf\x82 at \\ noon", "",
                                             "\ttabbed", "*****"}) +
                              kTwoItems);
  ProgramResult list = RunNews(board, {"list", "--json"});
  ASSERT_EQ(list.status, 0) << list.err;
  nlohmann::json items = nlohmann::json::parse(list.out);
  ASSERT_TRUE(items.is_array());
  ASSERT_EQ(items.size(), 3u);
  // Comparing parsed values leaves the order of the keys and the blanks between them free.
  EXPECT_EQ(items[0], nlohmann::json::parse(R"({"number": 1, "shown": "01-12-2026", "expires": "2026-12-01",
      "state": "expired", "heading": "Old \"news\"", "body": ["Café at \\ noon", "", "\ttabbed"]})"));
  EXPECT_EQ(items[1]["expires"], "2027-01-31");
  EXPECT_EQ(items[1]["state"], "live");
  EXPECT_EQ(items[1]["body"], nlohmann::json::array({"Say hello."}));
  // "never" is no date: such an item never expires.
  EXPECT_TRUE(items[2]["expires"].is_null());
  EXPECT_EQ(items[2]["number"], 3);
  EXPECT_EQ(items[2]["heading"], "Rules");

  // An empty news file must still give valid JSON, an empty array, so that a script can parse the
  // output without a special case.
  board.write("news.txt", "");
  EXPECT_EQ(nlohmann::json::parse(RunNews(board, {"list", "--json"}).out), nlohmann::json::array());
}
#elif !defined(_WIN32)
// The Windows build looks for headers in the cross compiler's own tree, where
// no JSON parser is; the JSON is the same text there, and the Linux builds
// parse it.
TEST(NewsTool, ListAsJsonHoldsEveryItemForScripts) {
  // The test keeps its name and reports itself as skipped, so a build without the parser shows the
  // gap in its results.
  GTEST_SKIP() << "nlohmann-json3-dev is not installed: the JSON of list is not parsed";
}
#endif

TEST(NewsTool, AnItemThatHasExpiredIsArchivedWholeByMaintenance) {
  Board board;
  NewsBoardControl(board, {"RUNMAINT YES"});
  board.write("news.txt", kTwoItems);
  // The archive starts empty, so after the run it must equal the one expired item and nothing
  // else.
  board.write("news.old", "");
  // A date in the past is accepted with a warning, not refused: the status is 0 and the item is
  // written. The body comes with CR LF ends here and must not gain a second CR.
  ProgramResult added = RunNews(board, {"add", "--end", "--expires=2026-12-01", "Yesterday's event"},
                                "It was fun.\r\nThanks to all.\r\n");
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.err.find("warning: the item expires on 2026-12-01, which is not after today"), std::string::npos)
      << added.err;
  EXPECT_NE(RunNews(board, {"list"}).out.find("3  22-12-2026  2026-12-01  expired  Yesterday's event"),
            std::string::npos);

  // Maintenance is done by the bulletin program, not by bulletix-news. The item must leave the
  // news file and reach the archive with its dates, heading, body and separator, while the two
  // live items keep every byte.
  ASSERT_EQ(testing::RunTestBuild(board, "BULLETIX_TEST_TODAY", kToday).status, 0);
  EXPECT_EQ(board.read("news.txt"), kTwoItems);
  EXPECT_EQ(board.read("news.old"), testing::DosLines({kTodayLine, "01-12-2026", "Yesterday's event", "It was fun.",
                                                       "Thanks to all.", "*****"}));
}

// Runs `bulletix-lint --to-cp437` on a UTF-8 text and gives what it wrote.
std::string LintConverted(const std::string& utf8) {
  // The conversion has a board of its own, so its files never mix with those of the test. "(none)"
  // stands for an output file that was not written, and makes the caller's comparison fail with a
  // readable text.
  Board board;
  board.write("in.txt", utf8);
  RunLint(board, {"--to-cp437", "in.txt", "out.txt"});
  return board.exists("out.txt") ? board.read("out.txt") : "(none)";
}

TEST(NewsTool, Utf8IsConvertedAsLintConvertsAndCodePage437IsTakenAsItIs) {
  // `replace` decides both whether --replace is passed and whether the warning about the replaced
  // character is expected.
  struct Case {
    std::string title;
    std::string body;
    bool replace;
    std::string heading;  // code page 437
  };
  // The word brûlée is split before its last "e" because a hex escape takes every hex digit that
  // follows: "\xa9e" would be read as one number.
  const std::vector<Case> cases = {
      {"Caf\xc3\xa9 \xe2\x80\x9cGrand\xe2\x80\x9d opening \xe2\x80\x94 today",
       "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
       "e\n"
       "\xc2\xbd price, \xe2\x80\x98really\xe2\x80\x99\xe2\x80\xa6\n",
       false, "Caf\x82 \"Grand\" opening - today"},
      {"Tea \xe4\xbc\x9a", "Party \xf0\x9f\x8e\x89 at nine\n", true, "Tea ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Board board;
    NewsBoardControl(board);
    std::vector<std::string> args = {"add", "--expires", "never", c.title};
    // The option goes right after the command, since an option of add is not accepted before it.
    if (c.replace) args.insert(args.begin() + 1, "--replace");
    ProgramResult run = RunNews(board, args, c.body);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string dosBody;
    // Lint gets the text with the CR LF ends that the news file will have, so the two results can
    // be compared byte for byte.
    for (char ch : c.body) dosBody += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::string expected = LintConverted(c.title + "\r\n" + dosBody);
    std::string news = board.read("news.txt");
    // The date line takes bytes 0 to 11, ten characters and CR LF. The search from 12 therefore
    // finds the end of the expiry line at 22, and 22 + 2 = 24 is where the heading starts.
    std::string written = news.substr(news.find("\r\n", 12) + 2);  // from the heading on
    EXPECT_EQ(written, expected + "*****\r\n");
    // The literal heading is checked as well, because a mistake that lint and bulletix-news made
    // alike would pass the comparison above.
    EXPECT_TRUE(written.starts_with(c.heading + "\r\n")) << written;
    // The warning must appear when characters were replaced and be absent otherwise. "Tea " fills
    // columns 1 to 4, so U+4F1A stands in column 5.
    EXPECT_EQ(c.replace, run.err.find("warning: the TITLE, column 5: U+4F1A") != std::string::npos) << run.err;
  }

  // Code page 437 (é, è) is no UTF-8 and is written byte for byte. A
  // Windows command line is UTF-16 and holds no such byte: there only the
  // body, read from standard input, can be code page 437.
#if defined(_WIN32)
  const std::string title = "Caf\xC3\xA9";  // é in UTF-8, written as 130
#else
  const std::string title = "Caf\x82";
#endif
  Board board;
  NewsBoardControl(board);
  ASSERT_EQ(RunNews(board, {"add", "--expires", "never", title}, "cr\x8Ame\n").status, 0);
  EXPECT_EQ(board.read("news.txt"), testing::DosLines({kTodayLine, "31-12-2107", "Caf\x82", "cr\x8Ame", "*****"}));
}

TEST(NewsTool, DatesAreWrittenInTheBoardsLayoutAndListedAsIsoDates) {
  struct Case {
    const char* useUsDate;
    const char* today;
    const char* expiry;
    const char* never;
  };
  // Only the file follows USEUSDATE, and with it the shown column that list copies from the file.
  // The command line and the expiry column use ISO dates in both rows.
  for (const Case& c : {Case{"USEUSDATE NO", kTodayLine, "31-01-2027", "31-12-2107"},
                        Case{"USEUSDATE YES", kTodayUsLine, "01-31-2027", "12-31-2107"}}) {
    SCOPED_TRACE(c.useUsDate);
    Board board;
    NewsBoardControl(board, {c.useUsDate});
    ASSERT_EQ(RunNews(board, {"add", "--expires", "2027-01-31", "Dated"}).status, 0);
    ASSERT_EQ(RunNews(board, {"add", "--end", "--expires", "never", "Lasting"}).status, 0);
    EXPECT_EQ(board.read("news.txt"),
              testing::DosLines({c.today, c.expiry, "Dated", "*****", c.today, c.never, "Lasting", "*****"}));
    EXPECT_EQ(RunNews(board, {"list"}).out, std::string("1  ") + c.today + "  2027-01-31  live     Dated\n" + "2  " +
                                                c.today + "  never       live     Lasting\n");
    // The 12th day of the month is no 13th month in either layout.
    ASSERT_EQ(RunNews(board, {"add", "--expires", "2027-02-13", "Thirteenth"}).status, 0);
    EXPECT_NE(RunNews(board, {"list"}).out.find("2027-02-13  live     Thirteenth"), std::string::npos);
  }
}

TEST(NewsTool, TheFilesOwnLineEndsAndWhatFollowsItsCtrlZAreKept) {
  struct Case {
    const char* what;
    std::string news;
    std::string lineEnd;
    std::string tail;           // what stays after the items
    std::string firstEnd = "";  // the end of the first item's last line, when not `lineEnd`
  };
  // The text after the Ctrl-Z is a separate literal because its first letter, "e", is a hex digit
  // and would become part of the escape "\x1a".
  const std::vector<Case> cases = {
      {"Unix LF", "01-12-2026\n31-01-2027\nWelcome\nSay hello.\n*****\n", "\n", ""},
      {"CR LF", testing::DosLines({"01-12-2026", "31-01-2027", "Welcome", "Say hello.", "*****"}), "\r\n", ""},
      {"after a Ctrl-Z", testing::DosLines({"01-12-2026", "31-01-2027", "Welcome", "*****"}), "\r\n",
       "\x1a"
       "editor's junk\r\n"},
      {"LF before a Ctrl-Z", "01-12-2026\n31-01-2027\nWelcome\n*****\n", "\n", "\x1a"},
      {"no line end at the end", "01-12-2026\r\n31-01-2027\r\nWelcome\r\n*****", "\r\n", ""},
      {"lone CR", "01-12-2026\r31-01-2027\rWelcome\r*****\r", "\r", ""},
      // An LF is text there, and one after the item's last CR would join it.
      {"lone CR before an LF", "\n01-12-2026\r31-01-2027\rWelcome\r*****\r", "\r", "", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    NewsBoardControl(board);
    const std::string original = c.news + c.tail;
    board.write("news.txt", original);
    ASSERT_EQ(RunNews(board, {"add", "--expires", "never", "First"}, "body\n").status, 0);
    ASSERT_EQ(RunNews(board, {"add", "--end", "--expires", "never", "Last"}).status, 0);
    const std::string& e = c.lineEnd;
    std::string first =
        kTodayLine + e + "31-12-2107" + e + "First" + e + "body" + e + "*****" + (c.firstEnd.empty() ? e : c.firstEnd);
    std::string last = kTodayLine + e + "31-12-2107" + e + "Last" + e + "*****" + e;
    // When the last line has no end, add --end must supply one before the new item, or its date
    // would join the separator.
    std::string items = c.news.ends_with(e) ? c.news : c.news + e;
    // The item added with --end goes before the Ctrl-Z, which ends the text; behind it the item
    // would not be read as news.
    EXPECT_EQ(board.read("news.txt"), first + items + last + c.tail);
    // Numbers are counted afresh in each run: once "First" is gone, "Welcome" is item 1 and "Last"
    // is item 2.
    ASSERT_EQ(RunNews(board, {"remove", "1"}).status, 0);
    ASSERT_EQ(RunNews(board, {"remove", "2"}).status, 0);
    // The comparison is with `items`, not `original`, because a line end supplied for the last
    // line stays after the removal.
    EXPECT_EQ(board.read("news.txt"), items + c.tail);
  }
}

TEST(NewsTool, WhatItWarnsOfIsWhatLintWarnsOf) {
  const std::string x80(80, 'x');
  struct Case {
    std::vector<std::string> args;  // after add --expires never
    std::string input;
    std::string warning;
    int style = 2;
  };
  // The UTF-8 title ßñÅ becomes the code page 437 bytes E1 A4 8F, which happen to form one valid
  // three-byte UTF-8 character, so a reader of the file could take it for UTF-8. The title lengths
  // 70 and 78 are each one more than the limit that their warning names.
  const std::vector<Case> cases = {
      // Code page 437 letters that are a UTF-8 character too, in each line.
      {{"v\xc3\x9f\xc3\xb1\xc3\x85"}, "", "the TITLE \"v\xc3\x9f\xc3\xb1\xc3\x85\" reads as UTF-8 text"},
      {{"T"}, "\xc3\x9f\xc3\xb1\xc3\x85 ok\n", "the body line \"\xc3\x9f\xc3\xb1\xc3\x85 ok\" reads as UTF-8"},
      {{"--shown", "\xc3\x9f\xc3\xb1\xc3\x85", "T"}, "", "--shown \"\xc3\x9f\xc3\xb1\xc3\x85\" reads as UTF-8"},
      // What the bulletins cut.
      {{"--no-wrap", "T"}, x80 + "\n", "body line 1 is 80 characters"},
      {{"--shown", "Monday 22nd", "T"}, "", "--shown is 11 characters"},
      {{std::string(70, 'h')}, "", "the TITLE is 70 characters: style 1 shows only its first 69", 1},
      {{std::string(78, 'h')}, "", "the TITLE is 78 characters: the folder tab shows only its first 77"},
      // Body lines that look like the start of another item.
      {{"T"}, "01-02-2027 news\n02-02-2027\n", "look like the date lines of another item"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    Board board;
    NewsBoardControl(board, {}, c.style);
    std::vector<std::string> args = {"add", "--expires", "never"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramResult run = RunNews(board, args, c.input);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.starts_with("bulletix-news: warning: ")) << run.err;
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    // Status 1 is lint's answer for a file with warnings. The second run happens only if the check
    // fails, to put lint's words into the message.
    EXPECT_EQ(RunLint(board).status, 1) << RunLint(board, {}).out;
  }
}

TEST(NewsTool, AFailedFileOperationIsSaidInWordsWithItsStatus) {
  struct Case {
    std::string newsPath;
    std::vector<std::string> args;
    int status;
    std::string words;
  };
  // The error number is also the exit status, 3 or 5, unlike the 2 of a refused command. The rows
  // for add and remove leave out the start of the message, because only its end is compared.
  const std::vector<Case> cases = {
      {"nodir\\news.txt", {"list"}, 3, "cannot read the news file NODIR\\NEWS.TXT: no such directory (error 3)"},
      {"nodir\\news.txt",
       {"add", "--expires", "never", "T"},
       3,
       "the news file NODIR\\NEWS.TXT: no such directory (error 3)"},
      {"dir.txt", {"list"}, 5, "cannot read the news file DIR.TXT: is a directory (error 5)"},
      {"dir.txt", {"add", "--expires", "never", "T"}, 5, "the news file DIR.TXT: is a directory (error 5)"},
      {"dir.txt", {"remove", "1"}, 5, "the news file DIR.TXT: is a directory (error 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newsPath + " " + c.args[0]);
    Board board;
    NewsBoardControl(board, {"NEWSPATH " + c.newsPath});
    // The directory has the name of a news file, so opening it is what fails. The rows with nodir
    // do not use it.
    board.makeDirectory("dir.txt");
    ProgramResult run = RunNews(board, c.args, "body\n");
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.err.starts_with("bulletix-news: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with(c.words + "\n")) << run.err;
    // Standard output carries list's data, and no runtime error line.
    EXPECT_EQ(run.out, "");
    // Refused before the archive that holds the lock is made.
    EXPECT_FALSE(board.exists("dir.old"));
  }
}

TEST(NewsTool, FindsTheControlFileAsBulletixDoes) {
  Board board;
  NewsBoardControl(board);
  board.write("news.txt", testing::DosLines({"01-12-2026", "never", "Day", "*****"}));
  // This control file names another news file, and the headings differ, so the first line of list
  // shows which of the two control files was read.
  board.write("night.ctl", "NEWSPATH night.txt\r\nSEPARATOR *****\r\n");
  board.write("night.txt", testing::DosLines({"01-12-2026", "never", "Welcome", "*****"}));
  struct Case {
    std::vector<std::string> args;
    std::string firstHeading;
  };
  // -CFG<file> and -CFG <file>, before the command or among its arguments.
  for (const Case& c : std::vector<Case>{
           {{"-CFGnight.ctl", "list"}, "Welcome"}, {{"list", "-cfg", "NIGHT.CTL"}, "Welcome"}, {{"list"}, "Day"}}) {
    ProgramResult run = RunNews(board, c.args);
    EXPECT_EQ(run.status, 0) << c.args[0] << run.err;
    EXPECT_TRUE(run.out.starts_with("1  01-12-2026  never       live     " + c.firstHeading + "\n")) << run.out;
  }
  ASSERT_EQ(RunNews(board, {"add", "-CFG", "night.ctl", "--expires", "never", "Tonight"}).status, 0);
  EXPECT_EQ(board.read("night.txt"), testing::DosLines({kTodayLine, "31-12-2107", "Tonight", "*****", "01-12-2026",
                                                        "never", "Welcome", "*****"}));
}

// Random texts for the property below: printable ASCII and accented letters
// in UTF-8, of up to 200 characters.
class RandomText {
 public:
  // A fixed seed repeats the same texts, so a failure can be run again. The sequence may differ
  // between standard libraries, because the standard does not fix how a distribution maps the
  // generator's numbers. Every draw moves the generator on, so one draw more or less changes all
  // later texts.
  explicit RandomText(std::uint32_t seed) : random_(seed) {}

  // Gives 0 to bound - 1, each equally likely; `bound` must be at least 1.
  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

  // A body line: mostly random text, at times one that comes near a rule of
  // the format (a date line, the separator's letters, an empty or blank
  // line, a row's width without a blank, blanks at its end).
  std::string line() {
    static const char* const kNearRules[] = {"",           "   ",     "01-02-2027", "02-01-2027 and on",
                                             "31-12-2107", "****",    "***** ",     "end",
                                             "END",        "--End--", "1-2-2027",   "   *****"};
    // Three of the eight values give a special line, so five lines in eight are plain random text.
    // Case 1 gives 60 to 79 letters without a break and two blanks; case 2 gives up to 99 leading
    // blanks before the text.
    switch (below(8)) {
      case 0:
        return kNearRules[below(static_cast<int>(std::size(kNearRules)))];
      case 1:
        return std::string(static_cast<std::size_t>(60 + below(20)), 'x') + "  ";
      case 2:
        return std::string(static_cast<std::size_t>(below(100)), ' ') + text(80);
      default:
        return text(200);
    }
  }

  std::string text(int longest) {
    static const char* const kAccented[] = {"\xc3\xa9", "\xc3\xa8", "\xc3\xbc", "\xc3\xb1",     "\xc3\x85",
                                            "\xc3\xa7", "\xc3\x9f", "\xc2\xa3", "\xe2\x80\x94", "\xe2\x80\x9c"};
    // One text in four may use the full length; the others stop at 60 characters, so that most
    // items stay near ordinary size. The count is in characters: an accented one adds two or three
    // bytes.
    int length = below(4) == 0 ? below(longest + 1) : below(std::min(longest, 60) + 1);
    std::string text;
    for (int i = 0; i < length; ++i) {
      // Of 20 values, 0 gives an accented character, 1 to 4 a blank and the other 15 a visible
      // ASCII character, from 33 "!" to 126 "~".
      int pick = below(20);
      if (pick == 0) {
        text += kAccented[below(static_cast<int>(std::size(kAccented)))];
      } else if (pick < 5) {
        text += ' ';
      } else {
        text += static_cast<char>(' ' + 1 + below(94));
      }
    }
    return text;
  }

 private:
  std::mt19937 random_;
};

TEST(NewsTool, LintAcceptsEveryNewsFileWrittenWithoutAWarning) {
  struct BoardCase {
    int style;
    std::vector<std::string> control;
  };
  // The separators END and --END-- meet the near misses in RandomText::line, such as "end" and
  // "--End--", while the other boards meet "****" and "***** ".
  const std::vector<BoardCase> boards = {
      {1, {}},
      {1, {"TITLESTR Owl BBS news of the day", "USEUSDATE YES"}},
      {2, {"SEPARATOR END"}},
      {4, {"TITLESTR Latest"}},
      {7, {"TITLESTR Notices", "USEUSDATE YES", "SEPARATOR --END--"}},
  };
  // One generator serves all boards in turn, so adding a board or a round before the end changes
  // the texts of those after it.
  RandomText random(2026'12'22);
  for (const auto& [style, control] : boards) {
    Board board;
    NewsBoardControl(board, control, style);
    // Counts the items now in the file; it gives the number of an item that was added at the end.
    int items = 0;
    for (int round = 0; round < 30; ++round) {
      std::string title = random.text(200);
      std::string body;
      for (int lines = random.below(5); lines > 0; --lines) body += random.line() + "\n";
      bool atEnd = random.below(2) == 1;
      // One item in three never expires. The others get a year from 2027 to 2096, a month from 01
      // to 09 and a day from 10 to 19, which exists in every month and is later than today.
      std::string expiry = random.below(3) == 0
                               ? "never"
                               : "20" + std::to_string(27 + random.below(70)) + "-0" +
                                     std::to_string(1 + random.below(9)) + "-1" + std::to_string(random.below(10));
      std::vector<std::string> args = {"add", "--expires", expiry};
      if (atEnd) args.emplace_back("--end");
      // A random title may start with a hyphen and must not be read as an option.
      args.emplace_back("--");
      args.push_back(title);
      std::string before = board.exists("news.txt") ? board.read("news.txt") : "(none)";
      ProgramResult run = RunNews(board, args, body);
      std::string trace = "style " + std::to_string(style) + ", round " + std::to_string(round) + ": TITLE " + title +
                          "\nbody:\n" + body + "\nbulletix-news said:\n" + run.err;
      // Random text may rightly be refused, so status 2 is no failure here, but the file must then
      // be as it was, or still be missing.
      if (run.status == 2) {  // refused (a separator in the text, a blank title): nothing written
        EXPECT_EQ(before, board.exists("news.txt") ? board.read("news.txt") : "(none)") << trace;
        continue;
      }
      ASSERT_EQ(run.status, 0) << trace;
      ++items;
      if (run.err.find("warning: ") != std::string::npos) {
        // It said what bulletix will make of the item: take it out again, so
        // that the file holds only items written without a warning.
        std::string number = atEnd ? std::to_string(items) : "1";
        ASSERT_EQ(RunNews(board, {"remove", number}).status, 0) << trace;
        --items;
        // If this add made the news file, the removal leaves it empty and does not delete it, so
        // "(none)" before corresponds to "" now.
        EXPECT_EQ(board.read("news.txt"), before == "(none)" ? "" : before) << trace;
        continue;
      }
      // Lint runs after every item that is kept, not once at the end, so a failure points to the
      // item just added. Its full output goes into the message.
      ProgramResult lint = RunLint(board, {});
      EXPECT_EQ(lint.status, 0) << trace << "\nbulletix-lint said:\n" << lint.out << lint.err;
    }
  }
}

}  // namespace
}  // namespace bulletix
