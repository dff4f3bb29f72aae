// xebcfg, the tool that creates the host records: what it writes, that the
// program accepts it, and that it never overwrites a record unasked.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/board.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::HostRecords;
using testing::ProgramResult;
using testing::ScratchDir;

// The child runs in `cwd`, which matters to xebcfg only when `args` names no directory; tests that
// pass an absolute directory use "/" here.
ProgramResult Xebcfg(std::vector<std::string> args, const std::string& cwd,
                     std::vector<std::pair<std::string, std::string>> env = {}) {
  return testing::RunProgram(testing::XebcfgBinary(), testing::ProgramRun{std::move(args), cwd, std::move(env)});
}

// The layout xebcfg gives a record: signature, version 1, node, zeros.
std::string Record(const std::string& signature, std::size_t size, int node) {
  // Starting from `size` zeros leaves every byte not set below at zero. The signature must be
  // exactly 8 characters, or the replace would change the length of the record.
  std::string bytes(size, '\0');
  bytes.replace(0, 8, signature);
  bytes[8] = 1;
  // The node takes one byte, so 250 is stored as 0xFA even where char is signed; byte 11 stays
  // zero.
  bytes[10] = static_cast<char>(node);
  return bytes;
}

// Runs the program on a fresh board that has no host records of its own, so the exit status tells
// whether it accepted those in `systemDirectory`, which it gets through XEB. The news file is
// empty, as its contents don't matter here.
ProgramResult RunBoardWith(const std::string& systemDirectory, std::vector<std::pair<std::string, std::string>> env) {
  Board board(HostRecords::kNone);
  board.control({"NEWSPATH news.txt"});
  board.write("news.txt", "");
  env.emplace_back("XEB", systemDirectory);
  return board.run({}, std::move(env));
}

TEST(Xebcfg, CreatesRecordsTheProgramAccepts) {
  ScratchDir sys;
  ProgramResult made = Xebcfg({sys.path()}, "/");
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  // The messages group the digits of a size, so a record of 6144 bytes is reported as 6,144.
  EXPECT_EQ(made.out, "Created " + sys.path() + "/CONFIG.XEB (6,144 bytes)\nCreated " + sys.path() +
                          "/CONSTANT.XEB (1,610 bytes)\n");
  EXPECT_EQ(sys.read("CONFIG.XEB"), Record("XEBCONFG", 6144, 0));
  EXPECT_EQ(sys.read("CONSTANT.XEB"), Record("XEBCONST", 1610, 0));
  // A node record is made only when --node asks for one.
  EXPECT_FALSE(sys.exists("CONFIG.1"));
  EXPECT_EQ(RunBoardWith(sys.path(), {}).status, 0);
}

TEST(Xebcfg, NodeRecordIsTheOneTheNodeReads) {
  ScratchDir sys;
  ASSERT_EQ(Xebcfg({"--node", "12", sys.path()}, "/").status, 0);
  EXPECT_EQ(sys.read("CONFIG.12"), Record("XEBCONFG", 6144, 12));
  EXPECT_TRUE(sys.exists("CONFIG.XEB"));
  // With the shared record gone, only a node record can satisfy the program: TASK 12 finds
  // CONFIG.12 and succeeds, while TASK 11 has neither file and ends with 1.
  ASSERT_EQ(::unlink(sys.file("CONFIG.XEB").c_str()), 0);
  EXPECT_EQ(RunBoardWith(sys.path(), {{"TASK", "12"}}).status, 0);  // CONFIG.12 was read
  EXPECT_EQ(RunBoardWith(sys.path(), {{"TASK", "11"}}).status, 1);

  ScratchDir other;
  // Covers the --node=N spelling too, with a number above 127, which would show a mistake in the
  // sign of the node byte.
  ASSERT_EQ(Xebcfg({"--node=250", other.path()}, "/").status, 0);
  EXPECT_EQ(other.read("CONFIG.250"), Record("XEBCONFG", 6144, 250));
}

TEST(Xebcfg, NeverOverwritesWithoutForce) {
  ScratchDir sys;
  ASSERT_EQ(Xebcfg({sys.path()}, "/").status, 0);
  // This text is unlike any record xebcfg makes, so an overwrite can't go unnoticed.
  sys.write("CONFIG.XEB", "the sysop's own record");

  ProgramResult again = Xebcfg({"--node", "4", sys.path()}, "/");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "");
  // Every record in the way is reported in the one run, not just the first.
  EXPECT_EQ(again.err, "xebcfg: " + sys.path() + "/CONFIG.XEB already exists; use --force to overwrite it\n" +
                           "xebcfg: " + sys.path() + "/CONSTANT.XEB already exists; use --force to overwrite it\n");
  EXPECT_EQ(sys.read("CONFIG.XEB"), "the sysop's own record");
  EXPECT_FALSE(sys.exists("CONFIG.4"));  // a refusal writes nothing at all

  ProgramResult forced = Xebcfg({"--force", "--node", "4", sys.path()}, "/");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, "Replaced " + sys.path() + "/CONFIG.XEB (6,144 bytes)\nReplaced " + sys.path() +
                            "/CONSTANT.XEB (1,610 bytes)\nCreated " + sys.path() + "/CONFIG.4 (6,144 bytes)\n");
  // --node 4 marks only CONFIG.4; the shared record keeps node 0.
  EXPECT_EQ(sys.read("CONFIG.XEB"), Record("XEBCONFG", 6144, 0));
  EXPECT_EQ(sys.read("CONFIG.4"), Record("XEBCONFG", 6144, 4));
}

