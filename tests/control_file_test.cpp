/*
 * Checks how control file lines become run settings, and how the file itself is found, split into
 * lines and read. Cases for single lines pass literal text to ApplyControlLine, where one
 * RunSettings gathers the results, so the order of lines can matter. Cases for whole files write
 * into a scratch directory and run the reader there, catching the end of the run, the console and
 * the failure report. Two rules explain the odder results: keywords are tried in a fixed order,
 * and a match cuts the keyword's length from the front of the line, wherever the keyword stood.
 */
#include "settings/control_file.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/console.h"
#include "runtime/console_for_tests.h"
#include "runtime/run_end.h"
#include "runtime/run_end_for_tests.h"
#include "runtime/run_state.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

// The lines share one RunSettings, so a later line can use or overwrite what an earlier one
// stored. A field that no line sets keeps its default, which the cases for unmatched lines rely
// on.
RunSettings Apply(std::initializer_list<std::string_view> lines) {
  RunSettings settings;
  for (std::string_view line : lines) ApplyControlLine(line, settings);
  return settings;
}

// In "  SYSOP John" the keyword is found at position 2, but its five characters are cut from
// column one: "  SYS" goes and "OP John" is stored. The last case shows the limit of 35 characters
// for this value.
TEST(ControlLine, KeywordIsCutFromColumnOneAndValueKeepsTrailingBlanks) {
  EXPECT_EQ(Apply({"SYSOP John Smith"}).SYSOP.view(), "John Smith");
  EXPECT_EQ(Apply({"  SYSOP John"}).SYSOP.view(), "OP John");
  EXPECT_EQ(Apply({"SYSOP John  "}).SYSOP.view(), "John  ");
  EXPECT_EQ(Apply({"SYSOP\tJohn"}).SYSOP.view(), "\tJohn");  // a TAB is no blank
  EXPECT_EQ(Apply({"SYSOP " + std::string(40, 'j')}).SYSOP.view(), std::string(35, 'j'));
}

// SYSOP is tried before BBSNAME and TITLESTR, so it matches inside their values and cuts five
// characters off the front: "BBSNA" goes, leaving "ME The SYSOP Lounge". What is left no longer
// contains BBSNAME, so that setting stays empty.
TEST(ControlLine, AnEarlierKeywordInsideALaterLineEditsThatLine) {
  RunSettings lounge = Apply({"BBSNAME The SYSOP Lounge"});
  EXPECT_EQ(lounge.SYSOP.view(), "ME The SYSOP Lounge");
  EXPECT_EQ(lounge.BBSNAME.view(), "");

  RunSettings title = Apply({"TITLESTR News from your SYSOP"});
  EXPECT_EQ(title.SYSOP.view(), "STR News from your SYSOP");
  EXPECT_EQ(title.TITLESTR.view(), "");
}

// In the second check "x;SYS" is cut away, which leaves "OP John": the semicolon was ordinary text
// there.
TEST(ControlLine, CommentsLowerCaseKeywordsAndEmptyLinesMatchNothing) {
  RunSettings settings = Apply({";SYSOP John", "sysop John", "", "Sysop John"});
  EXPECT_EQ(settings.SYSOP.view(), "");
  EXPECT_EQ(Apply({"x;SYSOP John"}).SYSOP.view(), "OP John");  // ";" counts only in column 1
}

// The name is put in while the TITLESTR line is applied, so a BBSNAME further down comes too late
// and the mark becomes nothing. The last case also finds the mark in lower case, and cuts 60 + 35
// characters to the 80 a title holds, keeping 20 of the name.
TEST(ControlLine, TitleTakesTheBbsNameKnownWhenItIsRead) {
  EXPECT_EQ(Apply({"BBSNAME Night Owl", "TITLESTR Welcome to @BBS@!"}).TITLESTR.view(), "Welcome to Night Owl!");
  EXPECT_EQ(Apply({"TITLESTR Welcome to @BBS@!", "BBSNAME Night Owl"}).TITLESTR.view(), "Welcome to !");
  EXPECT_EQ(Apply({"BBSNAME " + std::string(35, 'n'), "TITLESTR " + std::string(60, 't') + "@bbs@"}).TITLESTR.view(),
            std::string(60, 't') + std::string(20, 'n'));
}

