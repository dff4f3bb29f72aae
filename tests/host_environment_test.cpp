// The host start-up: the system directory (XEB), the node (TASK, -N), which
// configuration record is read, the messages and exit status 1 when the host
// is not there, and the free-space rule.
#include "host/host_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "host/host_settings.h"
#include "os/fault_injector.h"
#include "support/board.h"
#include "support/host_records.h"
#include "support/in_process.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::HostRecordBytes;
using testing::HostRecords;
using testing::kConfigRecordBytes;
using testing::kConstantRecordBytes;
using testing::ScopedEnvironment;

const std::string kMark(1, static_cast<char>(254));
// A missing record's two lines, and the line in words that names the
// directory searched ("{board}" stands for the board's path) and the command.
std::string NoRecord(const std::string& record, const std::string& directory) {
  return kMark + " " + record + " not found\n" + kMark + " Use XEBCFG.EXE to Create it\nbulletix: no " + record +
         " in " + directory + "; create the host records with: xebcfg " + directory + "\n";
}
// The system directory "sys" below the board as the line names it: the entry
// found on Linux; on Windows, which finds a name in any case itself, the
// spelling of XEB's value, in upper case as the start-up takes it.
#if defined(_WIN32)
const std::string kSystemShown = "{board}/SYS";
#else
const std::string kSystemShown = "{board}/sys";
#endif
const std::string kNoConfig = NoRecord("CONFIG.XEB", kSystemShown);
const std::string kNoConstant = NoRecord("CONSTANT.XEB", kSystemShown);
const std::string kBadSystemPath =
    kMark + " System Path Invalid.\n" + kMark + " Please Change XEB Environment Variable.\n";

// Writes a record named by its path in the board, tagged with that path.
void WriteRecord(const Board& board, const std::string& path) {
  bool constant = path.find("CONSTANT") != std::string::npos || path.find("constant") != std::string::npos;
  board.write(path, HostRecordBytes(path, constant ? kConstantRecordBytes : kConfigRecordBytes));
}

void MakeRunnable(const Board& board) {
  board.control({"NEWSPATH news.txt"});
  board.write("news.txt", "");
}

template <std::size_t N>
std::string TagOf(const std::array<std::uint8_t, N>& record) {
  std::string tag;
  for (std::uint8_t byte : record) {
    if (byte == 0) break;
    tag.push_back(static_cast<char>(byte));
  }
  return tag;
}

// A DOS text of a host path on drive C: (the host root).
// The DOS text of a host path: on the C: drive, which is the host's root on
// Linux; on Windows the path names its drive itself.
std::string DosTextOf(const std::string& hostPath) {
#if defined(_WIN32)
  std::string text;
#else
  std::string text = "C:";
#endif
  for (char c : hostPath) text.push_back(c == '/' ? '\\' : c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  return text;
}

TEST(SystemPath, FromXebOrTheCurrentDirectory) {
  struct Case {
    const char* xeb;
    int drive;
    const char* currentDirectory;
    const char* systemPath;
  };
  const Case cases[] = {
      {"c:\\bbs   ", 2, "WORK", "C:\\BBS\\"},  // trailing blanks removed
      {"", 2, "", "C:\\"},                     // unset: the current directory
      {"", 3, "NODE1", "D:\\NODE1\\"},
      {"bbs", 2, "WORK", "C:\\WORK\\BBS\\"},  // relative to the current directory
      {"c:", 2, "WORK", "C:\\"},              // the backslash first, so the root
      {"C:\\BBS\\", 2, "WORK", "C:\\BBS\\"},
      {"/srv/bbs/", 2, "", "C:\\SRV\\BBS\\"},
      {"c:\\bbs\\..\\node1\\.", 2, "", "C:\\NODE1\\"},
      {"d:files", 2, "WORK", "D:\\FILES\\"},      // another drive's current directory is its root
      {"  bbs", 2, "WORK", "C:\\WORK\\  BBS\\"},  // leading blanks stay
      {"   ", 2, "WORK", "C:\\WORK\\"},           // blanks alone: as unset
  };
  for (const Case& c : cases) {
    DriveTable drives;
    drives.currentDrive = c.drive;
    drives.currentDirectory = c.currentDirectory;
    EXPECT_EQ(SystemPathFrom(c.xeb, drives).str(), c.systemPath) << '"' << c.xeb << '"';
  }
}

TEST(SystemPath, OfARealRunInTheBoard) {
  Board board(HostRecords::kNone);
  board.makeDirectory("sys");
  for (const char* file : {"sys/CONFIG.XEB", "sys/CONSTANT.XEB", "CONFIG.XEB", "CONSTANT.XEB"})
    WriteRecord(board, file);
  MakeRunnable(board);
  {
    ScopedEnvironment xeb("XEB", "sys");
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path(), {}, HostRecords::kNone);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.host.systemPath.str(), DosTextOf(board.path()) + "\\SYS\\");
  }
  ScopedEnvironment xeb("XEB", nullptr);
  testing::InProcessResult run = testing::RunBulletixInProcess(board.path(), {}, HostRecords::kNone);
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.host.systemPath.str(), DosTextOf(board.path()) + "\\");
}

