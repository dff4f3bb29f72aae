// The command lines of the five programs as a sysop meets them: how bulletix
// reads its arguments (-CFG with or without a blank, -N, the help, the
// version and unknown options), which do nothing else, and the warning for
// each argument it does not take as it stands; one version, the project's, in
// every program and man page; usage errors of one shape; and --help texts
// of one shape that fit an 80-column terminal.
#include "settings/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/run_program.h"
#include "support/terminal_run.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::ProgramResult;

struct Program {
  std::string name;
  std::string binary;
};

std::vector<Program> AllPrograms() {
  std::vector<Program> programs = {
      {"bulletix", testing::BulletixBinary()},
      {"xebcfg", testing::XebcfgBinary()},
      {"bulletix-lint", BULLETIX_LINT_BINARY},
      {"bulletix-news", BULLETIX_NEWS_BINARY},
  };
#ifdef BULLETIX_VIEW_BINARY
  programs.push_back({"bulletix-view", BULLETIX_VIEW_BINARY});
#endif
  return programs;
}

ProgramResult RunOf(const Program& program, std::vector<std::string> args, const std::string& cwd = "") {
  return testing::RunProgram(program.binary, testing::ProgramRun{std::move(args), cwd, {}});
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file of the directory with its bytes.
std::map<std::string, std::string> Files(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return files;
}

// What one procedure makes of bulletix's command line, for the run, the host
// start-up and lint alike.
TEST(CommandLine, ReadsWhatEachArgumentGivesTheRun) {
  struct Case {
    std::vector<std::string> args;
    const char* controlFile;  // nullptr: no -CFG value, so bulletix.ctl
    const char* nodeOption;   // nullptr: no -N
    int node;                 // the node the -N gives, 0 for none
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {{}, nullptr, nullptr, 0, {}},
      {{"-N3", "-cfgmy.ctl"}, "my.ctl", "3", 3, {}},
      {{"-CFG", "night.ctl"}, "night.ctl", nullptr, 0, {}},  // the next argument is the value
      {{"-cfg", "My Board.ctl", "-n2"}, "My Board.ctl", "2", 2, {}},
      {{"-CFG", "-N2"}, "-N2", nullptr, 0, {}},        // whatever it is
      {{"-CFG", "--help"}, "--help", nullptr, 0, {}},  // an option's value is no option
      {{"-CFG", ""}, "", nullptr, 0, {}},              // an empty value is a value
      {{"-CFG=x.ctl"}, "=x.ctl", nullptr, 0, {}},
      {{"-CFG"},
       nullptr,
       nullptr,
       0,
       {"ignored the argument '-CFG': no file name follows it, so the run reads bulletix.ctl"}},
      {{"-CFGa.ctl", "-CFGb.ctl"},
       "a.ctl",
       nullptr,
       0,
       {"ignored the argument '-CFGb.ctl': only the first -CFG counts"}},
      {{"-CFGa.ctl", "-CFG", "b.ctl"},
       "a.ctl",
       nullptr,
       0,
       {"ignored the arguments '-CFG' and 'b.ctl': only the first -CFG counts"}},
      {{"-CFG", "a.ctl", "-CFG"}, "a.ctl", nullptr, 0, {"ignored the argument '-CFG': only the first -CFG counts"}},
      {{"X-CFGa.ctl", "tonight", "-"},
       nullptr,
       nullptr,
       0,
       {"ignored the argument 'X-CFGa.ctl'", "ignored the argument 'tonight'", "ignored the argument '-'"}},
      {{"-help", "-h2"}, nullptr, nullptr, 0, {"ignored the argument '-help'", "ignored the argument '-h2'"}},
      {{"-N"}, nullptr, "", 0, {"ignored the argument '-N': the node number follows -N without a blank, as in -N2"}},
      {{"-N7", "-N12"}, nullptr, "7", 7, {"ignored the argument '-N12': only the first -N counts"}},
      {{"-Nx"}, nullptr, "x", 1, {"the argument '-Nx' gives no node number: the run takes node 1"}},
      {{"-N999"}, nullptr, "999", 231, {"the node in '-N999' is out of range (1 to 255): the run takes node 231"}},
      {{"-N256"}, nullptr, "256", 1, {"the node in '-N256' is out of range (1 to 255): the run takes node 1"}},
      {{"-N0"}, nullptr, "0", 1, {"the node in '-N0' is out of range (1 to 255): the run takes node 1"}},
      {{"-N-1"}, nullptr, "-1", 255, {"the node in '-N-1' is out of range (1 to 255): the run takes node 255"}},
      {{"-n$FF", "-N 4"}, nullptr, "$FF", 255, {"ignored the argument '-N 4': only the first -N counts"}},
      {{"-N255"}, nullptr, "255", 255, {}},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& arg : c.args) what += " '" + arg + "'";
    BulletixCommandLine line = ReadCommandLine(c.args);
    EXPECT_EQ(line.answer, CommandLineAnswer::kRun) << what;
    EXPECT_EQ(line.controlFileGiven, c.controlFile != nullptr) << what;
    if (c.controlFile != nullptr) {
      EXPECT_EQ(line.controlFile.view(), c.controlFile) << what;
    }
    EXPECT_EQ(line.nodeGiven, c.nodeOption != nullptr) << what;
    if (c.nodeOption != nullptr) {
      EXPECT_EQ(line.nodeOption.view(), c.nodeOption) << what;
    }
    EXPECT_EQ(line.node, c.node) << what;
    std::vector<std::string> notes;
    for (const NotedArgument& noted : line.notes) notes.push_back(ArgumentNoteText(noted));
    EXPECT_EQ(notes, c.notes) << what;
  }
}

