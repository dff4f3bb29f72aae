// The man pages: each renders without a warning, and what they say matches
// the programs — every keyword, every option each program's --help lists,
// every message the console can show, every exit status.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/control_file.h"
#include "support/run_program.h"

namespace bulletix {
namespace {

// Callers append a bare page name, so the closing slash has to stay.
const std::string kManDir = std::string(BULLETIX_SOURCE_DIR) + "/man/";

// A file that cannot be opened gives an empty string and no error, so a missing page shows up as
// failed searches in the tests. The bytes are kept as they are, and the searches for "\n" count on
// LF line ends.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page as a reader sees its words: roff's "\-" is a "-", "\e" a "\",
// "\(aq" a "'", and font changes are gone.
std::string PageText(const std::string& page) {
  // Request lines such as ".B" and ".SH" stay in the text: the tests below find their entries by
  // them.
  std::string roff = ReadFile(kManDir + page);
  std::string text;
  for (std::size_t i = 0; i < roff.size(); ++i) {
    // A backslash that is the last byte has no escape letter after it; it is copied, which also
    // keeps the read of the next byte in range.
    if (roff[i] != '\\' || i + 1 == roff.size()) {
      text += roff[i];
      continue;
    }
    // From here i stands on the escape letter. An escape not listed below loses its backslash and
    // that letter and adds nothing.
    char next = roff[++i];
    if (next == '-') text += '-';
    if (next == 'e') text += '\\';
    if (next == 'f') ++i;  // \fB, \fI, \fP
    // This must run before the skip on the next line, as it reads the two-letter name just after
    // the "(".
    if (next == '(' && roff.compare(i + 1, 2, "aq") == 0) text += '\'';
    if (next == '(') i += 2;  // \(dq and friends
  }
  return text;
}

bool ManIsInstalled() { return std::system("command -v man >/dev/null 2>&1") == 0; }

TEST(ManPages, RenderWithoutWarnings) {
  if (!ManIsInstalled()) GTEST_SKIP() << "man (Debian's man-db) is not installed";
  for (const char* page :
       {"bulletix.1", "bulletix.ctl.5", "xebcfg.1", "bulletix-view.1", "bulletix-lint.1", "bulletix-news.1"}) {
    // With -l man takes a file's path instead of looking up an installed page, and MANWIDTH fixes
    // the line width whatever the terminal.
    testing::ProgramResult man = testing::RunProgram(
        "/usr/bin/man", testing::ProgramRun{{"--warnings", "-l", "-Tutf8", kManDir + page}, "", {{"MANWIDTH", "80"}}});
    EXPECT_EQ(man.status, 0) << page;
    // Checked besides the status, as a warning need not make man fail.
    EXPECT_EQ(man.err, "") << page;
    EXPECT_GT(man.out.size(), 500u) << page;
  }
}

TEST(ManPages, ControlFilePageNamesEveryKeywordInItsOrder) {
  std::string page = PageText("bulletix.ctl.5");
  std::size_t last = 0;
  for (const ControlKeyword& keyword : ControlKeywords()) {
    // Each search starts at the previous keyword's place, which is what checks the order. The line
    // end keeps a keyword from matching a longer one that begins with it.
    std::size_t at = page.find(".B " + std::string(keyword.keyword) + "\n", last);
    EXPECT_NE(at, std::string::npos) << keyword.keyword << " is missing or out of order";
    // After a miss the search goes on from the last keyword found; starting at npos would make
    // every later keyword fail too.
    if (at != std::string::npos) last = at;
  }
}

// Every option a program's --help lists is in its man page.
TEST(ManPages, ListEveryOptionOfTheirProgram) {
  struct Program {
    std::string binary;
    std::string page;
  };
  const std::vector<Program> programs = {
      {testing::BulletixBinary(), "bulletix.1"}, {testing::XebcfgBinary(), "xebcfg.1"},
      {BULLETIX_VIEW_BINARY, "bulletix-view.1"}, {BULLETIX_LINT_BINARY, "bulletix-lint.1"},
      {BULLETIX_NEWS_BINARY, "bulletix-news.1"},
  };
  for (const Program& program : programs) {
    testing::ProgramResult help = testing::RunProgram(program.binary, testing::ProgramRun{{"--help"}, "", {}});
    ASSERT_EQ(help.status, 0) << program.binary;
    std::string page = PageText(program.page);
    std::istringstream lines(help.out);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
      std::size_t start = line.find_first_not_of(' ');
      // Only an indented line whose first other character is "-" lists an option; blank lines,
      // headings and unindented text are passed over.
      if (start == std::string::npos || start == 0 || line[start] != '-') continue;
      // "  --node <n>" gives "--node". With none of the end characters on the line, the count is
      // still larger than what is left, and substr stops at the line's end.
      std::string option = line.substr(start, line.find_first_of(" ,<[", start) - start);
      ++options;
      EXPECT_NE(page.find(option), std::string::npos) << program.page << " does not name " << option;
    }
    // Without this, a change in the help's layout that hides the options from the loop would let
    // the test pass with nothing compared.
    EXPECT_GT(options, 2) << program.binary << " --help lists no options";
  }
}

TEST(ManPages, BulletixPageHoldsEveryConsoleMessageAndExitStatus) {
  std::string page = PageText("bulletix.1");
  // Each piece must stand unbroken on one line of the page's source, as the search does not bridge
  // a line break.
  for (const char* message : {
           " MUST contain a filename. Please include a filename",
           "on the command line!",
           "Error, file ",
           " not found",
           "There are no NEW news items to process!",
           "Sorry, at least 256K of free disk space is needed to run",
           "System Path Invalid.",
           "CONFIG.XEB not found",
           "CONSTANT.XEB not found",
           "Runtime error 002 at 0001:0010.",
           "bulletix: cannot open the control file bulletix.ctl: no such file (error 2)",
           "cannot undo this run's additions to the .OLD archive",
           "changed while it was maintained",
           "news maintenance was undone",
           ": no news, so ",
           "bulletix: ignored the argument 'tonight'",
           "is out of range (1 to 255): the run takes node",
           "bulletix: unknown option '--hlep'",
           "Try 'bulletix --help'.",
           "; create the host records with: xebcfg ",
       }) {
    EXPECT_NE(page.find(message), std::string::npos) << "bulletix.1 lacks \"" << message << '"';
  }
  // The line end tells ".B 2" from ".B 255"; the bare "100" may stand anywhere in the page.
  for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n", ".B 6\n", ".B 255\n", "100"})
    EXPECT_NE(page.find(status), std::string::npos);
  for (const char* variable : {"XEB", "TASK", "BULLETIX_DRIVE_", "BULLETIX_NAME_CASE", "NO_COLOR"})
    EXPECT_NE(page.find(variable), std::string::npos) << variable;
}

// Each command of bulletix-news --help has its entry under COMMANDS, and the
// page holds the words a sysop's script meets and every exit status.
TEST(ManPages, NewsPageHoldsEveryCommandMessageAndExitStatus) {
  testing::ProgramResult help = testing::RunProgram(BULLETIX_NEWS_BINARY, testing::ProgramRun{{"--help"}, "", {}});
  ASSERT_EQ(help.status, 0);
  std::string page = PageText("bulletix-news.1");
  std::size_t section = page.find("\n.SH COMMANDS\n");
  // The test has to stop here: substr from npos would throw.
  ASSERT_NE(section, std::string::npos);
  // The search for the next heading starts one past this one, so that it does not find itself. If
  // COMMANDS is the last section, the text runs to the page's end.
  std::string entries = page.substr(section, page.find("\n.SH ", section + 1) - section);
  // The + 1 steps over the line end before "Commands:", which would otherwise read as an empty
  // first line and end the loop at once.
  std::istringstream lines(help.out.substr(help.out.find("\nCommands:\n") + 1));
  int commands = 0;
  for (std::string line; std::getline(lines, line) && line != "";) {
    // A command stands after exactly two blanks, so "Commands:" itself and lines indented deeper
    // are skipped. The size test comes first because line[2] is read, and the cast because islower
    // takes no negative char.
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || !std::islower(static_cast<unsigned char>(line[2])))
      continue;
    std::string command = line.substr(2, line.find(' ', 2) - 2);
    ++commands;
    bool found = false;
    // An entry is a .TP tag set in one of these fonts. The command must be followed by a line end
    // or a blank, so a longer word that begins with it does not count.
    for (const char* font : {".TP\n.B ", ".TP\n.BI ", ".TP\n.BI \""})
      found = found || entries.find(font + command + "\n") != std::string::npos ||
              entries.find(font + command + " ") != std::string::npos;
    EXPECT_TRUE(found) << "bulletix-news.1 has no entry of the command " << command;
  }
  // A command added to or dropped from the help needs this number changed; it also catches a list
  // the loop could not read.
  EXPECT_EQ(commands, 4) << help.out;
  for (const char* words : {
           "bulletix-news: added ",
           " as item 1 of ",
           "Try 'bulletix-news --help'.",
           "bulletix-news: cannot open the control file bulletix.ctl: no such file (error 2)",
           "31-12-2107",
           "Runtime error",
       }) {
    EXPECT_NE(page.find(words), std::string::npos) << "bulletix-news.1 lacks \"" << words << '"';
  }
  for (const char* status : {".B 0\n", ".B 2\n", ".B 255\n", "100", " 105\n"})
    EXPECT_NE(page.find(status), std::string::npos) << status;
}

}  // namespace
}  // namespace bulletix