// XEB as a sysop sets it, seen through the real program on a scratch board.
TEST(SystemPath, XebAsTheProgramSeesIt) {
  struct Case {
    const char* what;
    std::optional<std::string> xeb;  // "{board}" stands for the board's path
    std::vector<std::string> records;
    int status;
    std::string console;
  };
  const std::vector<std::string> inSystem = {"sys/CONFIG.XEB", "sys/CONSTANT.XEB"};
  const std::vector<std::string> inBoard = {"CONFIG.XEB", "CONSTANT.XEB"};
  const Case cases[] = {
      {"trailing blanks", "{board}/sys   ", inSystem, 0, ""},
      {"relative", "sys", inSystem, 0, ""},
      {"as a DOS text", "{board}\\SYS\\", inSystem, 0, ""},
      {"records named in lower case", "{board}/sys", {"sys/config.xeb", "sys/constant.xeb"}, 0, ""},
      {"unset", std::nullopt, inBoard, 0, ""},
      {"unset, no records", std::nullopt, {}, 1, NoRecord("CONFIG.XEB", "{board}")},
      {"a directory without records", "{board}/sys", {}, 1, kNoConfig},
      {"no CONSTANT.XEB", "{board}/sys", {"sys/CONFIG.XEB"}, 1, kNoConstant},
      {"CONSTANT.XEB only in the current directory", "{board}/sys", {"sys/CONFIG.XEB", "CONSTANT.XEB"}, 1, kNoConstant},
      {"a missing directory", "{board}/missing", {}, 1, kBadSystemPath},
      {"a missing directory, CONFIG.XEB here",
       "{board}/missing",
       {"CONFIG.XEB"},
       1,
       kMark + " CONSTANT.XEB not found\n" + kMark +
           " Use XEBCFG.EXE to Create it\nbulletix: no CONSTANT.XEB: the system directory {dos}\\MISSING\\ that XEB "
           "names does not exist\n"},
  };
  for (const Case& c : cases) {
    Board board(HostRecords::kNone);
    board.makeDirectory("sys");
    for (const std::string& record : c.records) WriteRecord(board, record);
    // The host start-up comes first: a failing one never gets to the control file.
    if (c.status == 0) MakeRunnable(board);
    std::vector<std::pair<std::string, std::string>> env;
    if (c.xeb) {
      std::string xeb = *c.xeb;
      if (xeb.starts_with("{board}")) xeb.replace(0, 7, board.path());
      env.emplace_back("XEB", xeb);
    }
    testing::ProgramResult run = board.run({}, env);
    std::string console = c.console;
    for (const auto& [mark, path] : {std::pair<std::string, std::string>{"{board}", board.path()},
                                     std::pair<std::string, std::string>{"{dos}", DosTextOf(board.path())}})
      for (std::size_t at; (at = console.find(mark)) != std::string::npos;) console.replace(at, mark.size(), path);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(testing::AfterReport(run.err), console) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
}

// Every case runs with a system directory holding CONFIG.<n> for the nodes
// the table expects, each tagged with its name.
TEST(NodeNumber, FromTaskAndTheNOption) {
  struct Case {
    const char* task;  // nullptr: not set
    std::vector<std::string> args;
    int node;
  };
  const Case cases[] = {
      {nullptr, {}, 1},
      {"", {}, 1},
      {"0", {}, 1},
      {"251", {}, 250},
      {"abc", {}, 1},
      {"  7", {}, 7},
      {"7 ", {}, 1},    // a trailing blank fails the parse
      {"300", {}, 44},  // its low 8 bits
      {"-1", {}, 250},  // 255, clamped
      {"$0C", {}, 12},
      {"5", {"-N12"}, 12},
      {"5", {"-Nx"}, 1},      // overrides TASK even when it fails to parse
      {"5", {"-n252"}, 252},  // no upper clamp for the option
      {"5", {"-N"}, 5},       // a bare -N changes nothing
      {"5", {"-N0"}, 1},
      {nullptr, {"-N300"}, 44},
      {"5", {"unrelated", "-N7", "-N12"}, 7},  // the first one counts
  };
  Board board(HostRecords::kNone);
  board.makeDirectory("sys");
  for (int node : {1, 5, 7, 12, 44, 250, 252}) WriteRecord(board, "sys/CONFIG." + std::to_string(node));
  WriteRecord(board, "sys/CONSTANT.XEB");
  MakeRunnable(board);
  ScopedEnvironment xeb("XEB", (board.path() + "/sys").c_str());
  for (const Case& c : cases) {
    ScopedEnvironment task("TASK", c.task);
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path(), c.args, HostRecords::kNone);
    std::string what = std::string("TASK ") + (c.task != nullptr ? '"' + std::string(c.task) + '"' : "unset");
    for (const std::string& arg : c.args) what += " " + arg;
    EXPECT_EQ(run.status, 0) << what << "\n" << run.console;
    EXPECT_EQ(run.host.nodeNumber, c.node) << what;
    EXPECT_EQ(TagOf(run.host.configRecord), "sys/CONFIG." + std::to_string(c.node)) << what;
  }
}