TEST(CommandLine, TheFirstArgumentThatAsksForNoRunDecides) {
  struct Case {
    std::vector<std::string> args;
    CommandLineAnswer answer;
    const char* unknownOption;
  };
  using enum CommandLineAnswer;
  const Case cases[] = {
      {{"--help"}, kHelp, ""},
      {{"-h"}, kHelp, ""},
      {{"-H"}, kHelp, ""},  // DOS options are case-blind
      {{"-?"}, kHelp, ""},
      {{"/?"}, kHelp, ""},
      {{"--version"}, kVersion, ""},
      {{"-CFGx.ctl", "--version", "--help"}, kVersion, ""},
      {{"--hlep"}, kUnknownOption, "--hlep"},
      {{"--HELP"}, kUnknownOption, "--HELP"},  // the Linux options are exact
      {{"--"}, kUnknownOption, "--"},
      {{"--bogus", "--help"}, kUnknownOption, "--bogus"},
      {{"-N2", "/?", "--bogus"}, kHelp, ""},
      {{"-CFG", "--bogus"}, kRun, ""},
      {{"-?x", "/h", "/H", "?"}, kRun, ""},
  };
  for (const Case& c : cases) {
    BulletixCommandLine line = ReadCommandLine(c.args);
    EXPECT_EQ(line.answer, c.answer) << c.args[0];
    EXPECT_EQ(line.unknownOption, c.unknownOption) << c.args[0];
  }
}

