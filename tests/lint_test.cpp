// bulletix-lint on scratch boards: the keyword report, a warning with its
// exact text for every trap of the control file and the news file, the
// summary, and the real binary's exit statuses and colours.
#if !defined(_WIN32)  // modes and setpriv
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "lint/lint_run.h"
#include "support/board.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#if !defined(_WIN32)  // pseudo-terminals
#include "support/terminal_run.h"
#endif

namespace bulletix {
namespace {

// The name lint gives the news file (NEWSPATH NEWS.TXT, news.txt on the
// disk): the entry it found on Linux; on Windows, which finds a name in any
// case itself, the spelling of the control file.
// The .ASC bulletin the board lacks is named as bulletix will make it: in
// lower case on Linux, as the control file spells it on Windows.
#if defined(_WIN32)
const std::string kNewsShown = "NEWS.TXT";
const std::string kNewAscShown = "NEWS.ASC";
#else
// Expected messages are built from this constant and kNewAscShown instead of literal names, so one
// expected text serves both platforms. The control files here mix cases (news.txt, NEWS.TMP), and
// lint stores a path upper-cased, so neither the stored value nor the control file's spelling can
// be compared directly with what is shown on Linux.
const std::string kNewsShown = "news.txt";
const std::string kNewAscShown = "news.asc";
#endif

using testing::DosLines;
using testing::ScratchDir;

// What one lint run left behind. The tests expect status 0 for nothing to warn about, 1 for
// warnings and 2 when a file cannot be read or the arguments are wrong; -1 is none of these, so a
// status that was never set cannot pass for a result. Notes and warnings land in report, errors in
// errors.
struct LintRun {
  int status = -1;
  std::string report;
  std::string errors;
};

// A whole lint run in-process, today being 22 December 2026 unless `today`
// says otherwise.
LintRun RunLint(const ScratchDir& board, std::vector<std::string> args = {},
                CalendarDate today = CalendarDate{2026, 12, 22}) {
  // The control file and the relative paths inside it are named without a directory, so lint must
  // run with the board as the current directory. The object stays alive until the function returns
  // and so covers the whole of LintMain.
  testing::ScopedCurrentDirectory here(board.path());
  // The summary prints today's date and counts items against it, so the expected texts hold only
  // on a fixed day. Set it before LintMain is called.
  SetTodayForTesting(today);
  lint::LintOutput output;
  LintRun run;
  // The output structure holds pointers into run, so LintMain appends straight to the strings that
  // are returned. Both objects live in this function, and run must be declared before its members'
  // addresses are taken.
  output.report = &run.report;
  output.errors = &run.errors;
  run.status = lint::LintMain(args, output);
  // The date set above is not tied to a scope, so it is cleared by hand before returning;
  // otherwise it would still be in force for whatever runs next in this process.
  ClearTodayForTesting();
  return run;
}

// Splits at LF. A text that ends in LF gives no empty last element, so "a\nb\n" is two lines, a
// last line without LF still counts, and an empty text gives an empty vector. Empty lines in the
// middle are kept, which lets a whole report be compared with a list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares whole lines, not substrings: a warning with one word more or less than expected does
// not match. The wording of a message is therefore part of what the tests hold lint to.
bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : Lines(text))
    if (l == line) return true;
  return false;
}

// Picks lines by the marker between position and message, so notes and errors drop out and the
// report's order is kept. The tests that compare this list with an expected one therefore also
// check the order and that there is no further warning.
std::vector<std::string> Warnings(const std::string& text) {
  std::vector<std::string> warnings;
  for (const std::string& line : Lines(text))
    if (line.find(": warning: ") != std::string::npos) warnings.push_back(line);
  return warnings;
}

// A control file with nothing to warn about; a trap is added as line 7.
const std::vector<std::string> kCleanControl = {"NEWSPATH news.txt", "ASCPATH news",    "ASCEXT",
                                                "STYLE 2",           "SEPARATOR *****", "TITLESTR Night Owl"};
const std::vector<std::string> kCleanItem = {"01-12-2026", "31-12-2026", "Door games closed on Sunday",
                                             "The door server gets a new disk.", "*****"};