TEST(HostConfigFile, NodeFileThenCurrentDirectoryThenSystemDirectory) {
  struct Case {
    std::vector<std::string> records;
    std::string read;
  };
  const Case cases[] = {
      {{"sys/CONFIG.3", "sys/CONFIG.XEB", "CONFIG.XEB"}, "sys/CONFIG.3"},
      {{"sys/CONFIG.XEB", "CONFIG.XEB"}, "CONFIG.XEB"},
      {{"sys/CONFIG.XEB", "CONFIG.3"}, "sys/CONFIG.XEB"},  // a node file counts only in the system directory
      {{"sys/config.3", "CONFIG.XEB"}, "sys/config.3"},
      {{"sys/CONFIG.XEB"}, "sys/CONFIG.XEB"},
  };
  ScopedEnvironment task("TASK", "3");
  for (const Case& c : cases) {
    Board board(HostRecords::kNone);
    board.makeDirectory("sys");
    for (const std::string& record : c.records) WriteRecord(board, record);
    WriteRecord(board, "sys/CONSTANT.XEB");
    MakeRunnable(board);
    ScopedEnvironment xeb("XEB", (board.path() + "/sys").c_str());
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path(), {}, HostRecords::kNone);
    EXPECT_EQ(run.status, 0) << c.read;
    EXPECT_EQ(TagOf(run.host.configRecord), c.read);
    EXPECT_EQ(TagOf(run.host.constantRecord), "sys/CONSTANT.XEB");
  }
}

