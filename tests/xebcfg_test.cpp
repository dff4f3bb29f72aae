// xebcfg, the tool that creates the host records: what it writes, that the
// program accepts it, that it keeps the records that exist unless asked to
// rewrite them, and that it never calls fine a record bulletix cannot read.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// The guide's sequence: the records once, then again with a node. What
// exists stays as the sysop left it; --force still rewrites it.
TEST(Xebcfg, KeepsTheRecordsThatExistAndCreatesTheMissingOnes) {
  ScratchDir sys;
  ASSERT_EQ(Xebcfg({sys.path()}, "/").status, 0);
  const std::string own(6200, 'S');  // the sysop's own record, longer than the size: bulletix takes it
  sys.write("CONFIG.XEB", own);
  const std::string dir = sys.path() + "/";

  ProgramResult node = Xebcfg({"--node", "4", sys.path()}, "/");
  EXPECT_EQ(node.status, 0) << node.err;
  EXPECT_EQ(node.err, "");
  EXPECT_EQ(node.out, "Kept " + dir + "CONFIG.XEB (exists already)\nKept " + dir +
                          "CONSTANT.XEB (exists already)\nCreated " + dir + "CONFIG.4 (6,144 bytes)\n");
  EXPECT_EQ(sys.read("CONFIG.XEB"), own);
  EXPECT_EQ(sys.read("CONFIG.4"), Record("XEBCONFG", 6144, 4));
  EXPECT_EQ(RunBoardWith(sys.path(), {{"TASK", "4"}}).status, 0);

  ProgramResult again = Xebcfg({"--node", "4", sys.path()}, "/");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "Kept " + dir + "CONFIG.XEB (exists already)\nKept " + dir +
                           "CONSTANT.XEB (exists already)\nKept " + dir + "CONFIG.4 (exists already)\n");

  ProgramResult forced = Xebcfg({"--force", "--node", "4", sys.path()}, "/");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, "Replaced " + dir + "CONFIG.XEB (6,144 bytes)\nReplaced " + dir +
                            "CONSTANT.XEB (1,610 bytes)\nReplaced " + dir + "CONFIG.4 (6,144 bytes)\n");
  EXPECT_EQ(sys.read("CONFIG.XEB"), Record("XEBCONFG", 6144, 0));
}