// Ends each line with CR LF, the last one too. An empty list therefore gives a file of zero bytes,
// while a list holding one empty string gives a file with one empty line; the traps for empty
// files and empty lines depend on that difference.
std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::vector<std::string> Plus(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// The counterpart of the trap tests: input that comes close to several traps must give no warning
// at all. The listed body lines start with a date but have text after it, so they must not be
// taken for the dates of an item whose separator was forgotten.
TEST(Lint, ACleanBoardHasNothingToWarnAbout) {
  ScratchDir board;
  board.write("bulletix.ctl", Joined(kCleanControl));
  // Code page 437 box art can look like UTF-8 by chance ("\xCD\xBB" is a valid
  // two-byte character): it is no UTF-8 text.
  std::vector<std::string> art = {"01-12-2026",
                                  "31-12-2026",
                                  "Boxes",
                                  "\xC9\xCD\xCD\xBB \xDA\xC4\xC4\xBF",
                                  "\xBA caf\x82 \xBA \xB3 \x9A \xB3",
                                  "\xC8\xCD\xCD\xBC \xC0\xC4\xC4\xD9",
                                  "24-12-2026 Christmas party",  // a body may list dates
                                  "31-12-2026 New Year's Eve",
                                  "*****"};
  board.write("news.txt", Joined(Plus(kCleanItem, art)));
  LintRun run = RunLint(board);
  EXPECT_EQ(run.status, 0) << run.report;
  EXPECT_EQ(Warnings(run.report), std::vector<std::string>{});
  EXPECT_EQ(run.errors, "");
}

// Walks through the ways a value is stored: kept as written (SYSOP), upper-cased (paths,
// PAUSECODE), converted ($0F to 15, yes to YES), or ignored (the text after ASCEXT). BBSNAME
// stands before TITLESTR because @BBS@ is replaced when the title line is read.
TEST(Lint, KeywordReportSaysWhatEachLineStored) {
  ScratchDir board;
  board.write("bulletix.ctl",
              Joined({"; the Night Owl's settings", "SYSOP Ann Example", "BBSNAME Night Owl", "TITLESTR @BBS@ News",
                      "NEWSPATH news.txt", "ASCPATH news", "ASCEXT whatever", "RIPEXT", "STYLE 2", "BOXCOLOUR $0F",
                      "RUNMAINT yes", "USECLEAR NO", "SEPARATOR *****", "PAUSECODE @pause@", ""}));
  board.write("news.txt", Joined(kCleanItem));
  LintRun run = RunLint(board);
  EXPECT_EQ(run.status, 0) << run.report;
  std::vector<std::string> expected = {
      "bulletix.ctl:2: note: SYSOP = \"Ann Example\"",
      "bulletix.ctl:3: note: BBSNAME = \"Night Owl\"",
      "bulletix.ctl:4: note: TITLESTR = \"Night Owl News\" (@BBS@ replaced by BBSNAME)",
      "bulletix.ctl:5: note: NEWSPATH = \"NEWS.TXT\" (upper-cased); the news file is " + kNewsShown,
      "bulletix.ctl:6: note: ASCPATH = \"NEWS\" (upper-cased); the .ASC bulletin is " + kNewAscShown,
      "bulletix.ctl:7: note: ASCEXT: the ASC format is on (the text after the keyword is not used)",
      "bulletix.ctl:8: note: RIPEXT: the RIP format stays off (bulletix makes no RIP bulletin)",
      "bulletix.ctl:9: note: STYLE = 2",
      "bulletix.ctl:10: note: BOXCOLOUR = 15 (from \"$0F\")",
      "bulletix.ctl:11: note: RUNMAINT = YES",
      "bulletix.ctl:12: note: USECLEAR = NO",
      "bulletix.ctl:13: note: SEPARATOR = \"*****\"",
      "bulletix.ctl:14: note: PAUSECODE = \"@PAUSE@\" (upper-cased)",
      kNewsShown +
          ": note: 1 item; 0 expire today (22-12-2026) or earlier; 0 never expire; the next expiry date is "
          "31-12-2026 (line 2)",
  };
  EXPECT_EQ(Lines(run.report), expected);

  // With -q the notes on the settings disappear but the summary stays, so the only line left is
  // the last one of the full report.
  LintRun quiet = RunLint(board, {"-q"});
  EXPECT_EQ(Lines(quiet.report), std::vector<std::string>{expected.back()});
}

// Traces how a keyword cuts a line. SYSOP removes 5 characters and leaves " Ann, USECLEAR fan".
// USECLEAR is found there at column 7, counted in the shortened line, yet the cut takes its 8
// characters from the front: " Ann, US" goes and "ECLEAR fan" is left as the value. That is not
// YES, so the switch reads as NO.
TEST(Lint, AKeywordFoundInsideALineIsReportedWhereItWasFound) {
  ScratchDir board;
  board.write("bulletix.ctl", Joined(Plus(kCleanControl, {"SYSOP Ann, USECLEAR fan"})));
  board.write("news.txt", Joined(kCleanItem));
  LintRun run = RunLint(board);
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> line7;
  for (const std::string& line : Lines(run.report))
    if (line.rfind("bulletix.ctl:7:", 0) == 0) line7.push_back(line);
  // The order matters here as well: both notes on what was stored come first, then the warnings
  // about the cut, the value and the double match.
  EXPECT_EQ(line7, (std::vector<std::string>{
                       "bulletix.ctl:7: note: SYSOP = \"Ann, USECLEAR fan\"",
                       "bulletix.ctl:7: note: USECLEAR at column 7: USECLEAR = NO (\"ECLEAR fan\" is not YES)",
                       "bulletix.ctl:7: warning: USECLEAR stands at column 7 after SYSOP cut the line: bulletix cuts "
                       "the first 8 characters, \" Ann, US\", so USECLEAR = NO",
                       "bulletix.ctl:7: warning: USECLEAR value \"ECLEAR fan\" is neither YES nor NO: it reads as NO",
                       "bulletix.ctl:7: warning: line matched more than one keyword (SYSOP, USECLEAR): each keyword "
                       "found cuts the line before the next is looked for",
                   }));
}

// One board and one line its report must contain. The name appears only in failure messages, to
// tell which entry of a table failed, and warning is written without a line end because HasLine
// compares split lines.
struct Trap {
  const char* name;
  std::vector<std::string> control;
  std::vector<std::string> news;
  std::string warning;  // the exact line of the report
};

// Each trap of the control file, on an otherwise clean board.
std::vector<Trap> ControlTraps() {
  // Adds the trap after the six clean lines. Where the trap repeats a keyword of the clean file,
  // as STYLE 8 does, the added line is the later one and so the one that counts.
  auto with = [](std::string line) { return Plus(kCleanControl, {std::move(line)}); };
  // Drops the lines that start with the keyword, for traps that consist of a setting being absent.
  // The match is anchored at the line's start, so removing ASCEXT leaves ASCPATH in place. No line
  // is to blame for an absent setting, so the warnings expected for these entries carry the file
  // name without a number.
  auto without = [](std::string_view keyword) {
    std::vector<std::string> lines;
    for (const std::string& line : kCleanControl)
      if (line.rfind(keyword, 0) != 0) lines.push_back(line);
    return lines;
  };
  // Valid only for entries built by adding one line to kCleanControl. If that list grows or
  // shrinks, this number must change with it.
  std::string prefix = "bulletix.ctl:7: warning: ";
  // Some numbers behind the texts: a keyword cuts its own length from the line's front, so "
  // SYSOP John" loses "  SYS" and leaves "OP John"; 300 - 256 = 44 are the low 8 bits; "TITLESTR "
  // and 80 letters make 89 characters. Entries about SEPARATOR bring their own news so that its
  // last line still ends the item under the changed setting: nine asterisks are cut to eight, and
  // that news file ends in eight.
  return {
      {"KeywordNotInColumnOne", with("  SYSOP John"), kCleanItem,
       prefix + "SYSOP is not in column 1 (column 3): bulletix cuts the first 5 characters, \"  SYS\", so SYSOP = \"OP "
                "John\""},
      {"EarlierKeywordInTheValue", with("BBSNAME The SYSOP Lounge"), kCleanItem,
       prefix + "BBSNAME is not read: SYSOP, tested first, was found in the line and cut it"},
      {"MoreThanOneKeyword", with("SYSOP Ann, USECLEAR fan"), kCleanItem,
       prefix + "line matched more than one keyword (SYSOP, USECLEAR): each keyword found cuts the line before the "
                "next is looked for"},
      {"KeywordInLowerCase", with("sysop John"), kCleanItem,
       prefix + "\"sysop\" is not a keyword: keywords match only in capitals (SYSOP), so bulletix ignores this line"},
      {"ColourSpeltColor", with("BOXCOLOR 9"), kCleanItem,
       prefix + "\"BOXCOLOR\" is not a keyword (the keyword is BOXCOLOUR), so bulletix ignores this line"},
      {"KeywordMisspelt", with("STYEL 5"), kCleanItem,
       prefix + "\"STYEL\" is not a keyword (did you mean STYLE?), so bulletix ignores this line"},
      {"KeywordMisspeltTwice", with("BOXCOLR 9"), kCleanItem,
       prefix + "\"BOXCOLR\" is not a keyword (did you mean BOXCOLOUR?), so bulletix ignores this line"},
      {"NoKeywordAtAll", with("Night Owl settings"), kCleanItem,
       prefix + "no keyword in this line: bulletix ignores it (a comment line starts with \";\")"},
      {"NumberWithTrailingBlank", with("BOXCOLOUR 9 "), kCleanItem,
       prefix + "BOXCOLOUR value \"9 \" ends in a blank: it is no whole number and reads as 0"},
      {"NumberWithComment", with("BOXCOLOUR 9 ; blue"), kCleanItem,
       prefix + "BOXCOLOUR value \"9 ; blue\" has text after the number: it is no whole number (a comment needs a "
                "line of its own) and reads as 0"},
      {"NumberWithTab", with("BOXCOLOUR\t9"), kCleanItem,
       prefix + "BOXCOLOUR value \"<TAB>9\" holds a TAB: only blanks are skipped, so it is no whole number and reads "
                "as 0"},
      {"NumberOutOfRange", with("BOXCOLOUR 300"), kCleanItem,
       prefix + "BOXCOLOUR value \"300\" is outside 0 to 255: the setting keeps its low 8 bits, 44"},
      {"SwitchWithTrailingBlank", with("RUNMAINT YES "), kCleanItem,
       prefix + "RUNMAINT value \"YES \" ends in a blank: only YES exactly is on, so it reads as NO"},
      {"SwitchWithComment", with("USECLEAR YES ; clear"), kCleanItem,
       prefix + "USECLEAR value \"YES ; clear\" has text after YES: only YES exactly is on, so it reads as NO (a "
                "comment needs a line of its own)"},
      {"SwitchNeitherYesNorNo", with("USEUSDATE on"), kCleanItem,
       prefix + "USEUSDATE value \"on\" is neither YES nor NO: it reads as NO"},
      {"BbsBeforeBbsName", with("TITLESTR Welcome to @BBS@!"), kCleanItem,
       prefix + "TITLESTR uses @BBS@ before BBSNAME is set: the title reads \"Welcome to !\" (BBSNAME must come "
                "before TITLESTR)"},
      {"PathDirectoryMissing", with("ASCPATH nowhere\\news"), kCleanItem,
       prefix + "ASCPATH \"NOWHERE\\NEWS\": the directory of NOWHERE\\NEWS.ASC does not exist: bulletix stops with "
                "\"Error, file NOWHERE\\NEWS.ASC not found\""},
      {"PathOnUnmappedDrive", with("ASCPATH Q:\\bbs\\news"), kCleanItem,
       prefix + "ASCPATH \"Q:\\BBS\\NEWS\": drive Q: is not mapped (set BULLETIX_DRIVE_Q): bulletix stops with "
                "\"Error, file Q:\\BBS\\NEWS.ASC not found\""},
      {"FormatWithoutPath", with("ANSEXT"), kCleanItem,
       prefix + "the ANS format is on, but ANSPATH is not set: bulletix stops with \"Error, file .ANS not found\""},
      {"NoFormatEnabled", without("ASCEXT"), kCleanItem,
       "bulletix.ctl: warning: no format is enabled: bulletix makes no bulletin (enable one with ANSEXT, ASCEXT, "
       "ASLEXT or AVTEXT)"},
      {"SeparatorNotSet",
       without("SEPARATOR"),
       {"01-12-2026", "31-12-2026", "Heading", "Body", ""},
       "bulletix.ctl: warning: SEPARATOR is not set: an empty line ends an item's body in the bulletins, and news "
       "maintenance ends an item at its first empty line"},
      {"SeparatorEmpty",
       with("SEPARATOR"),
       {"01-12-2026", "31-12-2026", "Heading", "Body", ""},
       prefix + "SEPARATOR has no value: an empty line ends an item's body in the bulletins, and news maintenance "
                "ends an item at its first empty line"},
      {"SeparatorInLowerCase",
       with("SEPARATOR *end*"),
       {"01-12-2026", "31-12-2026", "Heading", "*END*"},
       prefix + "SEPARATOR \"*end*\" is stored upper-cased, \"*END*\": separator lines in the news file must be "
                "written \"*END*\""},
      {"StyleOutsideOneToSeven", with("STYLE 8"), kCleanItem,
       prefix + "STYLE is 8: only styles 1 to 7 draw an item, so the bulletins stay empty"},
      {"TextValueCut",
       with("SEPARATOR *********"),
       {"01-12-2026", "31-12-2026", "Heading", "********"},
       prefix + "SEPARATOR value is 9 characters: SEPARATOR keeps only the first 8"},
      {"ValueStartingWithTab", with("SYSOP\tAnn"), kCleanItem,
       prefix + "SYSOP value starts with a TAB: only blanks are skipped after the keyword, so the TAB is part of "
                "SYSOP"},
      {"LineOver80", with("TITLESTR " + std::string(80, 't')), kCleanItem,
       prefix + "line is 89 characters: bulletix reads only the first 80"},
      {"Utf8InControlFile", with("SYSOP Andr\xC3\xA9"), kCleanItem,
       prefix + "line holds UTF-8 text: U+00E9 \xC3\xA9 (shown as \"\xE2\x94\x9C\xE2\x8C\x90\"); the bulletins show "
                "code page 437, so convert the file with bulletix-lint --to-cp437"},
  };
}

// A trap may give further warnings, as a keyword found inside a line does, so the expected line
// only has to be among them. Status 1 also shows that the run got through both files, since an
// unreadable one would give 2. Each trap gets a fresh board, so no file carries over to the next.
TEST(Lint, EveryControlFileTrapHasItsWarning) {
  for (const Trap& trap : ControlTraps()) {
    ScratchDir board;
    board.write("bulletix.ctl", Joined(trap.control));
    board.write("news.txt", Joined(trap.news));
    LintRun run = RunLint(board);
    EXPECT_EQ(run.status, 1) << trap.name;
    EXPECT_TRUE(HasLine(run.report, trap.warning)) << trap.name << ":\n" << run.report;
  }
}

// Every setting but the enable flags takes the value of its last line; an
// earlier line has no effect, unless it is the BBSNAME that the final
// TITLESTR put in for @BBS@.
TEST(Lint, AKeywordGivenAgainMakesTheEarlierLineVoid) {
  // The added lines are 7 to 12: STYLE 3, BBSNAME, TITLESTR, BBSNAME, ASCEXT, STYLE 2. Together
  // with the clean file that makes three STYLE lines and two each of the others.
  ScratchDir board;
  board.write("bulletix.ctl", Joined(Plus(kCleanControl, {"STYLE 3", "BBSNAME Night Owl", "TITLESTR @BBS@ News",
                                                          "BBSNAME Owl", "ASCEXT", "STYLE 2"})));
  board.write("news.txt", Joined(kCleanItem));
  LintRun run = RunLint(board);
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> again;
  for (const std::string& line : Warnings(run.report))
    if (line.find("given again") != std::string::npos) again.push_back(line);
  EXPECT_EQ(again, (std::vector<std::string>{
                       "bulletix.ctl:3: warning: ASCEXT is given again on line 11: this line's ASCEXT has no effect",
                       "bulletix.ctl:4: warning: STYLE is given again on line 12: bulletix keeps the later value, so "
                       "this line's STYLE has no effect",
                       "bulletix.ctl:6: warning: TITLESTR is given again on line 9: bulletix keeps the later value, "
                       "so this line's TITLESTR has no effect",
                       "bulletix.ctl:7: warning: STYLE is given again on line 12: bulletix keeps the later value, so "
                       "this line's STYLE has no effect",
                   }))
      << run.report;
}

// An AVATAR attribute is background x 16 + foreground with its top bit
// cleared; one that comes to 26 puts a Ctrl-Z into the .AVT bulletin. Which
// colours meet depends on the style: style 1 lays the box, header, title and
// body colours on the line backgrounds, styles 2 to 7 use every colour alone.
TEST(Lint, AvatarAttributeThatIsACtrlZ) {
  const std::vector<std::string> avatar = {"NEWSPATH news.txt", "AVTPATH news", "AVTEXT", "SEPARATOR *****",
                                           "TITLESTR Night Owl"};
  // The common end of the warnings. It starts with a blank because it is joined to the setting's
  // name and value.
  std::string byte26 =
      " gives the AVATAR attribute byte 26 (background x 16 + foreground, top bit cleared): a "
      "board may take that Ctrl-Z for the end of the .AVT bulletin";
  struct Case {
    std::vector<std::string> control;
    std::vector<std::string> warnings;
  };
  // In the first case 1 x 16 + 10 = 26 as well, but style 2 does not combine the two colours, so
  // only the plain 26 is reported. In the second they meet under style 1, and 154 loses its top
  // bit: 154 - 128 = 26. In the third 9 x 16 + 10 = 154, which again comes to 26, reported at the
  // line of the colour laid on top and not at the background's.
  const Case cases[] = {
      {Plus(avatar, {"STYLE 2", "MAINTEXTCOLOUR 26", "LINE1BGCOLOUR 1", "HEADERCOLOUR 10"}),
       {"bulletix.ctl:7: warning: MAINTEXTCOLOUR 26" + byte26}},
      {Plus(avatar, {"STYLE 1", "LINE1BGCOLOUR 1", "HEADERCOLOUR 10", "PAUSEFGCOLOUR 154"}),
       {"bulletix.ctl:8: warning: HEADERCOLOUR 10 on LINE1BGCOLOUR 1" + byte26,
        "bulletix.ctl:9: warning: PAUSEFGCOLOUR 154" + byte26}},
      {Plus(avatar, {"STYLE 1", "LINE2BGCOLOUR 9", "BOXCOLOUR 10"}),
       {"bulletix.ctl:8: warning: BOXCOLOUR 10 on LINE2BGCOLOUR 9" + byte26}},
      {Plus(kCleanControl, {"MAINTEXTCOLOUR 26"}), {}},  // no .AVT bulletin
  };
  for (const Case& c : cases) {
    ScratchDir board;
    board.write("bulletix.ctl", Joined(c.control));
    board.write("news.txt", Joined(kCleanItem));
    std::vector<std::string> found;
    // Warnings returns copies of the lines, so the loop does not depend on the temporary run whose
    // report they came from. Filtering by the word AVATAR lets a case carry other warnings without
    // failing.
    for (const std::string& line : Warnings(RunLint(board).report))
      if (line.find("AVATAR") != std::string::npos) found.push_back(line);
    // Prints the case's seventh control line to tell the cases apart. A new case therefore needs
    // at least seven lines, or this index reads past the end of its list.
    EXPECT_EQ(found, c.warnings) << c.control[6];
  }
}

// A news file that a bulletin, the archive, the maintained copy or the
// journal would write over: bulletix refuses, and lint says so beforehand.
TEST(Lint, NewsFileNamedLikeABulletinItsArchiveOrItsCopy) {
  // One news file name that collides with a file bulletix writes. newsFile is the name on the
  // disk, which may differ in case from the one in control, as NEWS.TMP and news.tmp do.
  struct Case {
    std::vector<std::string> control;
    const char* newsFile;
    std::string warning;
  };
  auto newsPath = [](std::string line, std::vector<std::string> more = {}) {
    std::vector<std::string> control = kCleanControl;
    control[0] = std::move(line);
    return Plus(control, more);
  };
  // The bulletin collision needs no maintenance and is reported at ASCPATH, the setting that
  // produces the clashing name. The other three arise only from files that news maintenance
  // writes, so they switch RUNMAINT on and are reported at NEWSPATH.
  const Case cases[] = {
      {newsPath("NEWSPATH news.asc"), "news.asc",
       "bulletix.ctl:2: warning: ASCPATH \"NEWS\": NEWS.ASC is the news file: bulletix will not empty it and stops "
       "with \"Error, file NEWS.ASC not found\""},
      {newsPath("NEWSPATH news.old", {"RUNMAINT YES"}), "news.old",
       "bulletix.ctl:1: warning: NEWSPATH \"NEWS.OLD\" is its own archive: news maintenance ends with runtime error "
       "5 before writing anything; give the news file another name (NEWS.TXT)"},
      {newsPath("NEWSPATH NEWS.TMP", {"RUNMAINT YES"}), "news.tmp",
       "bulletix.ctl:1: warning: NEWSPATH \"NEWS.TMP\" is its own maintained copy: news maintenance ends with "
       "runtime error 5 before writing anything; give the news file another name (NEWS.TXT)"},
      {newsPath("NEWSPATH news.jnl", {"RUNMAINT YES"}), "news.jnl",
       "bulletix.ctl:1: warning: NEWSPATH \"NEWS.JNL\" is its own maintenance journal: news maintenance ends with "
       "runtime error 5 before writing anything; give the news file another name (NEWS.TXT)"},
  };
  for (const Case& c : cases) {
    ScratchDir board;
    board.write("bulletix.ctl", Joined(c.control));
    board.write(c.newsFile, Joined(kCleanItem));
    LintRun run = RunLint(board);
    EXPECT_EQ(run.status, 1) << c.newsFile;
    EXPECT_TRUE(HasLine(run.report, c.warning)) << c.newsFile << ":\n" << run.report;
  }
  // Without maintenance the archive's name does not matter.
  ScratchDir board;
  // From here on one board is reused. Each write replaces bulletix.ctl, and news.old stays on the
  // disk without being named by the next control file.
  board.write("bulletix.ctl", Joined(newsPath("NEWSPATH news.old")));
  board.write("news.old", Joined(kCleanItem));
  EXPECT_EQ(RunLint(board).status, 0);

  // A news file with a second name, which maintenance would break.
  board.write("bulletix.ctl", Joined(newsPath("NEWSPATH news.txt", {"RUNMAINT YES"})));
  board.write("news.txt", Joined(kCleanItem));
  // A hard link raises the file's link count to 2, the number the warning quotes. The name
  // news2.txt appears in no setting, so lint can learn of it only from the file itself.
  std::filesystem::create_hard_link(board.file("news.txt"), board.file("news2.txt"));
  LintRun linked = RunLint(board);
  EXPECT_EQ(linked.status, 1);
  EXPECT_TRUE(HasLine(linked.report,
                      "bulletix.ctl:1: warning: NEWSPATH \"NEWS.TXT\" is one file with 2 names (hard links): news "
                      "maintenance ends with runtime error 5 before writing anything; make the other names symbolic "
                      "links"))
      << linked.report;
}

TEST(Lint, ControlFileWithLfOnlyLineEndsReadsAsOneLine) {
  ScratchDir board;
  board.write("bulletix.ctl", "SYSOP Ann\nBBSNAME Night Owl\r\n" + Joined(kCleanControl));
  board.write("news.txt", Joined(kCleanItem));
  LintRun run = RunLint(board);
  std::vector<std::string> line1;
  for (const std::string& line : Lines(run.report))
    if (line.rfind("bulletix.ctl:1:", 0) == 0) line1.push_back(line);
  // After SYSOP has cut 5 characters the line is " Ann<LF>BBSNAME Night Owl". The LF counts as one
  // character, which puts BBSNAME at column 6. Cutting its 7 characters from the front takes "
  // Ann<LF>BB" and leaves "SNAME Night Owl".
  EXPECT_EQ(line1,
            (std::vector<std::string>{
                "bulletix.ctl:1: note: SYSOP = \"Ann<LF>BBSNAME Night Owl\"",
                "bulletix.ctl:1: note: BBSNAME at column 6: BBSNAME = \"SNAME Night Owl\"",
                "bulletix.ctl:1: warning: BBSNAME stands at column 6 after SYSOP cut the line: bulletix cuts the "
                "first 7 characters, \" Ann<LF>BB\", so BBSNAME = \"SNAME Night Owl\"",
                "bulletix.ctl:1: warning: line matched more than one keyword (SYSOP, BBSNAME): each keyword "
                "found cuts the line before the next is looked for",
                "bulletix.ctl:1: warning: line holds 1 LF-only line end: in a file with CR line ends bulletix "
                "reads a lone LF as text, so 2 lines read as one; save the file with one kind of line end (unix2dos)",
            }));
}

// Builds the whole warning line for a line of the news file, counted from 1, with the file name as
// the platform shows it, for use with HasLine and Warnings.
std::string News(std::size_t line, const std::string& text) {
  return kNewsShown + ":" + std::to_string(line) + ": warning: " + text;
}

// Each trap of the news file, under a clean control file (style 2, SEPARATOR
// *****, TITLESTR Night Owl, USEUSDATE NO).
std::vector<Trap> NewsTraps() {
  auto item = [](std::string expiry, std::string heading, std::vector<std::string> body,
                 std::string separator = "*****") {
    std::vector<std::string> lines = {"01-12-2026", std::move(expiry), std::move(heading)};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back(std::move(separator));
    return lines;
  };
  std::vector<std::string> clean = kCleanItem;
  // The consequence shared by the six expiry traps: a date that cannot be used does not make an
  // item expire at once, it keeps the item from expiring.
  std::string never = ": the item never expires";
  return {
      {"ExpiryNotADate", kCleanControl, item("5-7-2026", "Heading", {}),
       News(2,
            "expiry date \"5-7-2026\" is not a date in the DD-MM-YYYY layout (day and month of two digits, a year "
            "of four)" +
                never)},
      {"ExpiryInTheOtherLayout", kCleanControl, item("12-25-2026", "Heading", {}),
       News(2,
            "expiry date \"12-25-2026\" is not a date in the DD-MM-YYYY layout that USEUSDATE NO selects (it would "
            "be one with USEUSDATE YES)" +
                never)},
      {"ExpiryInTheOtherLayoutUs", Plus(kCleanControl, {"USEUSDATE YES"}), item("25-12-2026", "Heading", {}),
       News(2,
            "expiry date \"25-12-2026\" is not a date in the MM-DD-YYYY layout that USEUSDATE YES selects (it would "
            "be one with USEUSDATE NO)" +
                never)},
      {"ExpiryOutOfRange", kCleanControl, item("01-01-2108", "Heading", {}),
       News(2, "expiry date \"01-01-2108\" lies outside the years 1980 to 2107" + never)},
      {"ExpiryNoSuchDay", kCleanControl, item("29-02-2027", "Heading", {}),
       News(2, "expiry date \"29-02-2027\" names no day of the calendar" + never)},
      {"ExpiryEmpty", kCleanControl, item("", "Heading", {}), News(2, "expiry date line is empty" + never)},
      {"SeparatorWithTrailingBlanks", kCleanControl, Plus(item("31-12-2026", "Heading", {"Body"}, "*****  "), clean),
       News(5,
            "separator line \"*****  \" has extra characters: it ends the item in the bulletins, where it shows as "
            "a body row, but news maintenance ends an item only at a line that is exactly \"*****\" and reads on to "
            "line 10")},
      {"BodyLineHoldingTheSeparator", kCleanControl,
       Plus(item("31-12-2026", "Heading", {"see ***** below", "01-12-2026", "31-12-2026", "Next heading"}), clean),
       News(4,
            "body line holds the separator text \"*****\": the bulletins end the item after showing this line and "
            "read line 5 as the next item's date line; news maintenance reads on to line 8")},
      {"ForgottenSeparatorLine", kCleanControl,
       item("31-12-2026", "Heading", {"Body", "02-12-2026", "15-01-2027", "Next heading", "Its body"}),
       News(5,
            "body line and the next read as a shown date and an expiry date, as if the separator line \"*****\" "
            "before them were missing: the bulletins show them as body lines of the item of line 1, and news "
            "maintenance keeps or archives them with that item")},
      {"ForgottenEmptyLine",
       {"NEWSPATH news.txt", "ASCPATH news", "ASCEXT", "STYLE 2", "TITLESTR Night Owl"},
       {"01-12-2026", "31-12-2026", "Heading", "02-12-2026", "15-01-2027", "Next heading", ""},
       News(4,
            "body line and the next read as a shown date and an expiry date, as if the empty line before them were "
            "missing: the bulletins show them as body lines of the item of line 1, and news maintenance keeps or "
            "archives them with that item")},
      {"EmptyNewsFileWithMaintenance",
       Plus(kCleanControl, {"RUNMAINT YES"}),
       {},
       kNewsShown + ": warning: news file is empty: with RUNMAINT YES, bulletix erases the empty news file, and stops "
                    "with status 0"},
      {"SeparatorInOtherLetters",
       {"NEWSPATH news.txt", "ASCPATH news", "ASCEXT", "STYLE 2", "SEPARATOR END"},
       item("31-12-2026", "Heading", {"end"}, "END"),
       News(4,
            "line \"end\" is the separator in other letters: separator lines must be \"END\" exactly, so bulletix "
            "reads it as a body line")},
      {"BodyLineOver69", kCleanControl, item("31-12-2026", "Heading", {std::string(75, 'b')}),
       News(4, "body line is 75 characters: bulletin rows show only its first 69")},
      {"HeadingOver69", kCleanControl, item("31-12-2026", std::string(70, 'h'), {}),
       News(3,
            "heading of 70 characters leaves 7 columns beside the folder tab: TITLESTR is cut to \"Night O\" and "
            "the date to \"01-12-2\"")},
      {"HeadingOver77", kCleanControl, item("31-12-2026", std::string(85, 'h'), {}),
       News(3, "heading is 85 characters: the folder tab shows only its first 77, with nothing beside it")},
      {"HeadingCutsTitleAndDate", kCleanControl, item("31-12-2026", std::string(69, 'h'), {}),
       News(3,
            "heading of 69 characters leaves 8 columns beside the folder tab: TITLESTR is cut to \"Night Ow\" and "
            "the date to \"01-12-20\"")},
      {"HeadingCutsTheDate", kCleanControl, item("31-12-2026", std::string(68, 'h'), {}),
       News(3, "heading of 68 characters leaves 9 columns beside the folder tab: the date is cut to \"01-12-202\"")},
      {"StyleOneHeadingOver69", Plus(kCleanControl, {"STYLE 1"}), item("31-12-2026", std::string(72, 'h'), {}),
       News(3, "heading is 72 characters: style 1 shows only its first 69")},
      {"StyleOneTitleRowOver69", Plus(kCleanControl, {"STYLE 1", "TITLESTR " + std::string(60, 't')}),
       item("31-12-2026", "Heading", {}),
       News(1, "TITLESTR, a blank and the date make 71 characters, more than style 1's 69: the title row shows \"" +
                   std::string(60, 't') + " 01-12-20\"")},
      {"DateLineOver10",
       kCleanControl,
       {"01-12-2026 (Tuesday)", "31-12-2026", "Heading", "*****"},
       News(1, "date line is 20 characters: the bulletins show only its first 10, \"01-12-2026\"")},
      {"ItemStartsWithAnEmptyLine", kCleanControl, Plus(clean, {"", "01-12-2026", "31-12-2026", "Heading", "*****"}),
       News(6, "item starts with an empty line: an empty line between items is read as the next item's date line")},
      {"DoubledSeparatorLine", kCleanControl, Plus(clean, {"*****", "01-12-2026", "31-12-2026", "Heading", "*****"}),
       News(6,
            "item starts with the separator line \"*****\": a doubled separator line is read as the next item's "
            "date line")},
      {"HeadingIsTheSeparator", kCleanControl, item("31-12-2026", "*****", {"Body"}),
       News(3,
            "heading is the separator line \"*****\": news maintenance ends the item here, while the bulletins read "
            "the lines after it as its body")},
      {"ItemCutOffByTheEnd",
       kCleanControl,
       {"01-12-2026", "31-12-2026", "Heading", "Body"},
       News(1,
            "item is cut off by the end of the file: no separator line \"*****\" ends it, so bulletix closes it "
            "after line 4")},
      {"ItemCutOffInItsHeader", kCleanControl, Plus(clean, {"01-12-2026", "31-12-2026"}),
       News(6, "item is cut off by the end of the file after its expiry date line: it has no heading")},
      {"TrailingEmptyLines", kCleanControl, Plus(clean, {"", ""}),
       News(6,
            "2 empty lines at the end of the file: bulletix drops them, but an empty line anywhere else starts an "
            "item; end the file with the last separator line")},
      {"Utf8Text", kCleanControl, item("31-12-2026", "Heading", {"Caf\xC3\xA9 \xE2\x80\x9Copen\xE2\x80\x9D"}),
       News(4,
            "line holds UTF-8 text: U+00E9 \xC3\xA9 (shown as \"\xE2\x94\x9C\xE2\x8C\x90\"), U+201C \xE2\x80\x9C "
            "(shown as \"\xCE\x93\xC3\x87\xC2\xA3\"), U+201D \xE2\x80\x9D (shown as \"\xCE\x93\xC3\x87\xC2\xA5\"); "
            "the bulletins show code page 437, so convert the file with bulletix-lint --to-cp437")},
  };
}

// Works as the control file test does: one fresh board per trap and the expected line anywhere in
// the report. The entries that override STYLE or TITLESTR also draw a warning about the setting
// given again, so the full list of warnings is not compared.
TEST(Lint, EveryNewsFileTrapHasItsWarning) {
  for (const Trap& trap : NewsTraps()) {
    ScratchDir board;
    board.write("bulletix.ctl", Joined(trap.control));
    board.write("news.txt", Joined(trap.news));
    LintRun run = RunLint(board);
    EXPECT_EQ(run.status, 1) << trap.name;
    EXPECT_TRUE(HasLine(run.report, trap.warning)) << trap.name << ":\n" << run.report;
  }
}

TEST(Lint, NewsFileLineEndsAndCtrlZ) {
  ScratchDir board;
  board.write("bulletix.ctl", Joined(kCleanControl));
  board.write("news.txt", Joined(kCleanItem) + "01-12-2026\n31-12-2026\nHeading\n*****\n");
  LintRun lf = RunLint(board);
  EXPECT_TRUE(HasLine(lf.report, News(6,
                                      "line holds 4 LF-only line ends: in a file with CR line ends bulletix reads a "
                                      "lone LF as text, so 5 lines read as one; save the file with one kind of line "
                                      "end (unix2dos)")))
      << lf.report;
  // A file saved with LF line ends alone reads as its CR LF twin: nothing to warn of.
  std::string unix = Joined(kCleanItem);
  // Removes every CR and leaves the LFs. The search starts over from the front after each erase
  // and ends when no CR is left.
  for (std::size_t cr; (cr = unix.find('\r')) != std::string::npos;) unix.erase(cr, 1);
  board.write("news.txt", unix);
  LintRun unixFile = RunLint(board);
  EXPECT_EQ(unixFile.status, 0) << unixFile.report;

  board.write("news.txt", Joined(kCleanItem) + "\x1A" + Joined(kCleanItem));
  LintRun ctrlZ = RunLint(board);
  EXPECT_EQ(
      Warnings(ctrlZ.report),
      std::vector<std::string>{News(6, "Ctrl-Z (byte 26) ends the file here: the 94 bytes after it are never read")})
      << ctrlZ.report;
  board.write("news.txt", Joined(kCleanItem) + "\x1A");  // the DOS end-of-file mark is fine
  EXPECT_EQ(RunLint(board).status, 0);
}

TEST(Lint, SummaryCountsItemsAndTheirExpiry) {
  ScratchDir board;
  board.write("bulletix.ctl", Joined(kCleanControl));
  auto item = [](const char* expiry) { return std::vector<std::string>{"01-12-2026", expiry, "Heading", "*****"}; };
  board.write(
      "news.txt",
      Joined(Plus(Plus(Plus(Plus(item("21-12-2026"), item("22-12-2026")), item("06-01-2027")), item("31-12-2026")),
                  item("never"))));
  LintRun run = RunLint(board, {"-q"});
  EXPECT_EQ(Lines(run.report).back(), kNewsShown +
                                          ": note: 5 items; 2 expire today (22-12-2026) or earlier; 1 never "
                                          "expires; the next expiry date is 31-12-2026 (line 14)");
  // On a clock outside the news file's years bulletix moves nothing.
  run = RunLint(board, {"-q"}, CalendarDate{1970, 1, 1});
  // With a date before 1980 the counting by expiry gives way to an explanation, though the news
  // file is unchanged from the run before.
  EXPECT_EQ(Lines(run.report).back(),
            kNewsShown +
                ": note: 5 items; none expires: today's date 01-01-1970 is outside the years 1980 to 2107 that the "
                "news file's dates can express: the clock is wrong, so news maintenance moved no item and the "
                "bulletins are as they were (with RUNMAINT YES bulletix stops with status 7)");

  // Maintenance may read the items otherwise than the bulletins do.
  board.write("news.txt", Joined({"01-12-2026", "21-12-2026", "Heading", "*****  ", "01-12-2026", "31-12-2026",
                                  "Heading", "*****"}));
  run = RunLint(board, {"-q"});
  EXPECT_EQ(Lines(run.report).back(), kNewsShown +
                                          ": note: 2 items (news maintenance reads 1 item); 1 expires today "
                                          "(22-12-2026) or earlier; 0 never expire; no item expires after today");

  // An empty file without RUNMAINT is still readable, so this is the summary's plain form and not
  // one of the errors for a news file that cannot be read.
  board.write("news.txt", "");
  EXPECT_EQ(Lines(RunLint(board, {"-q"}).report).back(), kNewsShown + ": note: no items");
}

TEST(Lint, FilesThatCannotBeReadAndBadArguments) {
  ScratchDir board;
  LintRun noControl = RunLint(board);
  EXPECT_EQ(noControl.status, 2);
  EXPECT_EQ(noControl.errors, "bulletix-lint: error: bulletix.ctl: cannot read the control file: no such file\n");

  // This control file enables no format, so there is no bulletin that could be erased. The steps
  // below change one circumstance at a time and check that the forecast in brackets changes with
  // it.
  board.write("other.ctl", Joined({"NEWSPATH gone.txt", "RUNMAINT YES"}));
  LintRun noNews = RunLint(board, {"-cfgother.ctl"});
  EXPECT_EQ(noNews.status, 2);
  EXPECT_EQ(noNews.errors,
            "bulletix-lint: error: GONE.TXT: cannot read the news file: no such file (with RUNMAINT YES, bulletix "
            "finds no news and stops with status 0; there is no old bulletin to erase)\n");
  // Now a format is on and its bulletin exists, so the same missing news file leads to an erase
  // that names NEWS.ASC.
  board.write("other.ctl", Joined({"NEWSPATH gone.txt", "ASCPATH news", "ASCEXT", "RUNMAINT YES"}));
  board.write("news.asc", "yesterday's bulletin");
  EXPECT_EQ(RunLint(board, {"-cfgother.ctl"}).errors,
            "bulletix-lint: error: GONE.TXT: cannot read the news file: no such file (with RUNMAINT YES, bulletix "
            "finds no news, erases the old bulletin NEWS.ASC, and stops with status 0)\n");
  // Without RUNMAINT there is no maintenance to notice the missing file: the first bulletin pass
  // fails on it instead, and the NEWS.ASC written above stays.
  board.write("other.ctl", Joined({"NEWSPATH gone.txt", "ASCPATH news", "ASCEXT"}));
  EXPECT_EQ(RunLint(board, {"-cfgother.ctl"}).errors,
            "bulletix-lint: error: GONE.TXT: cannot read the news file: no such file (bulletix ends with runtime "
            "error 2 as its first bulletin pass opens the news file; the old bulletins stay as they are)\n");

  // A missing setting differs from a missing file: there is no name to report, so the message
  // names NEWSPATH itself.
  board.write("bulletix.ctl", Joined({"ASCEXT"}));
  EXPECT_EQ(RunLint(board).errors, "bulletix-lint: error: NEWSPATH is not set: there is no news file to read\n");

  // The name is checked for a dot before a file is looked for, so this is a usage error with the
  // hint about --help. The quoted stop shows the name upper-cased, as bulletix prints it, while
  // lint's own part repeats the argument as typed.
  LintRun noDot = RunLint(board, {"-CFGnewsctl"});
  EXPECT_EQ(noDot.status, 2);
  EXPECT_EQ(noDot.errors,
            "bulletix-lint: -CFGnewsctl: the name has no \".\", and bulletix stops with "
            "\"NEWSCTL MUST contain a filename. Please include a filename\"\nTry 'bulletix-lint --help'.\n");

  // The same name in an argument of its own must give the same refusal; only the echoed argument
  // differs, by the blank.
  LintRun apart = RunLint(board, {"-CFG", "newsctl"});
  EXPECT_EQ(apart.status, 2);
  EXPECT_EQ(apart.errors,
            "bulletix-lint: -CFG newsctl: the name has no \".\", and bulletix stops with "
            "\"NEWSCTL MUST contain a filename. Please include a filename\"\nTry 'bulletix-lint --help'.\n");

  // After a blank the name is the control file, as bulletix takes it.
  LintRun blank = RunLint(board, {"-CFG", "night.ctl"});
  EXPECT_EQ(blank.status, 2);
  EXPECT_EQ(blank.errors, "bulletix-lint: error: night.ctl: cannot read the control file: no such file\n");

  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  // The conversion mode accepts neither lint's nor bulletix's options, in either order: -CFGa.ctl
  // stands before --to-cp437 and is refused all the same. The files a and b do not exist on this
  // board, yet the message speaks only of the option, so the arguments are checked before a file
  // is opened.
  for (const Case& c :
       {Case{{"--frobnicate"}, "unknown option '--frobnicate'"},
        Case{{"--to-cp437", "--frobnicate", "a", "b"}, "unknown option '--frobnicate'"},
        Case{{"--to-cp437", "-x", "a", "b"}, "unknown option '-x'"},
        Case{{"--to-cp437", "-q", "a", "b"}, "the option '-q' does not go with --to-cp437"},
        Case{{"-CFGa.ctl", "--to-cp437", "a", "b"}, "the option '-CFGa.ctl' does not go with --to-cp437"}}) {
    LintRun run = RunLint(board, c.args);
    EXPECT_EQ(run.status, 2) << c.problem;
    EXPECT_EQ(run.errors, "bulletix-lint: " + c.problem + "\nTry 'bulletix-lint --help'.\n");
  }
}

// Lint takes bulletix's command line as bulletix reads it: the control file
// after a blank, the value of a bare -CFG whatever it is, and a warning for
// every argument bulletix warns about.
TEST(Lint, TakesBulletixsCommandLine) {
  ScratchDir board;
  // The default control file carries a trap on purpose. Should lint read it instead of night.ctl,
  // STYLE 9 would raise a warning and the status below would be 1 instead of 0.
  board.write("bulletix.ctl", Joined(Plus(kCleanControl, {"STYLE 9"})));
  board.write("night.ctl", Joined(kCleanControl));
  board.write("news.txt", Joined(kCleanItem));

  LintRun night = RunLint(board, {"-CFG", "night.ctl"});
  EXPECT_EQ(night.status, 0) << night.report << night.errors;
  EXPECT_TRUE(HasLine(night.report, "night.ctl:4: note: STYLE = 2")) << night.report;
  EXPECT_EQ(night.report.find("bulletix.ctl"), std::string::npos) << night.report;

  LintRun warned = RunLint(board, {"-cfg", "night.ctl", "tonight", "-q", "-N999", "-N2"});
  EXPECT_EQ(warned.status, 1);
  // The board itself is clean, so status 1 comes from the command line alone. Node 999 keeps its
  // low 8 bits: 999 - 3 x 256 = 231. It still counts as the first -N although it is out of range,
  // so -N2 is the one ignored. The -q in between is lint's own option and draws no warning.
  EXPECT_EQ(Warnings(warned.report),
            (std::vector<std::string>{
                "command line: warning: bulletix: ignored the argument 'tonight'",
                "command line: warning: bulletix: the node in '-N999' is out of range (1 to 255): the run "
                "takes node 231",
                "command line: warning: bulletix: ignored the argument '-N2': only the first -N counts",
            }));

  struct Case {
    std::vector<std::string> args;
    std::string errors;
  };
  for (const Case& c : {
           // A bare -CFG takes the next argument whatever it looks like, so -q becomes the control
           // file's name and is refused for having no dot. Quiet mode is not switched on.
           Case{{"-CFG", "-q"},
                "bulletix-lint: -CFG -q: the name has no \".\", and bulletix stops with \"-Q MUST contain a filename. "
                "Please include a filename\"\n"},
           Case{{"--in-place"}, "bulletix-lint: --in-place goes with --to-cp437\n"},
           Case{{"-q", "--Quiet"}, "bulletix-lint: unknown option '--Quiet'\n"},
       }) {
    LintRun run = RunLint(board, c.args);
    EXPECT_EQ(run.status, 2) << c.args[0];
    EXPECT_EQ(run.errors, c.errors + "Try 'bulletix-lint --help'.\n") << c.args[0];
  }
  // A request for help wins over the unknown option after it, which would otherwise end in status
  // 2, and it is recognised behind another option too.
  for (const char* help : {"--help", "-h", "-H", "-?", "/?"})
    EXPECT_TRUE(RunLint(board, {"-q", help, "--bogus"}).report.starts_with("Usage: bulletix-lint ")) << help;
}

// A news file or a file to convert is read whole, and none of more than
// 64 MiB is: the memory a wrong file can take stays bounded.
TEST(Lint, FilesOfMoreThan64MiBAreNotRead) {
  ScratchDir board;
  board.write("bulletix.ctl", Joined(kCleanControl));
  board.write("news.txt", "");
  // The limit itself is still allowed, so the test tries one byte more first and then exactly this
  // size.
  constexpr std::uintmax_t kLimit = 64 * 1024 * 1024;
  std::filesystem::resize_file(board.file("news.txt"), kLimit + 1);  // sparse: quick to make
  LintRun news = RunLint(board, {"-q"});
  EXPECT_EQ(news.status, 2);
  // The error names the file as the control file's setting is stored, in capitals, not by the
  // entry found on the disk; in the conversion below the name comes from the command line and
  // stays as typed.
  EXPECT_EQ(news.errors, "bulletix-lint: error: NEWS.TXT: cannot read the news file: larger than 64 MiB\n");

  LintRun convert = RunLint(board, {"--to-cp437", "news.txt", "out.txt"});
  EXPECT_EQ(convert.status, 2);
  EXPECT_EQ(convert.errors, "bulletix-lint: error: news.txt: cannot read: larger than 64 MiB\n");
  // The refusal must come before the output is created, so that no empty or partial file is left
  // behind.
  EXPECT_FALSE(board.exists("out.txt"));

  // Exactly 64 MiB is read.
  std::filesystem::resize_file(board.file("news.txt"), kLimit);
  // Checks only that the size is not complained about. The file holds nothing but zero bytes, so
  // what else lint may say of its contents is left open.
  EXPECT_EQ(RunLint(board, {"-q"}).errors.find("larger than 64 MiB"), std::string::npos);
}

std::string LintBinary() { return BULLETIX_LINT_BINARY; }

// Starts lint as a process of its own, with the board as its directory. The date set by
// SetTodayForTesting exists only in the test's process and does not reach it, so the checks on the
// binary stay clear of the parts of the summary that depend on the day.
testing::ProgramResult RunLintBinary(const ScratchDir& board, std::vector<std::string> args = {},
                                     std::vector<std::pair<std::string, std::string>> env = {}) {
  return testing::RunProgram(LintBinary(), {std::move(args), board.path(), std::move(env)});
}

TEST(LintBinary, ExitStatusSaysCleanWarningsOrTrouble) {
  ScratchDir board;
  board.write("bulletix.ctl", Joined(kCleanControl));
  board.write("news.txt", Joined(kCleanItem));
  testing::ProgramResult clean = RunLintBinary(board, {"-N1"});  // bulletix's own node option is accepted
  EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
  EXPECT_EQ(clean.err, "");

  board.write("news.txt", Joined({"01-12-2026", "5-7-1996", "Heading", "*****"}));
  testing::ProgramResult warned = RunLintBinary(board);
  EXPECT_EQ(warned.status, 1);
  // Searches for the beginning of the warning only; its full wording is checked by the in-process
  // trap tests. What counts here is that it arrives on standard output.
  EXPECT_NE(warned.out.find(kNewsShown + ":2: warning: expiry date \"5-7-1996\""), std::string::npos) << warned.out;

  EXPECT_EQ(RunLintBinary(board, {"-CFGmissing.ctl"}).status, 2);
  EXPECT_EQ(RunLintBinary(board, {"--bogus"}).status, 2);
  // Help that was asked for is a success: status 0 and text on standard output, in contrast to the
  // unknown option before it, which gives 2.
  testing::ProgramResult help = RunLintBinary(board, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: bulletix-lint", 0), 0u);
}

#if !defined(_WIN32)  // a pseudo-terminal; a directory's mode that bars a user (setpriv)
TEST(LintBinary, ColoursOnlyOnATerminalAndNeverWithNoColor) {
  ScratchDir board;
  board.write("bulletix.ctl", Joined(kCleanControl));
  // The bad expiry date is there so that lint has a warning to colour; on a clean board the
  // terminal check would find nothing.
  board.write("news.txt", Joined({"01-12-2026", "5-7-1996", "Heading", "*****"}));
  // The output is captured here and not shown on a terminal, so not one escape byte may appear.
  EXPECT_EQ(RunLintBinary(board).out.find('\x1b'), std::string::npos);

  testing::TerminalResult terminal = testing::RunOnTerminal(LintBinary(), {}, board.path());
  EXPECT_EQ(terminal.status, 1);
  EXPECT_NE(terminal.output.find("\x1b[1;35mwarning:\x1b[0m"), std::string::npos) << terminal.output;
  testing::TerminalResult plain = testing::RunOnTerminal(LintBinary(), {}, board.path(), {{"NO_COLOR", "1"}});
  EXPECT_EQ(plain.output.find('\x1b'), std::string::npos) << plain.output;
  // Guards the check before it: an empty output would hold no escape bytes either. The literal
  // name will do because this test is built only where lint shows the name in lower case.
  EXPECT_NE(plain.output.find("news.txt:2: warning:"), std::string::npos);
}

// A bulletin directory that the user running lint cannot write in. Root
// writes anywhere, so as root the check runs as the user nobody.
TEST(LintBinary, BulletinDirectoryThatCannotBeWritten) {
  ScratchDir board;
  std::vector<std::string> control = kCleanControl;
  control[1] = "ASCPATH bulletins\\news";
  board.write("bulletix.ctl", Joined(control));
  board.write("news.txt", Joined(kCleanItem));
  board.makeDirectory("bulletins");
  ::chmod(board.path().c_str(), 0755);
  ::chmod(board.file("bulletins").c_str(), 0555);
  std::string binary = LintBinary();
  std::vector<std::string> args = {"-q"};
  // Permission bits do not hold root back, so run as root the check would see a writable
  // directory. User 65534 is subject to them; the board's mode 0755 still lets it in to read the
  // control file and the news.
  if (::geteuid() == 0) {
    binary = "/usr/bin/setpriv";
    if (::access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "setpriv (util-linux) is not installed";
    // setpriv becomes the program and lint its argument. The order matters: what follows lint's
    // path goes to lint, so -q must come last.
    args = {"--reuid=65534", "--regid=65534", "--clear-groups", LintBinary(), "-q"};
  }
  // Calls RunProgram directly because the program may be setpriv here, which RunLintBinary cannot
  // start.
  testing::ProgramResult run = testing::RunProgram(binary, {args, board.path(), {}});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(
      Warnings(run.out),
      std::vector<std::string>{"bulletix.ctl:2: warning: ASCPATH \"BULLETINS\\NEWS\": this user cannot write in "
                               "bulletins (permission denied): bulletix stops with \"Error, file BULLETINS\\NEWS.ASC "
                               "not found\""})
      << run.out;

  ::chmod(board.file("bulletins").c_str(), 0777);
  // The same board and command with only the directory's mode changed: a clean result now shows
  // that the warning came from that mode and not from another trait of the board.
  EXPECT_EQ(testing::RunProgram(binary, {args, board.path(), {}}).status, 0);
}
#endif

// The sample board that ships with the sources lints clean.
TEST(LintBinary, SampleBoardHasNothingToWarnAbout) {
  ScratchDir board;
  // The news file keeps its capitals on the scratch board, which is why the summary below starts
  // with NEWS.TXT on both platforms and not with kNewsShown.
  for (const char* name : {"bulletix.ctl", "NEWS.TXT"}) {
    std::string bytes;
    // If a sample cannot be opened, an empty file is written in its place and the checks below
    // fail: without settings there is no NEWSPATH, and an empty news file does not give 7 items.
    if (std::FILE* in = std::fopen((std::string(BULLETIX_SOURCE_DIR) + "/examples/board/" + name).c_str(), "rb")) {
      char chunk[4096];
      // Opened in binary mode and copied in blocks, so line ends and code page 437 bytes arrive
      // unchanged. Only the n bytes actually read are appended, which covers the shorter last
      // block.
      for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
      std::fclose(in);
    }
    board.write(name, bytes);
  }
  testing::ProgramResult run = RunLintBinary(board, {"-q"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(Lines(run.out).size(), 1u) << run.out;
  // Compares only as far as the item count. The rest of the summary depends on the real date, so a
  // longer text would hold only on some days.
  EXPECT_EQ(run.out.rfind("NEWS.TXT: note: 7 items; ", 0), 0u) << run.out;
}

}  // namespace
}  // namespace bulletix