#if !defined(_WIN32)  // the command is pasted into a POSIX shell
// The line in words after a missing record names the directory searched as a
// sysop types it, and a command that, pasted into the shell, makes the
// records there: a directory the shell would take apart is quoted, and a node
// other than 1 gets its own record.
TEST(HostRecordsMissing, TheCommandShownMakesTheRecords) {
  struct Case {
    std::string directory;
    const char* task;
    std::vector<std::string> args;
    std::string command;  // after "xebcfg ", "{system}" standing for the system directory
    std::vector<std::string> made;
  };
  const Case cases[] = {
      {"sys", nullptr, {}, "{system}", {"CONFIG.XEB", "CONSTANT.XEB"}},
      {"my sam's bbs", nullptr, {}, "'{system-quoted}'", {"CONFIG.XEB", "CONSTANT.XEB"}},
      {"sys", "2", {}, "--node 2 {system}", {"CONFIG.2", "CONFIG.XEB", "CONSTANT.XEB"}},
      {"sys", "2", {"-N1"}, "{system}", {"CONFIG.XEB", "CONSTANT.XEB"}},
      {"sys", nullptr, {"-N300"}, "--node 44 {system}", {"CONFIG.44", "CONFIG.XEB", "CONSTANT.XEB"}},
  };
  testing::ScratchDir bin;
  std::filesystem::create_symlink(testing::XebcfgBinary(), bin.file("xebcfg"));
  for (const Case& c : cases) {
    Board board(HostRecords::kNone);
    board.makeDirectory(c.directory);
    MakeRunnable(board);
    std::string system = board.path() + "/" + c.directory;
    std::vector<std::pair<std::string, std::string>> env = {{"XEB", system}};
    if (c.task != nullptr) env.emplace_back("TASK", c.task);
    testing::ProgramResult run = board.run(c.args, env);
    ASSERT_EQ(run.status, 1) << c.directory;
    std::string command = c.command;
    std::string quoted = system;
    for (std::size_t at = 0; (at = quoted.find('\'', at)) != std::string::npos; at += 4) quoted.replace(at, 1, "'\\''");
    if (std::size_t at = command.find("{system}"); at != std::string::npos) command.replace(at, 8, system);
    if (std::size_t at = command.find("{system-quoted}"); at != std::string::npos) command.replace(at, 15, quoted);
    std::string words = "bulletix: no CONFIG.XEB in " + system + "; create the host records with: xebcfg " + command;
    EXPECT_TRUE(run.err.ends_with("Use XEBCFG.EXE to Create it\n" + words + "\n")) << run.err;

    testing::ProgramResult pasted = testing::RunProgram(
        "/bin/sh", testing::ProgramRun{{"-c", "PATH=" + bin.path() + ":$PATH; xebcfg " + command}, board.path(), {}});
    EXPECT_EQ(pasted.status, 0) << pasted.err;
    std::vector<std::string> made;  // the entries of the system directory, in byte order
    for (const auto& entry : std::filesystem::directory_iterator(system)) made.push_back(entry.path().filename());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, c.made) << c.directory;
    EXPECT_EQ(board.run(c.args, env).status, 0) << c.directory;
  }
}
#endif

TEST(FreeSpace, AtLeast256KOrUnknownPasses) {
  EXPECT_FALSE(FreeSpaceIsEnough(262143));
  EXPECT_TRUE(FreeSpaceIsEnough(262144));
  EXPECT_FALSE(FreeSpaceIsEnough(0));
  EXPECT_TRUE(FreeSpaceIsEnough(-1));  // the drive could not be asked
  EXPECT_TRUE(FreeSpaceIsEnough(std::numeric_limits<std::int32_t>::max()));
  EXPECT_EQ(FreeSpaceMessage("/usr/local/bin/bulletix").str(),
            kMark + " Sorry, at least 256K of free disk space is needed to run /usr/local/bin/bulletix");
}

TEST(FreeSpace, SaturatesAndIsMinusOneWhenUnknown) {
  EXPECT_EQ(SaturatedFreeBytes(64, 4096), 262144);
  EXPECT_EQ(SaturatedFreeBytes(524287, 4096), 2147479552);
  EXPECT_EQ(SaturatedFreeBytes(524288, 4096), 2147483647);  // 2^31 would wrap negative
  EXPECT_EQ(SaturatedFreeBytes(std::numeric_limits<std::uint64_t>::max(), 4096), 2147483647);
  ArmFaultInjector(1, EIO, false);
  EXPECT_EQ(FreeSpaceOfCurrentDrive(), -1);
  DisarmFaultInjector();
  EXPECT_GE(FreeSpaceOfCurrentDrive(), 0);
}

}  // namespace
}  // namespace bulletix