// A value that is not wholly a number gives 0, even for one trailing blank. Numbers outside a byte
// wrap: 300 - 256 = 44, and -1 becomes 255. A leading $ marks hexadecimal, in either case.
TEST(ControlLine, NumbersKeepTheirLowEightBitsAndFailToZero) {
  struct Case {
    const char* line;
    std::uint8_t value;
  };
  for (const Case& c :
       {Case{"STYLE 3", 3}, Case{"STYLE 3 ", 0}, Case{"STYLE", 0}, Case{"BOXCOLOUR $0F", 15}, Case{"BOXCOLOUR $0f", 15},
        Case{"BOXCOLOUR -1", 255}, Case{"BOXCOLOUR 300", 44}, Case{"BOXCOLOUR 9 ; blue", 0}}) {
    RunSettings settings = Apply({c.line});
    // The table mixes two keywords, so the start of the line decides which field is compared.
    EXPECT_EQ(std::string(c.line).rfind("STYLE", 0) == 0 ? settings.STYLE : settings.BOXCOLOUR, c.value) << c.line;
  }
  // Each keyword gets a different number, so two colours stored in each other's field would show.
  RunSettings colours = Apply(
      {"PAUSEFGCOLOUR 1", "LINE1BGCOLOUR 2", "LINE2BGCOLOUR 3", "HEADERCOLOUR 4", "TITLECOLOUR 5", "MAINTEXTCOLOUR 6"});
  EXPECT_EQ(colours.PAUSEFGCOLOUR, 1);
  EXPECT_EQ(colours.LINE1BGCOLOUR, 2);
  EXPECT_EQ(colours.LINE2BGCOLOUR, 3);
  EXPECT_EQ(colours.HEADERCOLOUR, 4);
  EXPECT_EQ(colours.TITLECOLOUR, 5);
  EXPECT_EQ(colours.MAINTEXTCOLOUR, 6);
}

// The whole value must be "yes" in any mix of case; a trailing blank or further words turn the
// switch off. The last line wins, so NO after YES clears it.
TEST(ControlLine, SwitchesAreOnOnlyForYesAndEveryLineSetsThem) {
  EXPECT_TRUE(Apply({"RUNMAINT yes"}).RUNMAINT);
  EXPECT_FALSE(Apply({"RUNMAINT YES "}).RUNMAINT);
  EXPECT_FALSE(Apply({"RUNMAINT Y"}).RUNMAINT);
  EXPECT_FALSE(Apply({"RUNMAINT YES PLEASE"}).RUNMAINT);
  EXPECT_FALSE(Apply({"RUNMAINT YES", "RUNMAINT NO"}).RUNMAINT);
  RunSettings both = Apply({"USECLEAR YES", "USEUSDATE Yes"});
  EXPECT_TRUE(both.USECLEAR);
  EXPECT_TRUE(both.USEUSDATE);
}

// An extension keyword enables its format by being there, whatever text follows it. RIPEXT is the
// exception: the RIP slot stays disabled. SEPARATOR and PAUSECODE are upper-cased like the paths.
TEST(ControlLine, PathsAreUpperCasedAndExtensionKeywordsEnableFormats) {
  RunSettings settings = Apply({"ANSPATH c:\\bbs\\news", "ANSEXT", "ASCEXT whatever", "AVTPATH /srv/bbs/news",
                                "NEWSPATH c:\\bbs\\news.txt", "RIPEXT RIP", "SEPARATOR *end*", "PAUSECODE @pause@"});
  EXPECT_EQ(settings.slot(BulletinFormat::ANS).path.view(), "C:\\BBS\\NEWS");
  EXPECT_EQ(settings.slot(BulletinFormat::AVT).path.view(), "/SRV/BBS/NEWS");
  EXPECT_EQ(settings.NEWSPATH.view(), "C:\\BBS\\NEWS.TXT");
  EXPECT_TRUE(settings.slot(BulletinFormat::ANS).enabled);
  EXPECT_TRUE(settings.slot(BulletinFormat::ASC).enabled);
  EXPECT_FALSE(settings.slot(BulletinFormat::ASL).enabled);
  EXPECT_FALSE(settings.slot(BulletinFormat::RIP).enabled);
  EXPECT_EQ(settings.SEPARATOR.view(), "*END*");
  EXPECT_EQ(settings.PAUSECODE.view(), "@PAUSE@");
}