// What stands at a record's name but is no record bulletix can read is
// never reported as fine: xebcfg says why and writes nothing at all, not even
// the records that are missing. --force rewrites a file, never what is no
// regular file.
TEST(Xebcfg, ARecordBulletixCannotReadIsReportedAndNothingIsWritten) {
  enum class Plant { kBytes, kDirectory, kFifo, kLinkToNowhere };
  struct Case {
    const char* what;
    std::string name;
    Plant plant;
    std::size_t length;   // of the bytes planted
    std::string message;  // % is the entry's path
    bool forceMends;
  };
  const std::string cutShort = ": bulletix stops at it with runtime error 100; --force rewrites it";
  const std::vector<Case> cases = {
    {"a configuration record cut short", "CONFIG.XEB", Plant::kBytes, 6143,
     "% holds 6,143 bytes, fewer than a record's 6,144" + cutShort, true},
    {"an empty constant record", "CONSTANT.XEB", Plant::kBytes, 0,
     "% holds 0 bytes, fewer than a record's 1,610" + cutShort, true},
    {"a node record cut short", "CONFIG.7", Plant::kBytes, 100,
     "% holds 100 bytes, fewer than a record's 6,144" + cutShort, true},
    {"a directory", "CONFIG.XEB", Plant::kDirectory, 0, "% is a directory, not a record", false},
#if !defined(_WIN32)
    {"a FIFO", "CONFIG.7", Plant::kFifo, 0, "% is not a regular file, not a record", false},
    {"a link that leads nowhere", "CONSTANT.XEB", Plant::kLinkToNowhere, 0, "cannot read %: no such file", true},
#endif
  };
  for (const Case& c : cases) {
    ScratchDir sys;
    switch (c.plant) {
      case Plant::kBytes:
        sys.write(c.name, std::string(c.length, 'x'));
        break;
      case Plant::kDirectory:
        sys.makeDirectory(c.name);
        break;
      case Plant::kFifo:
#if !defined(_WIN32)
        ASSERT_EQ(::mkfifo(sys.file(c.name).c_str(), 0600), 0);
#endif
        break;
      case Plant::kLinkToNowhere:
#if !defined(_WIN32)
        ASSERT_EQ(::symlink("nowhere", sys.file(c.name).c_str()), 0);
#endif
        break;
    }
    std::string message = c.message;
    message.replace(message.find('%'), 1, sys.file(c.name));
    const std::vector<std::string> before = sys.entries();

    ProgramResult refused = Xebcfg({"--node", "7", sys.path()}, "/");
    EXPECT_EQ(refused.status, 1) << c.what;
    EXPECT_EQ(refused.out, "") << c.what;
    EXPECT_EQ(refused.err, "xebcfg: " + message + "\n") << c.what;
    EXPECT_EQ(sys.entries(), before) << c.what;
    if (c.plant == Plant::kBytes) {
      EXPECT_EQ(sys.read(c.name), std::string(c.length, 'x')) << c.what;
    }

    ProgramResult forced = Xebcfg({"--force", "--node", "7", sys.path()}, "/");
    if (c.forceMends) {
      EXPECT_EQ(forced.status, 0) << c.what << ": " << forced.err;
      EXPECT_EQ(RunBoardWith(sys.path(), {{"TASK", "7"}}).status, 0) << c.what;
    } else {
      EXPECT_EQ(forced.status, 1) << c.what;
      EXPECT_EQ(forced.err, "xebcfg: " + message + "\n") << c.what;
      EXPECT_EQ(sys.entries(), before) << c.what;
    }
  }
}

#if !defined(_WIN32)
// A record whose mode forbids reading it is refused; rewritten with --force
// it keeps that mode, and xebcfg says that it cannot be read back. (Root
// reads any file: this holds for every other user.)
TEST(Xebcfg, ARecordThatCannotBeReadIsNotReportedAsFine) {
  if (::geteuid() == 0) return;
  ScratchDir sys;
  ASSERT_EQ(Xebcfg({sys.path()}, "/").status, 0);
  ASSERT_EQ(::chmod(sys.file("CONFIG.XEB").c_str(), 0), 0);
  ProgramResult refused = Xebcfg({sys.path()}, "/");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "xebcfg: cannot read " + sys.file("CONFIG.XEB") + ": permission denied\n");
  ProgramResult forced = Xebcfg({"--force", sys.path()}, "/");
  EXPECT_EQ(forced.status, 1);
  EXPECT_EQ(forced.err,
            "xebcfg: " + sys.file("CONFIG.XEB") + " was written, but cannot be read back: permission denied\n");
}
#endif

TEST(Xebcfg, ARecordInAnyCaseCounts) {
  ScratchDir sys;
  const std::string own(6144, 'L');
  sys.write("config.xeb", own);
  ProgramResult kept = Xebcfg({sys.path()}, "/");
  EXPECT_EQ(kept.status, 0) << kept.err;
  // The record is named as Linux found it on the disk; Windows finds it in any
  // case itself, and the name is the one xebcfg looked for.
#if defined(_WIN32)
  EXPECT_TRUE(kept.out.starts_with("Kept " + sys.path() + "/CONFIG.XEB (exists already)\n")) << kept.out;
#else
  EXPECT_TRUE(kept.out.starts_with("Kept " + sys.path() + "/config.xeb (exists already)\n")) << kept.out;
#endif
  EXPECT_EQ(sys.read("config.xeb"), own);
  EXPECT_FALSE(sys.hasEntry("CONFIG.XEB"));
  EXPECT_TRUE(sys.hasEntry("CONSTANT.XEB"));

  ASSERT_EQ(Xebcfg({"--force", sys.path()}, "/").status, 0);
  EXPECT_EQ(sys.read("config.xeb"), Record("XEBCONFG", 6144, 0));  // replaced under its own name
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
