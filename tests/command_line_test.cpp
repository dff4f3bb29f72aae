// The command lines of the four programs as a sysop meets them: bulletix's
// --help and --version, which do nothing else; one version, the project's, in
// every program and man page; usage errors of one shape; and --help texts
// of one shape that fit an 80-column terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/run_program.h"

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

TEST(CommandLine, BulletixHelpAndVersionTouchNothing) {
  Board board;
  board.control({"ASCPATH news", "ASCEXT", "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****", "RUNMAINT YES"});
  auto expiredNews = [&] {
    board.news({"01-12-1999", "01-01-2000", "Expired long ago", "*****", "01-12-1999", "5-7-1996", "Kept", "*****"});
  };
  expiredNews();
  const std::map<std::string, std::string> before = Files(board.path());
  const std::string usage = "Usage: bulletix ";
  const std::string version = "bulletix " + std::string(BULLETIX_PROJECT_VERSION) + "\n";
  struct Case {
    std::vector<std::string> args;
    std::string shown;  // the start of standard output
  };
  for (const Case& c :
       {Case{{"--help"}, usage}, Case{{"--version"}, version}, Case{{"-CFGbulletix.ctl", "--help", "-N2"}, usage},
        Case{{"-n3", "--version", "--help"}, version}}) {  // the first of the two decides
    ProgramResult run = board.run(c.args);
    EXPECT_EQ(run.status, 0) << c.args[0];
    EXPECT_TRUE(run.out.starts_with(c.shown)) << run.out;
    EXPECT_EQ(run.err, "") << c.args[0];  // no report: the run never started
    EXPECT_EQ(Files(board.path()), before) << c.args[0];
  }
  // Any other argument is ignored as it always was: this is a run, and it
  // archives the expired item.
  for (const char* ignored : {"--HELP", "--versions", "-help"}) {
    expiredNews();
    ProgramResult run = board.run({ignored});
    EXPECT_EQ(run.status, 0) << ignored;
    EXPECT_NE(run.err.find("1 News Item Deleted"), std::string::npos) << ignored << ": " << run.err;
  }
}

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
  for (const char* page : {"bulletix.1", "bulletix.ctl.5", "xebcfg.1", "bulletix-view.1", "bulletix-lint.1"}) {
    std::string text = ReadFile(std::string(BULLETIX_SOURCE_DIR) + "/man/" + page);
    EXPECT_NE(text.substr(0, text.find('\n')).find("\"Bulletix " + version + "\""), std::string::npos) << page;
  }
  EXPECT_TRUE(
      ReadFile(std::string(BULLETIX_SOURCE_DIR) + "/packaging/changelog").starts_with("bulletix (" + version + ") "));
}

TEST(CommandLine, UsageErrorsOfTheCompanionsHaveOneShape) {
  testing::ScratchDir dir;
  for (const Program& program : AllPrograms()) {
    if (program.name == "bulletix") continue;  // it ignores what it does not know
    ProgramResult run = RunOf(program, {"--bogus"}, dir.path());
    EXPECT_EQ(run.status, 2) << program.name;
    EXPECT_EQ(run.out, "") << program.name;
    std::string first = run.err.substr(0, run.err.find('\n') + 1);
    EXPECT_TRUE(first.starts_with(program.name + ": ") && first.find("--bogus") != std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(first.size()), "Try '" + program.name + " --help'.\n");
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

// Every --help reads alike: the usage line or lines, a blank line, what the
// program does, and its options under an "Options:" heading.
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
    while (after < lines.size() && lines[after].starts_with("       " + program.name + " ")) ++after;
    ASSERT_LT(after + 1, lines.size()) << program.name;
    EXPECT_EQ(lines[after], "") << program.name << ": no blank line after the usage, but: " << lines[after];
    EXPECT_NE(lines[after + 1], "") << program.name << ": no text after the usage";
    auto options = std::find(lines.begin(), lines.end(), "Options:");
    ASSERT_NE(options, lines.end()) << program.name << " has no \"Options:\" heading:\n" << help.out;
    ASSERT_NE(options + 1, lines.end()) << program.name;
    EXPECT_TRUE(options[-1].empty()) << program.name << ": no blank line before \"Options:\"";
    EXPECT_TRUE(options[1].starts_with("  -")) << program.name << ": " << options[1];
  }
}

}  // namespace
}  // namespace bulletix