// Recording must be a pure observer: each line is applied with and without the list, and the
// settings must agree. The lines chosen include a keyword inside a value, a bad number and a
// comment.
TEST(ControlLine, MatchesCanBeRecordedWithoutChangingWhatIsStored) {
  for (std::string_view line : {"BBSNAME The SYSOP Lounge", "SYSOP Ann, USECLEAR fan", "STYLE 3 ", ";SYSOP x"}) {
    RunSettings plain;
    RunSettings recorded;
    std::vector<KeywordMatch> matches;
    ApplyControlLine(line, plain);
    ApplyControlLine(line, recorded, &matches);
    EXPECT_EQ(recorded.SYSOP, plain.SYSOP) << line;
    EXPECT_EQ(recorded.USECLEAR, plain.USECLEAR) << line;
    EXPECT_EQ(recorded.STYLE, plain.STYLE) << line;
  }
  RunSettings settings;
  std::vector<KeywordMatch> matches;
  // Traced: SYSOP at position 0 cuts five characters and leaves " Ann, USECLEAR fan". USECLEAR
  // then stands at position 6 of that rest, and its eight characters cut " Ann, US" off the front.
  // The value left is not "yes", so "NO" is recorded.
  ApplyControlLine("SYSOP Ann, USECLEAR fan", settings, &matches);
  ASSERT_EQ(matches.size(), 2u);
  EXPECT_EQ(matches[0].keyword->keyword, "SYSOP");
  EXPECT_EQ(matches[0].position, 0u);
  EXPECT_EQ(matches[0].lineAfter.view(), " Ann, USECLEAR fan");
  EXPECT_EQ(matches[0].value.view(), "Ann, USECLEAR fan");
  EXPECT_EQ(matches[0].stored.view(), "Ann, USECLEAR fan");
  EXPECT_EQ(matches[1].keyword->keyword, "USECLEAR");
  EXPECT_EQ(matches[1].position, 6u);
  EXPECT_EQ(matches[1].lineBefore.view(), " Ann, USECLEAR fan");
  EXPECT_EQ(matches[1].lineAfter.view(), "ECLEAR fan");
  EXPECT_EQ(matches[1].stored.view(), "NO");
}

// The limit applies to the line before its keyword is cut: "TITLESTR " takes 9 of the 80
// characters, leaving 71 for the title.
TEST(ControlLine, OnlyTheFirst80CharactersOfALineCount) {
  RunSettings settings = Apply({"TITLESTR " + std::string(100, 't')});
  EXPECT_EQ(settings.TITLESTR.view(), std::string(71, 't'));
}

// Since each match shortens the line that the next keyword is tried on, moving an entry in this
// list changes what existing control files mean.
TEST(ControlLine, KeywordOrderIsTheFileFormat) {
  std::string order;
  for (const ControlKeyword& keyword : ControlKeywords()) order += std::string(keyword.keyword) + " ";
  EXPECT_EQ(order,
            "SYSOP BBSNAME ANSPATH ASCPATH ASLPATH AVTPATH RIPPATH NEWSPATH ANSEXT ASCEXT ASLEXT AVTEXT RIPEXT "
            "USECLEAR USEUSDATE RUNMAINT TITLESTR PAUSESTR PAUSECODE SEPARATOR STYLE PAUSEFGCOLOUR BOXCOLOUR "
            "LINE1BGCOLOUR LINE2BGCOLOUR HEADERCOLOUR TITLECOLOUR MAINTEXTCOLOUR ");
}

// Reading the file itself, in-process: the run ends only when it fails.
struct ControlRead {
  // Filled in place by the reader, so it holds what was read even when the run ends early.
  RunSettings settings;
  int status = -1;  // -1: the reading returned
  std::string console;
  std::string report;
};