TEST(Xebcfg, ARecordInAnyCaseCounts) {
  ScratchDir sys;
  sys.write("config.xeb", "lower case");
  ProgramResult refused = Xebcfg({sys.path()}, "/");
  EXPECT_EQ(refused.status, 1);
  // The record is named as Linux found it on the disk; Windows finds it in any
  // case itself, and the name is the one xebcfg looked for.
#if defined(_WIN32)
  EXPECT_NE(refused.err.find("/CONFIG.XEB already exists"), std::string::npos) << refused.err;
#else
  EXPECT_NE(refused.err.find("/config.xeb already exists"), std::string::npos) << refused.err;
#endif
  // One existing record is enough to hold back the other, which was free to be created.
  EXPECT_FALSE(sys.exists("CONSTANT.XEB"));

  ASSERT_EQ(Xebcfg({"--force", sys.path()}, "/").status, 0);
  EXPECT_EQ(sys.read("config.xeb"), Record("XEBCONFG", 6144, 0));  // replaced under its own name
  // A second file beside config.xeb would leave two records differing only in the case of their
  // names.
  EXPECT_FALSE(sys.hasEntry("CONFIG.XEB"));
}

TEST(Xebcfg, DirectoryFromXebElseTheCurrentOne) {
  ScratchDir here;
  here.makeDirectory("sys");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> env;
    // Path from `here` to the expected directory, empty or ending in a slash, so that a record's
    // name can be appended directly.
    std::string lands;
  };
  const Case cases[] = {
      {"XEB unset", {}, ""},
      {"XEB relative", {{"XEB", "sys"}}, "sys/"},
      {"XEB with trailing blanks, in upper case", {{"XEB", "SYS   "}}, "sys/"},
      {"XEB absolute", {{"XEB", here.path() + "/sys"}}, "sys/"},
  };
  for (const Case& c : cases) {
    // No directory is given, so XEB or, without it, the current directory decides where the
    // records land.
    ProgramResult made = Xebcfg({"--force"}, here.path(), c.env);
    EXPECT_EQ(made.status, 0) << c.what << ": " << made.err;
    EXPECT_TRUE(here.exists(c.lands + "CONFIG.XEB")) << c.what;
    EXPECT_TRUE(here.exists(c.lands + "CONSTANT.XEB")) << c.what;
    // Each case starts from a directory without records.
    ::unlink(here.file(c.lands + "CONFIG.XEB").c_str());
    ::unlink(here.file(c.lands + "CONSTANT.XEB").c_str());
  }
  ProgramResult missing = Xebcfg({}, here.path(), {{"XEB", "nowhere"}});
  EXPECT_EQ(missing.status, 1);
  // XEB was given in lower case, but the message shows it in upper case.
  EXPECT_NE(missing.err.find("NOWHERE"), std::string::npos) << missing.err;
}

TEST(Xebcfg, HelpAndBadArguments) {
  ScratchDir dir;
  ProgramResult help = Xebcfg({"--help"}, dir.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: xebcfg [--node N] [--force] [DIR]\n")) << help.out;
  EXPECT_NE(help.out.find("--force"), std::string::npos);
  EXPECT_FALSE(dir.exists("CONFIG.XEB"));

  // 0 and 256 lie just outside the node range, 1 to 255; the last entry names two directories
  // where one is allowed.
  const std::vector<std::vector<std::string>> bad = {
      {"--node"},    {"--node", "0"},  {"--node", "256"}, {"--node", "x"},
      {"--node=-3"}, {"--nodes", "3"}, {"--bogus"},       {"one", "two"},
  };
  for (const std::vector<std::string>& args : bad) {
    ProgramResult run = Xebcfg(args, dir.path());
    std::string what = args[0] + (args.size() > 1 ? " " + args[1] : "");
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_TRUE(run.err.starts_with("xebcfg: ")) << what;
    EXPECT_TRUE(run.err.ends_with("\nTry 'xebcfg --help'.\n")) << what << ": " << run.err;
    EXPECT_EQ(run.out, "") << what;
  }
  // `dir` was the current directory of every run above, so a record made in spite of the error
  // would be here.
  EXPECT_FALSE(dir.exists("CONFIG.XEB"));

  // A well-formed command line whose directory can't be used ends with 1; status 2 is for mistakes
  // in the command line itself.
  ProgramResult notADirectory = Xebcfg({dir.path() + "/missing"}, dir.path());
  EXPECT_EQ(notADirectory.status, 1);
  EXPECT_EQ(notADirectory.err, "xebcfg: " + dir.path() + "/missing is not a directory\n");
}

}  // namespace
}  // namespace bulletix