TEST(CommandLine, BulletixAnswersInsteadOfARunAndTouchesNothing) {
  Board board;
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****", "RUNMAINT YES"});
  auto expiredNews = [&] {
    board.news({"01-12-1999", "01-01-2000", "Expired long ago", "*****", "01-12-1999", "5-7-1996", "Kept", "*****"});
  };
  expiredNews();
  const std::map<std::string, std::string> before = Files(board.path());
  const std::string help = board.run({"--help"}).out;
  ASSERT_TRUE(help.starts_with("Usage: bulletix ")) << help;
  const std::string version = "bulletix " + std::string(BULLETIX_PROJECT_VERSION) + "\n";
  auto usageError = [](const std::string& option) {
    return "bulletix: unknown option '" + option + "'\nTry 'bulletix --help'.\n";
  };
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--version"}, 0, version, ""},
      {{"-CFGbulletix.ctl", "--help", "-N2"}, 0, help, ""},
      {{"-n3", "--version", "--help"}, 0, version, ""},  // the first of the two decides
      {{"-h"}, 0, help, ""},
      {{"-H"}, 0, help, ""},
      {{"-?"}, 0, help, ""},
      {{"/?", "--bogus"}, 0, help, ""},
      {{"--hlep"}, 2, "", usageError("--hlep")},
      {{"--HELP"}, 2, "", usageError("--HELP")},
      {{"--versions"}, 2, "", usageError("--versions")},
      {{"tonight", "--bogus", "--help"}, 2, "", usageError("--bogus")},
  };
  for (const Case& c : cases) {
    ProgramResult run = board.run(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.out, c.out) << c.args[0];
    EXPECT_EQ(run.err, c.err) << c.args[0];  // no report: the run never started
    EXPECT_EQ(Files(board.path()), before) << c.args[0];
  }
  // Any other argument is ignored, with a warning, as a DOS batch file may
  // pass it: this is a run, and it archives the expired item.
  ProgramResult run = board.run({"-help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.err.starts_with("bulletix: ignored the argument '-help'\n")) << run.err;
  EXPECT_NE(run.err.find("1 News Item Deleted"), std::string::npos) << run.err;
}

// A control file after a blank is the control file, with every check of
// -CFG<file>: night.ctl's RUNMAINT NO is obeyed, and bulletix.ctl is not read.
TEST(CommandLine, BulletixTakesTheControlFileAfterABlank) {
  Board board;
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****", "RUNMAINT YES"});
  board.control({"ASCPATH night", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****", "RUNMAINT NO"},
                "night.ctl");
  board.news({"01-12-1999", "01-01-2000", "Expired long ago", "*****"});
  const std::string news = board.read("news.txt");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-CFG", "night.ctl"}, {"-cfg", "NIGHT.CTL", "-N2"}, {"-CFGnight.ctl"}}) {
    ProgramResult run = board.run(args);
    EXPECT_EQ(run.status, 0) << args[1 % args.size()];
    EXPECT_NE(run.err.find("News Maintenance is OFF"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("bulletix: "), std::string::npos) << run.err;  // nothing to warn about
    EXPECT_TRUE(board.exists("night.asc"));
    EXPECT_FALSE(board.exists("news.asc"));
    EXPECT_FALSE(board.exists("news.old"));
    EXPECT_EQ(board.read("news.txt"), news);
  }
  const std::string stop = " MUST contain a filename. Please include a filename\non the command line!\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Case& c :
       {Case{{"-CFG", "nightctl"}, "NIGHTCTL" + stop}, Case{{"-CFG", ""}, stop}, Case{{"-CFG", "-N2"}, "-N2" + stop}}) {
    ProgramResult run = board.run(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_FALSE(board.exists("news.asc"));
  EXPECT_EQ(board.read("news.txt"), news);
  // -CFG as the last argument keeps its DOS meaning: bulletix.ctl.
  ProgramResult run = board.run({"-CFG"});
  EXPECT_TRUE(
      run.err.starts_with("bulletix: ignored the argument '-CFG': no file name follows it, so the run "
                          "reads bulletix.ctl\n"))
      << run.err;
  EXPECT_NE(run.err.find("1 News Item Deleted"), std::string::npos) << run.err;
}

// An argument the run does not take as it stands is named on a line of its
// own before the report, and the run is what it is without it.
TEST(CommandLine, BulletixNamesWhatItIgnoresAndRunsOn) {
  Board board;
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****"});
  board.control({"ASCPATH other", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****"}, "other.ctl");
  board.news({"01-12-2099", "01-01-2000", "Door games", "*****"});
  const ProgramResult plain = board.run();
  ASSERT_EQ(plain.status, 0) << plain.err;
  struct Case {
    std::vector<std::string> args;
    std::string warnings;
  };
  const Case cases[] = {
      {{"tonight"}, "bulletix: ignored the argument 'tonight'\n"},
      {{"-N"}, "bulletix: ignored the argument '-N': the node number follows -N without a blank, as in -N2\n"},
      {{"-N", "2"},
       "bulletix: ignored the argument '-N': the node number follows -N without a blank, as in -N2\n"
       "bulletix: ignored the argument '2'\n"},
      {{"-N999"}, "bulletix: the node in '-N999' is out of range (1 to 255): the run takes node 231\n"},
      {{"-N2", "-n3"}, "bulletix: ignored the argument '-n3': only the first -N counts\n"},
      {{"-CFGbulletix.ctl", "-CFG", "other.ctl"},
       "bulletix: ignored the arguments '-CFG' and 'other.ctl': only the first -CFG counts\n"},
      {{"a\x1b[2Jb"}, "bulletix: ignored the argument 'a?[2Jb'\n"},  // a control byte is shown, not sent
  };
  for (const Case& c : cases) {
    ProgramResult run = board.run(c.args);
    EXPECT_EQ(run.status, 0) << c.args[0];
    EXPECT_EQ(run.out, "") << c.args[0];
    EXPECT_EQ(run.err, c.warnings + plain.err) << c.args[0];
    EXPECT_FALSE(board.exists("other.asc"));
  }
}

#if !defined(_WIN32)  // a pseudo-terminal
// On a terminal the screen is cleared first, and the warning stays on it.
TEST(CommandLine, BulletixWarningStandsOnTheClearedScreen) {
  Board board;
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****"});
  board.news({"01-12-2099", "01-01-2000", "Door games", "*****"});
  testing::TerminalResult shown = testing::RunOnTerminal(testing::BulletixBinary(), {"tonight", "\x1b[2J"},
                                                         board.path(), {{"XEB", testing::SharedHostXeb()}});
  ASSERT_EQ(shown.status, 0);
  EXPECT_TRUE(shown.output.starts_with("\x1b[H\x1b[2J")) << shown.output;
  std::size_t warning = shown.output.find("bulletix: ignored the argument 'tonight'\r\n");
  EXPECT_NE(warning, std::string::npos) << shown.output;
  EXPECT_EQ(shown.output.find("\x1b[2J", 4), std::string::npos) << "cleared again: " << shown.output;
  EXPECT_NE(shown.output.find("bulletix: ignored the argument '?[2J'", warning), std::string::npos) << shown.output;
  EXPECT_NE(shown.output.find("Creating NEWS.ASC", warning), std::string::npos);
}
#endif

// The version is set once, in CMake; every program shows it, and the man
// pages and the Debian changelog name the same one.
TEST(CommandLine, EveryProgramShowsTheProjectsVersion) {
  const std::string version = BULLETIX_PROJECT_VERSION;
  for (const Program& program : AllPrograms()) {
    ProgramResult run = RunOf(program, {"--version"});
    EXPECT_EQ(run.status, 0) << program.name;
    EXPECT_EQ(run.out, program.name + " " + version + "\n");
    EXPECT_EQ(run.err, "") << program.name;
  }
  for (const char* page :
       {"bulletix.1", "bulletix.ctl.5", "xebcfg.1", "bulletix-view.1", "bulletix-lint.1", "bulletix-news.1"}) {
    std::string text = ReadFile(std::string(BULLETIX_SOURCE_DIR) + "/man/" + page);
    EXPECT_NE(text.substr(0, text.find('\n')).find("\"Bulletix " + version + "\""), std::string::npos) << page;
  }
  EXPECT_TRUE(
      ReadFile(std::string(BULLETIX_SOURCE_DIR) + "/packaging/changelog").starts_with("bulletix (" + version + ") "));
}

TEST(CommandLine, UsageErrorsOfEveryProgramHaveOneShape) {
  testing::ScratchDir dir;
  for (const Program& program : AllPrograms()) {
    ProgramResult run = RunOf(program, {"--bogus"}, dir.path());
    EXPECT_EQ(run.status, 2) << program.name;
    EXPECT_EQ(run.out, "") << program.name;
    EXPECT_EQ(run.err, program.name + ": unknown option '--bogus'\nTry '" + program.name + " --help'.\n");
    EXPECT_TRUE(dir.entries().empty()) << program.name;
  }
}

// Columns of a line: its characters, a UTF-8 sequence being one.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

TEST(CommandLine, EveryHelpLineFitsEightyColumns) {
  for (const Program& program : AllPrograms()) {
    ProgramResult help = RunOf(program, {"--help"});
    ASSERT_EQ(help.status, 0) << program.name;
    EXPECT_TRUE(help.out.starts_with("Usage: " + program.name + " ")) << help.out;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(Columns(line), 80u) << program.name << ": " << line;
  }
}

// Every --help reads alike: the usage line or lines (a long one goes on
// under its arguments), a blank line, what the program does, and its options
// under an "Options:" heading, or, for a program of commands, its commands
// and their options under a "Commands:" heading.
TEST(CommandLine, EveryHelpHasTheSameShape) {
  for (const Program& program : AllPrograms()) {
    ProgramResult help = RunOf(program, {"--help"});
    ASSERT_EQ(help.status, 0) << program.name;
    std::vector<std::string> lines;
    std::istringstream text(help.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty()) << program.name;
    EXPECT_TRUE(lines[0].starts_with("Usage: " + program.name + " ")) << program.name << ": " << lines[0];
    std::size_t after = 1;
    const std::string under(("Usage: " + program.name + " ").size(), ' ');
    while (after < lines.size() && (lines[after].starts_with("       " + program.name + " ") ||
                                    (lines[after].starts_with(under) && lines[after].size() > under.size() &&
                                     lines[after][under.size()] != ' ')))
      ++after;
    ASSERT_LT(after + 1, lines.size()) << program.name;
    EXPECT_EQ(lines[after], "") << program.name << ": no blank line after the usage, but: " << lines[after];
    EXPECT_NE(lines[after + 1], "") << program.name << ": no text after the usage";
    auto options = std::find(lines.begin(), lines.end(), "Options:");
    auto commands = std::find(lines.begin(), lines.end(), "Commands:");
    bool ofCommands = options == lines.end() && commands != lines.end();
    if (ofCommands) options = commands;
    ASSERT_NE(options, lines.end()) << program.name << " has no \"Options:\" heading:\n" << help.out;
    ASSERT_NE(options + 1, lines.end()) << program.name;
    EXPECT_TRUE(options[-1].empty()) << program.name << ": no blank line before " << *options;
    if (ofCommands) {
      EXPECT_TRUE(options[1].starts_with("  ") && options[1].size() > 2 &&
                  std::islower(static_cast<unsigned char>(options[1][2])))
          << program.name << ": " << options[1];
    } else {
      EXPECT_TRUE(options[1].starts_with("  -")) << program.name << ": " << options[1];
    }
  }
}

}  // namespace
}  // namespace bulletix