// Each call starts with a fresh RunState and fresh settings, so one directory can serve several
// reads. The scratch directory is made current first because the cases name their files relative
// to it.
ControlRead ReadIn(const testing::ScratchDir& dir, std::vector<std::string> args) {
  ControlRead read;
  testing::ScopedCurrentDirectory inDir(dir.path());
  RunState run;
  run.arguments = std::move(args);
  read.status = RunInHarness(
      [&read, &run] {
        // The capture is set up before the console starts and before the reading, so that messages
        // from either land in the result.
        BeginRun(run);
        ConsoleCaptureInto(run.console, &read.console, false, false);
        ConsoleStart(run.console);
        ReadControlFile(run, read.settings);
      },
      &read.report);
  return read;
}

// A lone CR and a CR LF both end a line here. Ctrl-Z ends the file, so STYLE keeps 2 and the 5
// behind it is not read. The option itself is accepted in lower case too.
TEST(ReadControlFile, ReadsEveryLineEndAndStopsAtCtrlZ) {
  testing::ScratchDir dir;
  dir.write("My.Ctl", "SYSOP Ann\rBBSNAME Owl\r\nSTYLE 2\x1aSTYLE 5\r\n");
  ControlRead read = ReadIn(dir, {"-cfgMy.Ctl"});
  EXPECT_EQ(read.status, -1) << read.report;
  EXPECT_EQ(read.settings.SYSOP.view(), "Ann");
  EXPECT_EQ(read.settings.BBSNAME.view(), "Owl");
  EXPECT_EQ(read.settings.STYLE, 2);

  // In a file with CR line ends a lone LF is text, so this is one line;
  // SYSOP is tested first and cuts the first five characters, STYLE, away.
  dir.write("lf.ctl", "STYLE 4\nSYSOP Bob\r\n");
  read = ReadIn(dir, {"-CFGlf.ctl"});
  EXPECT_EQ(read.settings.STYLE, 0);
  EXPECT_EQ(read.settings.SYSOP.view(), "4\nSYSOP Bob");

  // Saved by a Linux editor, with LF line ends only, it reads line by line.
  dir.write("unix.ctl", "STYLE 4\nSYSOP Bob\n");
  read = ReadIn(dir, {"-CFGunix.ctl"});
  EXPECT_EQ(read.settings.STYLE, 4);
  EXPECT_EQ(read.settings.SYSOP.view(), "Bob");
}

TEST(ReadControlFile, DefaultNameIsFoundWhateverItsCase) {
  testing::ScratchDir dir;
  dir.write("BULLETIX.CTL", "SYSOP Ann\r\n");
  EXPECT_EQ(ReadIn(dir, {}).settings.SYSOP.view(), "Ann");
  EXPECT_EQ(ReadIn(dir, {"-CFG"}).settings.SYSOP.view(), "Ann");  // -CFG alone: the default file
  EXPECT_EQ(ReadIn(dir, {}).status, -1);
}

// An empty file is no failure: the reading returns and no format is enabled.
TEST(ReadControlFile, EmptyFileLeavesEveryDefault) {
  testing::ScratchDir dir;
  dir.write("bulletix.ctl", "");
  ControlRead read = ReadIn(dir, {});
  EXPECT_EQ(read.status, -1);
  for (const FormatSlot& slot : read.settings.formats) EXPECT_FALSE(slot.enabled);
  EXPECT_EQ(read.settings.STYLE, 0);
  EXPECT_TRUE(read.settings.SEPARATOR.empty());
}

// Status 0 with an empty report sets this stop apart from a failure, and from the -1 of a reading
// that returned. The message shows the name in upper case.
TEST(ReadControlFile, OptionWithoutADotIsAnOrderlyStop) {
  testing::ScratchDir dir;
  ControlRead read = ReadIn(dir, {"-CFGnewsctl"});
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(read.console, "NEWSCTL MUST contain a filename. Please include a filename\non the command line!\n");
  EXPECT_EQ(read.report, "");
}

// The exit status is the DOS error number, which the report repeats in three digits: 2 for a file
// not found, 3 when its directory is missing.
TEST(ReadControlFile, MissingFileEndsWithTheFailureReport) {
  testing::ScratchDir dir;
  ControlRead read = ReadIn(dir, {"-CFGnone.ctl"});
  EXPECT_EQ(read.status, 2);
  EXPECT_EQ(read.report, "Runtime error 002 at 0001:0010.\r\n");
  read = ReadIn(dir, {"-CFGmissing\\none.ctl"});
  EXPECT_EQ(read.status, 3);
}

}  // namespace
}  // namespace bulletix
