// The board's safety as an attacker tests it where POSIX lets one: links,
// FIFOs and devices planted at the names a run uses, another run's leftover
// temporary, a file size limit, closed standard streams, the modes and owners
// of replaced files, an editor saving while the clean-up looks, a maintenance
// lock held long by another process, and journals the run cannot trust.
// Whatever happens, every item is once in the news file or the archive, no
// file outside the board is written, and the board is left tidy.
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "files/open_file.h"
#include "files/replacement.h"
#include "files/whole_file.h"
#include "news/maintenance_journal.h"
#include "news/maintenance_journal_for_tests.h"
#include "news/news_maintenance.h"
#include "os/fault_injector.h"
#include "os/os_calls.h"
#include "runtime/signals.h"
#include "support/board.h"
#include "support/in_process.h"
#include "support/safety_board.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::BulletinsOf;
using testing::CountOf;
using testing::DaysFromToday;
using testing::DosLines;
using testing::ExpectTidy;
using testing::FileState;
using testing::Item;
using testing::ItemsOf;
using testing::kArchived;
using testing::kBulletins;
using testing::kOldBulletin;
using testing::LinkTarget;
using testing::MakeNews;
using testing::News;
using testing::PrepareBoard;
using testing::ReadBulletins;
using testing::RunAtOnce;
using testing::ScratchDir;
using testing::StateOf;
using testing::WriteControl;

// "Another user": files and links are given to these ids (root may), and no
// account of the machine has them.
constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4243;
constexpr const char* kNeedsRoot = "giving files to another user (uid 4242) needs root; CI runs the tests as root";

const std::string kPrivate = "the sysop's private notes\r\n";

void PlantLink(const std::string& target, const std::string& at, uid_t owner) {
  ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
  ASSERT_EQ(::lchown(at.c_str(), owner, static_cast<gid_t>(-1)), 0) << at;
}

// Runs a bash script on the board, in which $BULLETIX is the real binary (a
// ulimit, a umask or a time limit before it, redirections after it).
testing::ProgramResult RunScript(const Board& board, const std::string& script) {
  return testing::RunProgram(
      "/bin/bash",
      testing::ProgramRun{
          {"-c", script}, board.path(), {{"XEB", testing::SharedHostXeb()}, {"BULLETIX", testing::BulletixBinary()}}});
}

// Another run that clears the same leftover temporary in the same moment: it
// has looked at it (and holds a lock on it while it looks), and removes the
// name once it finds no run writing it.
struct OtherClearer {
  std::string leftover;
  int fd = -1;
  bool removed = false;
};
OtherClearer otherClearer;

void OtherClearerRemovesTheName() {
  if (otherClearer.removed) return;
  otherClearer.removed = true;
  ::close(otherClearer.fd);
  ::unlink(otherClearer.leftover.c_str());
}

TEST(BoardSafety, TwoRunsClearingOneLeftoverTemporaryLeaveTheNewOneAlone) {
  Board board;
  WriteControl(board, false);
  const News news = MakeNews(6);
  board.write("news.txt", news.original);
  for (const std::string& bulletin : kBulletins) board.write(bulletin, kOldBulletin);
  board.write(".news.asc.tmp", "left by a killed run");
  otherClearer = OtherClearer{board.file(".news.asc.tmp"), ::open(board.file(".news.asc.tmp").c_str(), O_RDONLY)};
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(otherClearer.fd, F_OFD_SETLK, &lock), 0);
  // The other run removes the name while this one waits for it; where this
  // one did not wait, the other's removal comes later, when the first
  // bulletin is put in place, and takes whatever has the name by then.
  ReplaceWaitsForTesting([](int /*milliseconds*/) { OtherClearerRemovesTheName(); });
  SetAfterRenameHook([](const char* /*to*/) { OtherClearerRemovesTheName(); });
  testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
  SetAfterRenameHook(nullptr);
  ReplaceWaitsForTesting({});
  EXPECT_TRUE(otherClearer.removed);
  EXPECT_EQ(run.status, 0) << run.report << run.console;
  EXPECT_EQ(run.report, "");
  EXPECT_EQ(ReadBulletins(board), BulletinsOf(news.original));
  EXPECT_EQ(board.entries(),
            (std::vector<std::string>{"bulletix.ctl", "news.ans", "news.asc", "news.asl", "news.avt", "news.txt"}));
}

// --- Two boards sharing one archive ------------------------------------------

// Boards A and B, each NEWS.OLD a link to one archive elsewhere: A killed at
// any point (after its archive grew, say), B runs, A runs. With symbolic
// links the journal lives beside the archive, so B finishes A's work before
// it appends its own, and every item is exactly once in the two news files
// and the archive. With hard links each board keeps its journal beside its
// own name, so B does not see A's: then no item is lost, and an item may be
// in two places only where a run said so.
TEST(BoardSafety, TwoBoardsSharingOneArchiveLoseNoItem) {
  const News newsA = MakeNews(6);
  const News newsB = MakeNews(6, 100);
  const std::vector<std::string> items = ItemsOf(newsA.original + newsB.original);
  for (bool hardLinks : {false, true}) {
    int grown = 0;
    int saidInBoth = 0;
    bool completed = false;
    long operation = 1;
    for (; !completed && operation < 5000 && !HasFailure(); ++operation) {
      ScratchDir shared;
      Board a;
      Board b;
      PrepareBoard(a, newsA.original);
      PrepareBoard(b, newsB.original);
      shared.write("news.old", kArchived);
      for (const Board* board : {&a, &b}) {
        ::unlink(board->file("news.old").c_str());
        const std::string archive = shared.file("news.old");
        ASSERT_EQ(hardLinks ? ::link(archive.c_str(), board->file("news.old").c_str())
                            : ::symlink(archive.c_str(), board->file("news.old").c_str()),
                  0);
      }
      completed = !testing::KilledBeforeOperation(a, operation);
      std::string what = std::string(hardLinks ? "hard links" : "symbolic links") + ", A killed before operation " +
                         std::to_string(operation);
      if (a.read("news.txt") == newsA.original && shared.read("news.old").size() > kArchived.size()) ++grown;

      testing::ProgramResult runB = b.run();
      EXPECT_EQ(runB.status, 0) << what << ", B: " << runB.out << runB.err;
      testing::ProgramResult runA = a.run();
      EXPECT_EQ(runA.status, 0) << what << ", A: " << runA.out << runA.err;
      EXPECT_EQ(a.read("news.txt"), newsA.maintained) << what;
      EXPECT_EQ(b.read("news.txt"), newsB.maintained) << what;
      const std::string archive = shared.read("news.old");
      EXPECT_EQ(archive.substr(0, kArchived.size()), kArchived) << what;
      bool said = (runA.err + runB.err).find("some items may be in both files") != std::string::npos;
      EXPECT_FALSE(said && !hardLinks) << what << ": " << runA.err << runB.err;
      saidInBoth += said ? 1 : 0;
      for (const std::string& item : items) {
        int count = CountOf(a.read("news.txt") + b.read("news.txt") + archive, item);
        EXPECT_GE(count, 1) << what << ": lost " << item;
        if (!said) {
          EXPECT_EQ(count, 1) << what << ": " << item;
        }
      }
      if (!said) {
        EXPECT_EQ(archive.size(), kArchived.size() + newsA.expired.size() + newsB.expired.size()) << what;
      }
      EXPECT_EQ(shared.entries(), std::vector<std::string>{"news.old"}) << what;
      ExpectTidy(a, what, "news.jnl.set-aside");
      ExpectTidy(b, what);
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(grown, 0) << "A was never killed after its archive grew";
    if (hardLinks) {
      EXPECT_GT(saidInBoth, 0) << "B never appended to an archive that A had left grown";
    }
  }
}

// --- Links, FIFOs, devices and files planted at a run's names ---------------

// A private file outside the board, which no run may change.
class Planted : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
    outside_.write("private", kPrivate);
    private_ = StateOf(outside_.file("private"));
  }
  void ExpectPrivateUnchanged(const std::string& what) const {
    EXPECT_EQ(StateOf(outside_.file("private")), private_) << what;
  }

  ScratchDir outside_;
  FileState private_;
};

enum class Plant {
  kOthersLink,  // another user's link to the private file
  kDeviceLink,  // the running user's link to /dev/zero
  kStdinLink,   // the running user's link to /dev/stdin, fed from a pipe
  kFifo,
  kOthersFile,  // another user's file
  kDirectory,
};

TEST_F(Planted, NothingPlantedAtARunsNamesIsFollowedOrBlocksTheRun) {
  struct Case {
    const char* name;
    Plant plant;
    bool maintenance;
    int status;
    const char* report;
    const char* words;  // the console's lines that say why; nullptr: the run removes it and goes on
  };
  const char* const notRegular = "not a regular file (error 5)";
  const char* const othersLink = "a symbolic link owned by another user (error 5)";
  const Case cases[] = {
      {"bulletix.ctl", Plant::kFifo, true, 5, "Runtime error 005 at 0001:0010.\r\n", notRegular},
      {"bulletix.ctl", Plant::kDeviceLink, true, 5, "Runtime error 005 at 0001:0010.\r\n", notRegular},
      {"bulletix.ctl", Plant::kStdinLink, true, 5, "Runtime error 005 at 0001:0010.\r\n", notRegular},
      {"news.txt", Plant::kFifo, false, 5, "Runtime error 005 at 0002:0010.\r\n", notRegular},
      {"news.txt", Plant::kDeviceLink, false, 5, "Runtime error 005 at 0002:0010.\r\n", notRegular},
      {"news.txt", Plant::kStdinLink, false, 5, "Runtime error 005 at 0002:0010.\r\n", notRegular},
      {"news.txt", Plant::kFifo, true, 5, "Runtime error 005 at 0002:0020.\r\n", notRegular},
      {"news.txt", Plant::kOthersLink, true, 5, "Runtime error 005 at 0002:0020.\r\n", othersLink},
      {"news.old", Plant::kOthersLink, true, 5, "Runtime error 005 at 0002:0025.\r\n", othersLink},
      {"news.old", Plant::kFifo, true, 5, "Runtime error 005 at 0002:0025.\r\n", notRegular},
      {"news.ans", Plant::kOthersLink, true, 0, "", othersLink},
      {"news.asc", Plant::kOthersLink, true, 0, "", othersLink},
      {"news.asl", Plant::kOthersLink, true, 0, "", othersLink},
      {"news.avt", Plant::kOthersLink, true, 0, "", othersLink},
      {"news.asc", Plant::kFifo, true, 0, "", notRegular},
      {"news.avt", Plant::kDeviceLink, true, 0, "", notRegular},
      // A directory is no leftover: it stays, and stops the run.
      {".news.avt.tmp", Plant::kDirectory, true, 0, "", "is a directory (error 5)"},
      {"news.tmp", Plant::kDirectory, true, 5, "Runtime error 005 at 0002:0029.\r\n", "is a directory (error 5)"},
      // Leftovers at the names of temporaries and of the journal.
      {"news.tmp", Plant::kOthersLink, true, 0, "", nullptr},
      {"news.tmp", Plant::kFifo, true, 0, "", nullptr},
      {"news.tmp", Plant::kDeviceLink, true, 0, "", nullptr},
      {"news.tmp", Plant::kOthersFile, true, 0, "", nullptr},
      {"news.jnl", Plant::kOthersLink, true, 0, "", nullptr},
      {"news.jnl", Plant::kFifo, true, 0, "", nullptr},
      {".news.ans.tmp", Plant::kOthersLink, true, 0, "", nullptr},
      {".news.ans.tmp", Plant::kOthersFile, true, 0, "", nullptr},
      {".news.asc.tmp", Plant::kFifo, true, 0, "", nullptr},
  };
  const News news = MakeNews(6);
  const std::vector<std::string> made = BulletinsOf(news.original);
  for (const Case& c : cases) {
    std::string what = std::string(c.name) + " planted, case " + std::to_string(&c - cases);
    Board board;
    PrepareBoard(board, news.original);
    if (!c.maintenance) WriteControl(board, false);
    std::string at = board.file(c.name);
    ::unlink(at.c_str());
    switch (c.plant) {
      case Plant::kOthersLink:
        PlantLink(outside_.file("private"), at, kOtherUser);
        break;
      case Plant::kDeviceLink:
        PlantLink("/dev/zero", at, ::geteuid());
        break;
      case Plant::kStdinLink:
        PlantLink("/dev/stdin", at, ::geteuid());
        break;
      case Plant::kFifo:
        ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
        break;
      case Plant::kOthersFile:
        board.write(c.name, "planted\r\n");
        ASSERT_EQ(::chown(at.c_str(), kOtherUser, kOtherGroup), 0);
        break;
      case Plant::kDirectory:
        board.makeDirectory(c.name);
        break;
    }
    const FileState planted = StateOf(at);

    // A FIFO or a device never makes a run wait.
    testing::ProgramResult run =
        RunScript(board, c.plant == Plant::kStdinLink ? "printf 'piped\\r\\n' | exec timeout 20 \"$BULLETIX\""
                                                      : "exec timeout 20 \"$BULLETIX\"");
    EXPECT_EQ(run.status, c.status) << what << ": " << run.out << run.err;
    EXPECT_EQ(run.out, c.report) << what;
    ExpectPrivateUnchanged(what);
    if (c.words != nullptr) {
      EXPECT_NE(run.err.find(std::string(": ") + c.words + "\n"), std::string::npos) << what << ": " << run.err;
      if (c.status == 0) {
        // A bulletin that cannot be made is an orderly stop.
        std::string name = c.name;
        if (name.ends_with(".tmp")) name = name.substr(1, name.size() - 5);  // its temporary's name
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); });
        EXPECT_NE(run.err.find("Error, file " + name + " not found\nbulletix: cannot create the " + name.substr(4) +
                               " bulletin " + name + ": "),
                  std::string::npos)
            << what << ": " << run.err;
      }
      // Nothing changed: what was planted, the news file, the archive, the bulletins.
      EXPECT_EQ(StateOf(at), planted) << what;
      if (std::string_view(c.name) != "news.txt") {
        EXPECT_EQ(board.read("news.txt"), news.original) << what;
      }
      if (std::string_view(c.name) != "news.old") {
        EXPECT_EQ(board.read("news.old"), kArchived) << what;
      }
      for (const std::string& bulletin : kBulletins) {
        if (bulletin != c.name) {
          EXPECT_EQ(board.read(bulletin), kOldBulletin) << what << ": " << bulletin;
        }
      }
    } else {
      EXPECT_FALSE(board.exists(c.name)) << what;
      EXPECT_EQ(board.read("news.txt"), news.maintained) << what;
      EXPECT_EQ(board.read("news.old"), kArchived + news.expired) << what;
      EXPECT_EQ(ReadBulletins(board), made) << what;
    }
    ExpectTidy(board, what, c.name);
  }
}

TEST_F(Planted, TrustedLinkIsFollowedAndStaysALink) {
  struct Case {
    const char* name;
    bool ownedByDirectoryOwner;  // else by the user who runs the program
  };
  const Case cases[] = {
      {"news.txt", false}, {"news.txt", true}, {"news.old", false}, {"news.ans", false}, {"news.asl", true}};
  const News news = MakeNews(6);
  const std::vector<std::string> made = BulletinsOf(news.original);
  for (const Case& c : cases) {
    std::string what = std::string(c.name) + (c.ownedByDirectoryOwner ? ", the directory owner's link" : "");
    Board board;
    ScratchDir elsewhere;
    PrepareBoard(board, news.original);
    std::string target = elsewhere.file(c.name);
    ASSERT_EQ(::rename(board.file(c.name).c_str(), target.c_str()), 0);
    uid_t owner = ::geteuid();
    if (c.ownedByDirectoryOwner) {
      // The directory owner's link to the owner's own file.
      ASSERT_EQ(::chown(board.path().c_str(), kOtherUser, kOtherGroup), 0);
      ASSERT_EQ(::chown(target.c_str(), kOtherUser, kOtherGroup), 0);
      owner = kOtherUser;
    }
    PlantLink(target, board.file(c.name), owner);

    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, 0) << what << ": " << run.out << run.err;
    EXPECT_EQ(LinkTarget(board.file(c.name)), target) << what;
    // Read through the link where there is one.
    EXPECT_EQ(board.read("news.txt"), news.maintained) << what;
    EXPECT_EQ(board.read("news.old"), kArchived + news.expired) << what;
    EXPECT_EQ(ReadBulletins(board), made) << what;
    // The file the link leads to is written in its own directory, and nothing
    // else is left there.
    EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{c.name}) << what;
    ExpectTidy(board, what);
  }
}

// Root running on a board that another user owns, or through a directory in
// which another user may put links: a link is followed, at any step of a path
// the run reads or writes, only where its owner could have written anyway.
// The running user's own links are followed; the directory owner's only to
// something of the owner's; anyone else's not at all. Behind a link that is
// not trusted nothing is written, and nothing is read into a bulletin.
// The places of the link cases below.
struct LinkScene {
  const Board& board;
  const ScratchDir& outside;    // root's, and only root may enter it
  const ScratchDir& sticky;     // root's, sticky and open to all, as /tmp is
  const ScratchDir& elsewhere;  // root's, or the board owner's where a case gives it
};

void GiveToOtherUser(const ScratchDir& dir) { ASSERT_EQ(::chown(dir.path().c_str(), kOtherUser, kOtherGroup), 0); }

void LinkInBoard(const LinkScene& s, const char* name, const std::string& to, uid_t owner) {
  ::unlink(s.board.file(name).c_str());
  PlantLink(to, s.board.file(name), owner);
}

// The control file of the safety board, with the .ANS bulletin's and the news
// file's paths as given.
void ControlWithPaths(const LinkScene& s, const std::string& ansPath, const std::string& newsPath, bool maintenance) {
  s.board.control({"ANSPATH " + ansPath, "ASCPATH news", "ASLPATH news", "AVTPATH news", "ANSEXT", "ASCEXT", "ASLEXT",
                   "AVTEXT", "NEWSPATH " + newsPath, "STYLE 2", "SEPARATOR *****", "SYSOP Ann", "BBSNAME Owl",
                   maintenance ? "RUNMAINT YES" : "RUNMAINT NO"});
}

TEST_F(Planted, LinksAreFollowedAtEveryStepOnlyWhereTheirOwnerCouldWrite) {
  ASSERT_EQ(::chmod(outside_.path().c_str(), 0700), 0);
  struct Case {
    const char* what;
    void (*plant)(const LinkScene&);
    int status;
    const char* report;
    bool followed;          // else refused, with the words that say why
    const char* stoppedAt;  // the bulletin whose orderly stop says so, if one does
  };
  const Case cases[] = {
      {"the board owner's link at a bulletin, to root's file",
       [](const LinkScene& s) {
         GiveToOtherUser(s.board);
         LinkInBoard(s, "news.ans", s.outside.file("private"), kOtherUser);
       },
       0, "", false, "NEWS.ANS"},
      {"the board owner's link at a bulletin, to a file not made yet in root's directory",
       [](const LinkScene& s) {
         GiveToOtherUser(s.board);
         LinkInBoard(s, "news.asc", s.outside.file("new.asc"), kOtherUser);
       },
       0, "", false, "NEWS.ASC"},
      {"the board owner's link at the news file, without maintenance",
       [](const LinkScene& s) {
         GiveToOtherUser(s.board);
         ControlWithPaths(s, "news", "news.txt", false);
         LinkInBoard(s, "news.txt", s.outside.file("private"), kOtherUser);
       },
       5, "Runtime error 005 at 0002:0010.\r\n", false, nullptr},
      {"the board owner's link at the news file, with maintenance",
       [](const LinkScene& s) {
         GiveToOtherUser(s.board);
         LinkInBoard(s, "news.txt", s.outside.file("private"), kOtherUser);
       },
       5, "Runtime error 005 at 0002:0020.\r\n", false, nullptr},
      {"the board owner's link at the archive",
       [](const LinkScene& s) {
         GiveToOtherUser(s.board);
         LinkInBoard(s, "news.old", s.outside.file("private"), kOtherUser);
       },
       5, "Runtime error 005 at 0002:0025.\r\n", false, nullptr},
      {"the board owner's link at the control file",
       [](const LinkScene& s) {
         GiveToOtherUser(s.board);
         ASSERT_EQ(::rename(s.board.file("bulletix.ctl").c_str(), s.outside.file("bulletix.ctl").c_str()), 0);
         LinkInBoard(s, "bulletix.ctl", s.outside.file("bulletix.ctl"), kOtherUser);
       },
       5, "Runtime error 005 at 0001:0010.\r\n", false, nullptr},
      {"another user's link in a directory step of a bulletin, in a root-owned sticky directory",
       [](const LinkScene& s) {
         s.outside.write("news.ans", kPrivate);
         PlantLink(s.outside.path(), s.sticky.file("d"), kOtherUser);
         ControlWithPaths(s, "Z:" + s.sticky.file("d/news"), "news.txt", true);
       },
       0, "", false, nullptr},
      {"the same in a directory step of the news file, without maintenance",
       [](const LinkScene& s) {
         PlantLink(s.outside.path(), s.sticky.file("d"), kOtherUser);
         ControlWithPaths(s, "news", "Z:" + s.sticky.file("d/private"), false);
       },
       5, "Runtime error 005 at 0002:0010.\r\n", false, nullptr},
      {"root's own link to another user's link in the sticky directory",
       [](const LinkScene& s) {
         PlantLink(s.outside.file("private"), s.sticky.file("l"), kOtherUser);
         LinkInBoard(s, "news.avt", s.sticky.file("l"), ::geteuid());
       },
       0, "", false, "NEWS.AVT"},
      {"root's own link in a directory step",
       [](const LinkScene& s) {
         PlantLink(s.elsewhere.path(), s.sticky.file("mine"), ::geteuid());
         ControlWithPaths(s, "Z:" + s.sticky.file("mine/news"), "news.txt", true);
       },
       0, "", true, nullptr},
      {"the board owner's link in a directory step, to the owner's directory",
       [](const LinkScene& s) {
         GiveToOtherUser(s.board);
         GiveToOtherUser(s.elsewhere);
         PlantLink(s.elsewhere.path(), s.board.file("sub"), kOtherUser);
         ControlWithPaths(s, "sub/news", "news.txt", true);
       },
       0, "", true, nullptr},
  };
  const News news = MakeNews(6);
  const std::vector<std::string> made = BulletinsOf(news.original);
  for (const Case& c : cases) {
    Board board;
    ScratchDir sticky;
    ScratchDir elsewhere;
    ASSERT_EQ(::chmod(sticky.path().c_str(), 01777), 0);
    PrepareBoard(board, news.original);
    const LinkScene scene{board, outside_, sticky, elsewhere};
    c.plant(scene);
    const std::map<std::string, std::string> outsideBefore = outside_.files();

    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out << run.err;
    EXPECT_EQ(run.out, c.report) << c.what;
    // Nothing behind the link changed, and nothing was made there.
    EXPECT_EQ(outside_.files(), outsideBefore) << c.what;
    // The bulletins as they stand (a link's own, never what it leads to).
    std::vector<FileState> bulletins;
    for (const std::string& bulletin : kBulletins) bulletins.push_back(StateOf(board.file(bulletin)));
    for (const FileState& bulletin : bulletins)
      EXPECT_EQ(bulletin.bytes.find("private notes"), std::string::npos) << c.what;
    if (c.followed) {
      EXPECT_EQ(elsewhere.read("news.ans"), made[0]) << c.what << ": " << run.err;
    } else {
      EXPECT_NE(run.err.find(": a symbolic link owned by another user (error 5)\n"), std::string::npos)
          << c.what << ": " << run.err;
    }
    if (c.stoppedAt != nullptr) {
      EXPECT_NE(run.err.find(std::string("Error, file ") + c.stoppedAt + " not found\n"), std::string::npos)
          << c.what << ": " << run.err;
    }
    if (c.status != 0) {
      // A refused run changed nothing on the board either.
      for (const FileState& bulletin : bulletins) EXPECT_EQ(bulletin.bytes, kOldBulletin) << c.what;
      FileState archive = StateOf(board.file("news.old"));
      if (!S_ISLNK(archive.mode)) {
        EXPECT_EQ(archive.bytes, kArchived) << c.what;
      }
    }
  }
}

// An ordinary user's run follows root's link in root's directory wherever it
// leads (root could have written there anyway): /srv/bbs made by root for a
// sysop whose board is in the sysop's own directory.
TEST(BoardSafety, AsAnOrdinaryUserRootsLinkToTheUsersBoardIsFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  const News news = MakeNews(6);
  Board board;
  PrepareBoard(board, news.original);
  ScratchDir srv;  // root's
  PlantLink(board.path(), srv.file("bbs"), 0);
  const std::string viaLink = "Z:" + srv.file("bbs");
  board.control({"ANSPATH " + viaLink + "/news", "ASCPATH news", "ASLPATH news", "AVTPATH news", "ANSEXT", "ASCEXT",
                 "ASLEXT", "AVTEXT", "NEWSPATH " + viaLink + "/news.txt", "STYLE 2", "SEPARATOR *****", "SYSOP Ann",
                 "BBSNAME Owl", "RUNMAINT YES"});
  for (const std::string& entry : board.entries()) {
    ASSERT_EQ(::chown(board.file(entry).c_str(), kOtherUser, kOtherGroup), 0);
  }
  ASSERT_EQ(::chown(board.path().c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(::chmod(srv.path().c_str(), 0755), 0);
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
    if (run.status != 0) std::fprintf(stderr, "%s%s", run.report.c_str(), run.console.c_str());
    ::_exit(run.status == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(board.read("news.txt"), news.maintained);
  EXPECT_EQ(board.read("news.old"), kArchived + news.expired);
  EXPECT_EQ(ReadBulletins(board), BulletinsOf(news.original));
}

// The host records are read by the same rule: in a system directory that
// another user owns, that user's link to root's record is not read.
TEST_F(Planted, HostRecordBehindTheDirectoryOwnersLinkIsNotRead) {
  ASSERT_EQ(::chmod(outside_.path().c_str(), 0700), 0);
  struct Case {
    const char* record;
    const char* report;
  };
  const Case cases[] = {
      {"CONFIG.XEB", "Runtime error 005 at 0004:0020.\r\n"},
      {"CONSTANT.XEB", "Runtime error 005 at 0004:0010.\r\n"},
  };
  const News news = MakeNews(6);
  for (const Case& c : cases) {
    ScratchDir host;
    testing::WriteHostRecords(host.path());
    GiveToOtherUser(host);
    ASSERT_EQ(::rename(host.file(c.record).c_str(), outside_.file(c.record).c_str()), 0);
    PlantLink(outside_.file(c.record), host.file(c.record), kOtherUser);
    Board board;
    PrepareBoard(board, news.original);

    testing::ProgramResult run = board.run({}, {{"XEB", "Z:" + host.path()}});
    EXPECT_EQ(run.status, 5) << c.record << ": " << run.out << run.err;
    EXPECT_EQ(run.out, c.report) << c.record;
    EXPECT_NE(run.err.find(": a symbolic link owned by another user (error 5)\n"), std::string::npos)
        << c.record << ": " << run.err;
    EXPECT_EQ(ReadBulletins(board), std::vector<std::string>(kBulletins.size(), kOldBulletin)) << c.record;
    EXPECT_EQ(board.read("news.txt"), news.original) << c.record;
  }
}

// xebcfg writes by the same rule: it replaces no record behind the
// directory owner's link to root's file, and makes none in a directory that
// another user's link leads to.
TEST_F(Planted, XebcfgWritesNoRecordBehindALinkItCannotTrust) {
  ASSERT_EQ(::chmod(outside_.path().c_str(), 0700), 0);
  ScratchDir owned;  // another user's system directory
  testing::WriteHostRecords(owned.path());
  GiveToOtherUser(owned);
  ASSERT_EQ(::rename(owned.file("CONFIG.XEB").c_str(), outside_.file("CONFIG.XEB").c_str()), 0);
  PlantLink(outside_.file("CONFIG.XEB"), owned.file("CONFIG.XEB"), kOtherUser);
  ScratchDir sticky;
  ASSERT_EQ(::chmod(sticky.path().c_str(), 01777), 0);
  PlantLink(outside_.path(), sticky.file("d"), kOtherUser);
  const std::map<std::string, std::string> before = outside_.files();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--force", owned.path()}, std::vector<std::string>{sticky.file("d")}}) {
    testing::ProgramResult run = testing::RunProgram(testing::XebcfgBinary(), {args, "/", {}});
    EXPECT_NE(run.status, 0) << args.back() << ": " << run.out;
    EXPECT_NE(run.err.find(": a symbolic link owned by another user\n"), std::string::npos) << run.err;
    EXPECT_EQ(outside_.files(), before) << args.back();
  }
}

TEST_F(Planted, DanglingNewsLinkIsMissingNewsAndStays) {
  const std::string gone = outside_.file("gone.txt");
  {
    // With maintenance, the clean-up: the bulletins are erased (a trusted
    // link's target, the link staying), the links stay.
    Board board;
    PrepareBoard(board, "");
    ::unlink(board.file("news.txt").c_str());
    PlantLink(gone, board.file("news.txt"), ::geteuid());
    outside_.write("news.ans", kOldBulletin);
    ::unlink(board.file("news.ans").c_str());
    PlantLink(outside_.file("news.ans"), board.file("news.ans"), ::geteuid());
    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("There are no NEW news items to process!"), std::string::npos) << run.err;
    EXPECT_EQ(LinkTarget(board.file("news.txt")), gone);
    EXPECT_EQ(LinkTarget(board.file("news.ans")), outside_.file("news.ans"));
    EXPECT_FALSE(outside_.exists("news.ans"));
    EXPECT_EQ(board.entries(), (std::vector<std::string>{"bulletix.ctl", "news.ans", "news.old", "news.txt"}));
    EXPECT_EQ(board.read("news.old"), kArchived);
  }
  {
    // Another user's link at a bulletin stops the clean-up: what it leads to stays.
    Board board;
    PrepareBoard(board, "");
    ::unlink(board.file("news.txt").c_str());
    PlantLink(gone, board.file("news.txt"), ::geteuid());
    ::unlink(board.file("news.asc").c_str());
    PlantLink(outside_.file("private"), board.file("news.asc"), kOtherUser);
    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "Runtime error 005 at 0002:0030.\r\n");
    EXPECT_NE(run.err.find("bulletix: cannot erase, as there is no news, an old bulletin NEWS.asc: " +
                           std::string("a symbolic link owned by another user (error 5)")),
              std::string::npos)
        << run.err;
    EXPECT_EQ(LinkTarget(board.file("news.txt")), gone);
    EXPECT_EQ(LinkTarget(board.file("news.asc")), outside_.file("private"));
    ExpectPrivateUnchanged("the clean-up");
  }
  {
    // Without maintenance a missing news file is runtime error 2.
    Board board;
    WriteControl(board, false);
    PlantLink(gone, board.file("news.txt"), ::geteuid());
    for (const std::string& bulletin : kBulletins) board.write(bulletin, kOldBulletin);
    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "Runtime error 002 at 0002:0010.\r\n");
    EXPECT_EQ(LinkTarget(board.file("news.txt")), gone);
    EXPECT_EQ(ReadBulletins(board), std::vector<std::string>(4, kOldBulletin));
    ExpectTidy(board, "without maintenance");
  }
}

// The host records are tried 20 times, 500 ms apart, before the run ends.
TEST(BoardSafety, FifoOrDeviceAsAHostRecordEndsTheRunInBoundedTime) {
  Board fifo;
  Board device;
  ASSERT_EQ(::mkfifo(fifo.file("CONFIG.XEB").c_str(), 0666), 0);
  PlantLink("/dev/zero", device.file("CONFIG.XEB"), ::geteuid());
  std::vector<testing::ProgramResult> runs(2);
  std::thread second([&] { runs[1] = RunScript(device, "exec timeout 15 \"$BULLETIX\""); });
  runs[0] = RunScript(fifo, "exec timeout 15 \"$BULLETIX\"");
  second.join();
  for (const testing::ProgramResult& run : runs) {
    EXPECT_EQ(run.status, 5) << run.out << run.err;
    EXPECT_EQ(run.out, "Runtime error 005 at 0004:0020.\r\n");
    EXPECT_NE(run.err.find("not a regular file (error 5)"), std::string::npos) << run.err;
  }
}

// --- A file size limit, closed standard streams -----------------------------

TEST(BoardSafety, FileSizeLimitIsAWriteErrorThatChangesNothing) {
  const News news = MakeNews(1500);
  const News few = MakeNews(6);
  std::string bigArchive;
  while (bigArchive.size() < 40 * 1024) bigArchive += kArchived;
  struct Case {
    int limitKiB;
    const News& news;
    const std::string& archive;
    const char* report;  // which file reached the limit
  };
  const Case cases[] = {
      {1, news, kArchived, "Runtime error 101 at 0002:002A.\r\n"},    // the maintained copy
      {64, news, kArchived, "Runtime error 101 at 0002:0027.\r\n"},   // the archive
      {160, news, kArchived, "Runtime error 101 at 0003:0010.\r\n"},  // the .ANS bulletin
      {16, few, bigArchive, "Runtime error 101 at 0002:0028.\r\n"},   // an archive past the limit already
  };
  for (const Case& c : cases) {
    std::string what = "limit " + std::to_string(c.limitKiB) + " KiB, archive " + std::to_string(c.archive.size());
    const std::vector<std::string> made = BulletinsOf(c.news.original);
    Board board;
    PrepareBoard(board, c.news.original, c.archive);
    // No trap '' XFSZ: the program ignores the signal itself.
    testing::ProgramResult run = RunScript(board, "ulimit -f " + std::to_string(c.limitKiB) + "; exec \"$BULLETIX\"");
    EXPECT_EQ(run.status, 101) << what << ": " << run.out << run.err;
    EXPECT_EQ(run.out, c.report) << what;
    EXPECT_NE(run.err.find("file too large for the size limit (error 101)"), std::string::npos) << what << run.err;
    EXPECT_EQ(board.read("news.txt"), c.news.original) << what;
    EXPECT_EQ(board.read("news.old"), c.archive) << what;
    std::vector<std::string> bulletins = ReadBulletins(board);
    for (std::size_t i = 0; i < kBulletins.size(); ++i)
      EXPECT_TRUE(bulletins[i] == kOldBulletin || bulletins[i] == made[i]) << what << ": " << kBulletins[i];
    EXPECT_EQ(board.entries(), (std::vector<std::string>{"bulletix.ctl", "news.ans", "news.asc", "news.asl", "news.avt",
                                                         "news.old", "news.txt"}))
        << what;
  }
}

TEST(BoardSafety, ClosedStandardStreamsNeverLeadIntoAFile) {
  const News news = MakeNews(600);
  const std::vector<std::string> made = BulletinsOf(news.original);
  for (const char* closed : {"0<&- 1>&- 2>&-", "0<&-", "1>&-", "2>&-"}) {
    // A whole run, and one that ends with a failure report once every file is open.
    for (const char* limit : {"", "ulimit -f 64; "}) {
      std::string what = std::string(closed) + (*limit != 0 ? ", a size limit" : "");
      Board board;
      PrepareBoard(board, news.original);
      testing::ProgramResult run = RunScript(board, std::string(limit) + "exec \"$BULLETIX\" " + closed);
      bool whole = *limit == 0;
      EXPECT_EQ(run.status, whole ? 0 : 101) << what;
      // The report, the words line and the console's own lines are in no file.
      for (const std::string& entry : board.entries()) {
        std::string bytes = board.read(entry);
        for (const char* console : {"Runtime error", "bulletix:", "News Maintenance", "Creating NEWS"})
          EXPECT_EQ(bytes.find(console), std::string::npos) << what << ": " << entry << " holds " << console;
      }
      EXPECT_EQ(board.read("news.txt"), whole ? news.maintained : news.original) << what;
      EXPECT_EQ(board.read("news.old"), whole ? kArchived + news.expired : kArchived) << what;
      if (whole) {
        EXPECT_EQ(ReadBulletins(board), made) << what;
      }
      ExpectTidy(board, what);
    }
  }
}

// In a sandbox whose /dev/null cannot be opened for writing (here a mount
// namespace where it is a device no one may open), the closed streams are
// still held by a descriptor that refuses writes, not by the archive.
TEST(BoardSafety, ClosedStandardStreamsWhereDevNullCannotBeWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace of its own needs root; CI runs the tests as root";
  if (testing::RunProgram("/usr/bin/unshare", testing::ProgramRun{{"-m", "/bin/true"}, "", {}}).status != 0)
    GTEST_SKIP() << "this machine gives no mount namespace (unshare -m, util-linux)";
  const News news = MakeNews(20);
  Board board;
  PrepareBoard(board, news.original);
  testing::ProgramResult run = testing::RunProgram(
      "/usr/bin/unshare",
      testing::ProgramRun{{"-m", "/bin/bash", "-c",
                           "mount --bind /dev/null /dev/null && mount -o remount,bind,nodev /dev/null && "
                           "! : 2>/dev/null >/dev/null && exec \"$BULLETIX\" 0<&- 1>&- 2>&-"},
                          board.path(),
                          {{"XEB", testing::SharedHostXeb()}, {"BULLETIX", testing::BulletixBinary()}}});
  ASSERT_EQ(run.status, 0) << "the sandbox could not be made: " << run.err;
  for (const std::string& entry : board.entries()) {
    std::string bytes = board.read(entry);
    for (const char* console : {"bulletix:", "News Maintenance", "Creating NEWS"})
      EXPECT_EQ(bytes.find(console), std::string::npos) << entry << " holds " << console;
  }
  EXPECT_EQ(board.read("news.txt"), news.maintained);
  EXPECT_EQ(board.read("news.old"), kArchived + news.expired);
  ExpectTidy(board, "/dev/null refused");
}

// --- Modes ---------------------------------------------------------------

mode_t ModeOf(const ScratchDir& board, const std::string& name) {
  struct stat info {};
  return ::stat(board.file(name).c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::pair<uid_t, gid_t> OwnerOf(const ScratchDir& board, const std::string& name) {
  struct stat info {};
  ::stat(board.file(name).c_str(), &info);
  return {info.st_uid, info.st_gid};
}

TEST(BoardSafety, ReplacedFilesKeepTheirModeOwnerAndGroupAndNewOnesFollowTheUmask) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  const News news = MakeNews(6);
  Board board;
  PrepareBoard(board, news.original);
  ::unlink(board.file("news.old").c_str());
  ::unlink(board.file("news.asl").c_str());
  ::unlink(board.file("news.avt").c_str());
  ASSERT_EQ(::chown(board.file("news.txt").c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(::chmod(board.file("news.txt").c_str(), 0640), 0);
  ASSERT_EQ(::chown(board.file("news.ans").c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(::chmod(board.file("news.ans").c_str(), 0660), 0);
  ASSERT_EQ(::chmod(board.file("news.asc").c_str(), 0604), 0);

  testing::ProgramResult run = RunScript(board, "umask 027; exec \"$BULLETIX\"");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  ASSERT_EQ(board.read("news.txt"), news.maintained);
  EXPECT_EQ(ModeOf(board, "news.txt"), 0640u);
  EXPECT_EQ(OwnerOf(board, "news.txt"), std::make_pair(kOtherUser, kOtherGroup));
  EXPECT_EQ(ModeOf(board, "news.ans"), 0660u);
  EXPECT_EQ(OwnerOf(board, "news.ans"), std::make_pair(kOtherUser, kOtherGroup));
  EXPECT_EQ(ModeOf(board, "news.asc"), 0604u);
  EXPECT_EQ(OwnerOf(board, "news.asc"), std::make_pair(::geteuid(), ::getegid()));
  // New files: 0666 less the umask.
  for (const char* made : {"news.asl", "news.avt", "news.old"}) EXPECT_EQ(ModeOf(board, made), 0640u) << made;
}

// The last line of a run whose maintenance an orderly stop undid.
const std::string kMaintenanceUndone =
    "bulletix: news maintenance was undone: the news file NEWS.TXT and the archive NEWS.OLD are left as they were, for "
    "the next run\n";

// As a user who is not root, for whom a file's mode is a bar (root may write
// any file): the board is that user's. A read-only bulletin is an orderly
// stop; another user's leftover temporary, which this one may not write, is
// still only looked at and removed.
TEST(BoardSafety, AsAnOrdinaryUserAReadOnlyBulletinStaysAndAnotherUsersLeftoverGoes) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  struct Case {
    const char* what;
    bool readOnlyBulletin;
    std::string console;  // the orderly stop, or empty when the run is whole
  };
  const Case cases[] = {
      {"a read-only bulletin", true,
       "Error, file NEWS.ASC not found\nbulletix: cannot create the .ASC bulletin NEWS.ASC: permission denied (error "
       "5)\n" +
           kMaintenanceUndone},
      {"another user's leftover temporary", false, ""},
  };
  // The program is run from a copy that the user may reach, wherever the build is.
  ScratchDir tools;
  std::filesystem::copy_file(testing::BulletixBinary(), tools.file("bulletix"));
  const News news = MakeNews(6);
  const std::vector<std::string> made = BulletinsOf(news.original);
  for (const Case& c : cases) {
    Board board;
    PrepareBoard(board, news.original);
    if (c.readOnlyBulletin) {
      ASSERT_EQ(::chmod(board.file("news.asc").c_str(), 0444), 0);
    }
    for (const std::string& entry : board.entries()) {
      ASSERT_EQ(::chown(board.file(entry).c_str(), kOtherUser, kOtherGroup), 0);
    }
    ASSERT_EQ(::chown(board.path().c_str(), kOtherUser, kOtherGroup), 0);
    if (!c.readOnlyBulletin) {
      board.write(".news.asc.tmp", "left by another user's run\r\n");
      ASSERT_EQ(::chown(board.file(".news.asc.tmp").c_str(), kOtherUser + 1, kOtherGroup + 1), 0);
    }
    testing::ProgramResult run =
        RunScript(board, "exec setpriv --reuid=" + std::to_string(kOtherUser) +
                             " --regid=" + std::to_string(kOtherGroup) + " --clear-groups " + tools.file("bulletix"));
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.out << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    if (!c.console.empty()) {
      EXPECT_EQ(testing::AfterReport(run.err), c.console) << c.what;
      EXPECT_EQ(ReadBulletins(board), std::vector<std::string>(4, kOldBulletin)) << c.what;
      EXPECT_EQ(board.read("news.txt"), news.original) << c.what;
      EXPECT_EQ(board.read("news.old"), kArchived) << c.what;
    } else {
      EXPECT_EQ(ReadBulletins(board), made) << c.what;
      EXPECT_EQ(board.read("news.txt"), news.maintained) << c.what;
      EXPECT_EQ(board.read("news.old"), kArchived + news.expired) << c.what;
    }
    ExpectTidy(board, c.what);
  }
}

// The same user's run, in-process with its waits replaced, while another
// user's run writes the same bulletin (it holds the write lock of its
// temporary): the temporary is waited for, then left alone.
TEST(BoardSafety, AsAnOrdinaryUserAnotherUsersTemporaryInUseIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  Board board;
  PrepareBoard(board, MakeNews(6).original);
  for (const std::string& entry : board.entries()) {
    ASSERT_EQ(::chown(board.file(entry).c_str(), kOtherUser, kOtherGroup), 0);
  }
  ASSERT_EQ(::chown(board.path().c_str(), kOtherUser, kOtherGroup), 0);
  const std::string writing = "being written by another user's run\r\n";
  board.write(".news.asc.tmp", writing);
  ASSERT_EQ(::chown(board.file(".news.asc.tmp").c_str(), kOtherUser + 1, kOtherGroup + 1), 0);
  int held = ::open(board.file(".news.asc.tmp").c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);

  pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
    long waited = 0;
    ReplaceWaitsForTesting([&waited](int milliseconds) { waited += milliseconds; });
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
    // The temporary is made as the .ASC bulletin is put in place.
    bool stopped = run.status == 5 && testing::AfterReport(run.console) ==
                                          "Creating NEWS.ANS DONE!\nCreating NEWS.ASC DONE!\nbulletix: cannot put in "
                                          "the old one's place the finished .ASC bulletin NEWS.ASC: another run is "
                                          "writing it (error 5)\n" +
                                              kMaintenanceUndone;
    if (!stopped) std::fprintf(stderr, "%s%s", run.report.c_str(), run.console.c_str());
    ::_exit(stopped && waited >= kTemporaryWaitMilliseconds ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(held);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(board.read(".news.asc.tmp"), writing);
  std::vector<std::string> bulletins = ReadBulletins(board);
  EXPECT_NE(bulletins[0], kOldBulletin);
  EXPECT_EQ(std::vector<std::string>(bulletins.begin() + 1, bulletins.end()),
            std::vector<std::string>(3, kOldBulletin));
}

// --- A news file of more than one name -----------------------------------------

// NEWS.TXT and NEWS2.TXT one file (a hard link), each the news file of a
// control file: replacing one name would break the link, and each name's run
// would archive the same items. Maintenance refuses it before anything is
// written, the empty-news clean-up's erase included; a symbolic link is the
// way to share a news file.
TEST(BoardSafety, NewsFileWithAnotherNameIsNotMaintained) {
  const News news = MakeNews(6);
  struct Case {
    const char* what;
    std::string text;
    bool throughSymbolicLink;  // news.txt is a link to the file of two names
  };
  const Case cases[] = {
      {"a second name", news.original, false},
      {"an empty file of two names", "", false},
      {"a symbolic link to a file of two names", news.original, true},
  };
  for (const Case& c : cases) {
    Board board;
    PrepareBoard(board, c.text);
    ::unlink(board.file("news.txt").c_str());
    board.write("shared.txt", c.text);
    ASSERT_EQ(::link(board.file("shared.txt").c_str(), board.file("news2.txt").c_str()), 0);
    if (c.throughSymbolicLink) {
      ASSERT_EQ(::symlink("shared.txt", board.file("news.txt").c_str()), 0);
    } else {
      ASSERT_EQ(::rename(board.file("shared.txt").c_str(), board.file("news.txt").c_str()), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(board.file("news2.txt").c_str(), &before), 0);
    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, 5) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "Runtime error 005 at 0002:0040.\r\n") << c.what;
    EXPECT_NE(run.err.find("bulletix: cannot maintain, as one of its names, the news file NEWS.TXT: it is one file "
                           "with 2 names (hard links), and maintenance would break the link and archive its items "
                           "under each name; make the other names symbolic links (error 5)\n"),
              std::string::npos)
        << c.what << ": " << run.err;
    struct stat after {};
    ASSERT_EQ(::stat(board.file("news.txt").c_str(), &after), 0) << c.what;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what << ": the link is broken";
    EXPECT_EQ(after.st_nlink, 2u) << c.what;
    EXPECT_EQ(board.read("news2.txt"), c.text) << c.what;
    EXPECT_EQ(board.read("news.old"), kArchived) << c.what;
    EXPECT_EQ(ReadBulletins(board), std::vector<std::string>(4, kOldBulletin)) << c.what;
    for (const std::string& entry : board.entries())
      EXPECT_TRUE(entry != "news.tmp" && entry != "news.jnl" && entry.find(".tmp") == std::string::npos &&
                  entry.find(".empty") == std::string::npos)
          << c.what << ": " << entry << " is left";
  }
}

// --- Editor races on the empty-news clean-up ------------------------------

// What happens in the moment the clean-up has set the empty news file aside.
enum class Moment {
  kEditorWritesIntoIt,  // an editor that has the file open writes its text
  kEditorSavesANewOne,  // an editor saves a new file by the name (as vim does)
  kEditorDoesBoth,
  kEditorWritesAndTheRunIsKilled,
  kAnotherRunCleansUp,  // the bulletix of another node, on the same board
  kEditorWritesAndAnotherRunComes,
};

struct Race {
  Moment moment = Moment::kEditorWritesIntoIt;
  const Board* board = nullptr;
  int editorFd = -1;
  bool happened = false;
  int otherStatus = -1;
};
Race race;

const std::string kWrittenIntoIt = Item(DaysFromToday(30), "Written into the file in that moment");
const std::string kSavedAnew = Item(DaysFromToday(30), "Saved anew in that moment");

void InTheMoment(const char* renamedTo) {
  if (race.happened || !std::string_view(renamedTo).ends_with("/.news.txt.empty")) return;
  race.happened = true;
  Moment m = race.moment;
  if (m == Moment::kEditorWritesIntoIt || m == Moment::kEditorDoesBoth || m == Moment::kEditorWritesAndTheRunIsKilled ||
      m == Moment::kEditorWritesAndAnotherRunComes) {
    EXPECT_EQ(::write(race.editorFd, kWrittenIntoIt.data(), kWrittenIntoIt.size()),
              static_cast<ssize_t>(kWrittenIntoIt.size()));
  }
  if (m == Moment::kEditorSavesANewOne || m == Moment::kEditorDoesBoth) race.board->write("news.txt", kSavedAnew);
  if (m == Moment::kEditorWritesAndTheRunIsKilled) ::raise(SIGKILL);
  if (m == Moment::kAnotherRunCleansUp || m == Moment::kEditorWritesAndAnotherRunComes)
    race.otherStatus = race.board->run().status;
}

// An editor that saves the news file while a run maintains it (written in
// place, or a new file under its name, once the first bulletin is made): what
// was saved stays, the archive's growth is undone, and the console says why.
const Board* savingBoard = nullptr;
bool savedAnew = false;
void SaveTheNewsFileAfterTheFirstBulletin(const char* renamedTo) {
  if (savingBoard == nullptr || !std::string_view(renamedTo).ends_with("/news.ans")) return;
  const Board& board = *savingBoard;
  savingBoard = nullptr;
  std::string saved = board.read("news.txt") + kSavedAnew;
  if (savedAnew) {
    board.write("news.swp", saved);
    ::rename(board.file("news.swp").c_str(), board.file("news.txt").c_str());
  } else {
    board.write("news.txt", saved);
  }
}

TEST(BoardSafety, EditorSavingWhileTheNewsFileIsMaintainedLosesNothing) {
  const News news = MakeNews(9);
  for (bool anew : {false, true}) {
    Board board;
    PrepareBoard(board, news.original);
    savingBoard = &board;
    savedAnew = anew;
    SetAfterRenameHook(SaveTheNewsFileAfterTheFirstBulletin);
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
    SetAfterRenameHook(nullptr);
    const char* what = anew ? "saved anew" : "written in place";
    EXPECT_EQ(run.status, 0) << what << ": " << run.report;
    EXPECT_NE(run.console.find("bulletix: the news file NEWS.TXT changed while it was maintained: it is left as it "
                               "is, for the next run\n"),
              std::string::npos)
        << what << ": " << run.console;
    EXPECT_EQ(board.read("news.txt"), news.original + kSavedAnew) << what;
    EXPECT_EQ(board.read("news.old"), kArchived) << what;
    ExpectTidy(board, what);
    // The next run maintains what was saved.
    EXPECT_EQ(testing::RunBulletixInProcess(board.path()).status, 0) << what;
    EXPECT_EQ(board.read("news.txt"), news.maintained + kSavedAnew) << what;
    EXPECT_EQ(board.read("news.old"), kArchived + news.expired) << what;
  }
}

// An editor that has the empty news file open when the clean-up comes (it
// truncated it to save, and writes next) keeps it: the file is not erased,
// and what the editor writes after the run is the news file.
TEST(BoardSafety, CleanUpLeavesAnEmptyNewsFileThatAnEditorHasOpen) {
  Board board;
  PrepareBoard(board, "");
  ::unlink(board.file("news.old").c_str());
  int editor = ::open(board.file("news.txt").c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(editor, 0);
  testing::ProgramResult run = board.run();
  const std::string saved = "01-12-2026\r\n31-12-2099\r\nSaved after the run\r\n*****\r\n";
  EXPECT_EQ(::write(editor, saved.data(), saved.size()), static_cast<ssize_t>(saved.size()));
  ::close(editor);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(board.read("news.txt"), saved);
  ExpectTidy(board, "an editor had the news file open");
}

TEST(BoardSafety, EditorSavingWhileTheCleanUpLooksLosesNothing) {
  struct Case {
    Moment moment;
    const char* what;
    std::string news;   // the news file at the end ("" for none)
    std::string aside;  // what stays set aside for the sysop ("" for nothing)
  };
  const Case cases[] = {
      {Moment::kEditorWritesIntoIt, "written into", kWrittenIntoIt, ""},
      {Moment::kEditorSavesANewOne, "saved anew", kSavedAnew, ""},
      {Moment::kEditorDoesBoth, "written into and saved anew", kSavedAnew, kWrittenIntoIt},
      {Moment::kEditorWritesAndTheRunIsKilled, "written into, the run killed", kWrittenIntoIt, ""},
      {Moment::kAnotherRunCleansUp, "another run", "", ""},
      // The other run puts it back, and maintains it.
      {Moment::kEditorWritesAndAnotherRunComes, "written into, another run", kWrittenIntoIt, ""},
  };
  for (const Case& c : cases) {
    Board board;
    PrepareBoard(board, "");
    ::unlink(board.file("news.old").c_str());
    race = Race{c.moment, &board, ::open(board.file("news.txt").c_str(), O_WRONLY), false, -1};
    SetAfterRenameHook(InTheMoment);
    int status = -1;
    if (c.moment == Moment::kEditorWritesAndTheRunIsKilled) {
      pid_t child = ::fork();
      if (child == 0) {
        testing::RunBulletixInProcess(board.path());
        ::_exit(0);
      }
      int wait = 0;
      ::waitpid(child, &wait, 0);
      EXPECT_TRUE(WIFSIGNALED(wait)) << c.what;
      // The next run puts the news file back and maintains it.
      SetAfterRenameHook(nullptr);
      status = testing::RunBulletixInProcess(board.path()).status;
      EXPECT_NE(board.read("news.asc").find("Written into the file"), std::string::npos) << c.what;
    } else {
      testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
      status = run.status;
      EXPECT_TRUE(race.happened) << c.what;
      EXPECT_EQ(run.report, "") << c.what << ": " << run.console;
    }
    SetAfterRenameHook(nullptr);
    ::close(race.editorFd);
    EXPECT_EQ(status, 0) << c.what;
    if (c.moment == Moment::kAnotherRunCleansUp || c.moment == Moment::kEditorWritesAndAnotherRunComes) {
      EXPECT_EQ(race.otherStatus, 0) << c.what;
    }
    if (c.news.empty()) {
      EXPECT_FALSE(board.exists("news.txt")) << c.what;
    } else {
      EXPECT_EQ(board.read("news.txt"), c.news) << c.what;
    }
    if (c.aside.empty()) {
      EXPECT_FALSE(board.exists(".news.txt.empty")) << c.what;
    } else {
      EXPECT_EQ(board.read(".news.txt.empty"), c.aside) << c.what;
    }
  }
}

// Runs bulletix on the board in a child of the test, with the program's own
// signal handlers and `afterRename` as the hook of every rename: the child's
// wait status.
int StatusOfARunWithItsOwnHandlers(const Board& board, void (*afterRename)(const char*)) {
  pid_t child = ::fork();
  if (child == 0) {
    InstallSignalHandlers();
    SetAfterRenameHook(afterRename);
    testing::RunBulletixInProcess(board.path());
    ::_exit(1);  // a run the hook's signal did not end
  }
  int status = -1;
  if (child > 0) ::waitpid(child, &status, 0);
  return status;
}

// A stop in the moment the clean-up has set the empty news file aside (the
// signal raised as the rename returns, in a child with the program's own
// handlers), by each stop signal: the run ends with 255, the news file is
// back under its name as it was, and nothing is left aside.
int signalInTheMoment = 0;
void StopAsTheNewsFileGoesAside(const char* renamedTo) {
  if (std::string_view(renamedTo).ends_with("/.news.txt.empty")) ::raise(signalInTheMoment);
}

TEST(BoardSafety, StopWhileTheCleanUpHasTheNewsFileAsidePutsItBack) {
  for (int signal : testing::StopSignals()) {
    for (bool withArchive : {true, false}) {
      const std::string what = std::string(strsignal(signal)) + (withArchive ? ", with" : ", without") + " an archive";
      Board board;
      PrepareBoard(board, "");
      if (!withArchive) ::unlink(board.file("news.old").c_str());
      signalInTheMoment = signal;
      int status = StatusOfARunWithItsOwnHandlers(board, StopAsTheNewsFileGoesAside);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << what << ": " << status;
      ASSERT_TRUE(board.exists("news.txt")) << what;
      EXPECT_EQ(board.read("news.txt"), "") << what;
      ExpectTidy(board, what);
      if (withArchive) {
        EXPECT_EQ(board.read("news.old"), kArchived) << what;
      }
    }
  }
}

// A stop in the moment a bulletin has been renamed into place, when another
// run has just made its own temporary at the name this run's had (in a child
// with the program's own handlers): the other run's file stays.
const Board* renamingBoard = nullptr;
const std::string kAnotherRunsBulletin = "being written by another run\r\n";
void AnotherRunMakesItsTemporaryAndAStopComes(const char* renamedTo) {
  if (!std::string_view(renamedTo).ends_with("/news.asc")) return;
  renamingBoard->write(".news.asc.tmp", kAnotherRunsBulletin);
  ::raise(SIGTERM);
}

TEST(BoardSafety, StopAsABulletinIsPutInPlaceLeavesAnotherRunsTemporaryAtItsName) {
  const News news = MakeNews(6);
  Board board;
  PrepareBoard(board, news.original);
  renamingBoard = &board;
  int status = StatusOfARunWithItsOwnHandlers(board, AnotherRunMakesItsTemporaryAndAStopComes);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
  ASSERT_TRUE(board.exists(".news.asc.tmp"));
  EXPECT_EQ(board.read(".news.asc.tmp"), kAnotherRunsBulletin);
  ExpectTidy(board, "stopped as NEWS.ASC was put in place", ".news.asc.tmp");
  EXPECT_EQ(board.read("news.txt"), news.original);
  EXPECT_EQ(board.read("news.old"), kArchived);
}

// Another program that opens the file while the clean-up holds its write
// lease on it (an editor opening the news file in that moment) waits for the
// lease; the notice the system sends the holder ends nothing. In a child, as
// the run itself would take it.
TEST(BoardSafety, AnOpenThatBreaksTheCleanUpsLeaseDoesNotEndTheRun) {
  ScratchDir dir;
  dir.write("news.txt", "");
  pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    InstallSignalHandlers();
    int fd = ::open(dir.file("news.txt").c_str(), O_RDONLY);
    if (fd < 0 || os::TakeWriteLease(fd) != 0) ::_exit(5);  // no lease to be had here
    pid_t editor = ::fork();
    if (editor == 0) {
      int opened = ::open(dir.file("news.txt").c_str(), O_WRONLY);
      ::_exit(opened >= 0 ? 0 : 3);
    }
    // The editor's open waits for the lease, and the holder is told of it.
    ::usleep(300 * 1000);
    os::ReleaseLease(fd);
    int status = 0;
    ::waitpid(editor, &status, 0);
    ::_exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 4);
  }
  int status = 0;
  ::waitpid(holder, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 5) GTEST_SKIP() << "this file system gives no leases";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "status " + std::to_string(WEXITSTATUS(status)));
}

// --- A maintenance lock held long ---------------------------------------------

// A child process that holds a lock on a file until it is let go: the lock of
// the maintenance lock file, as a run that maintains the same news file does
// (a lock of its open file, which names no process), or another program's
// (a process's lock, which the system says the holder of); or, as another
// user, a read lock on the archive, which anyone who can read it may take.
struct HeldLock {
  enum Kind { kRunsLock, kProgramsLock, kOtherUsersReadLock } kind;
  const char* name = nullptr;  // the holder's process name, when set
};

class LockHolder {
 public:
  LockHolder(const std::string& file, HeldLock how) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      if (how.name != nullptr) ::prctl(PR_SET_NAME, how.name, 0, 0, 0);
      bool reading = how.kind == HeldLock::kOtherUsersReadLock;
      if (reading && (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0))
        ::_exit(1);
      int fd = reading ? ::open(file.c_str(), O_RDONLY) : ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
      struct flock lock {};
      lock.l_type = reading ? F_RDLCK : F_WRLCK;
      lock.l_whence = SEEK_SET;
      if (fd < 0 || ::fcntl(fd, how.kind == HeldLock::kRunsLock ? F_OFD_SETLK : F_SETLK, &lock) != 0) ::_exit(1);
      char byte = 'l';
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      while (::read(release[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    held_ = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    release_ = release[1];
  }
  ~LockHolder() { LetGo(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  pid_t pid() const { return child_; }
  void LetGo() {
    if (release_ < 0) return;
    ::close(release_);
    release_ = -1;
    ::waitpid(child_, nullptr, 0);
  }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

TEST(BoardSafety, MaintenanceRunWaitsForTheLockOfAnotherAndGivesUpHavingChangedNothing) {
  const News news = MakeNews(6);
  const std::string archive = kArchived + "\x1a";
  struct Case {
    const char* what;
    HeldLock lock;
    int letGoAfter;      // 0: never
    bool sharedArchive;  // NEWS.OLD is a link to an archive another board shares
  };
  const Case cases[] = {
      {"another run's, held all the time", {HeldLock::kRunsLock}, 0, false},
      {"another run's, let go after a second", {HeldLock::kRunsLock}, 1000, false},
      {"another program's, held all the time", {HeldLock::kProgramsLock, "nightly-backup"}, 0, false},
      {"another board's run, on the archive both share", {HeldLock::kRunsLock}, 0, true},
      {"another board's run, let go after a second", {HeldLock::kRunsLock}, 1000, true},
  };
  for (const Case& c : cases) {
    Board board;
    PrepareBoard(board, news.original, archive);
    ScratchDir shared;
    std::string lockFile = board.file(".news.old.lock");
    if (c.sharedArchive) {
      shared.write("shared.old", archive);
      ASSERT_EQ(::unlink(board.file("news.old").c_str()), 0);
      ASSERT_EQ(::symlink(shared.file("shared.old").c_str(), board.file("news.old").c_str()), 0);
      lockFile = shared.file(".shared.old.lock");  // where the other board's run takes it
    }
    LockHolder holder(lockFile, c.lock);
    ASSERT_TRUE(holder.held()) << c.what;
    long waited = 0;
    ReplaceWaitsForTesting([&waited, &holder, &c](int milliseconds) {
      waited += milliseconds;
      if (c.letGoAfter != 0 && waited >= c.letGoAfter) holder.LetGo();
    });
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
    ReplaceWaitsForTesting({});
    if (c.letGoAfter != 0) {
      EXPECT_EQ(run.status, 0) << c.what << ": " << run.report << run.console;
      EXPECT_GE(waited, c.letGoAfter) << c.what;
      EXPECT_EQ(board.read("news.txt"), news.maintained) << c.what;
      EXPECT_EQ(board.read("news.old"), kArchived + news.expired) << c.what;
      ExpectTidy(board, c.what);  // the lock file went with the run that took it over
      EXPECT_EQ(shared.entries(), std::vector<std::string>(c.sharedArchive ? 1 : 0, "shared.old")) << c.what;
      continue;
    }
    std::string holderWords = c.lock.kind == HeldLock::kRunsLock
                                  ? "another run is maintaining this news file"
                                  : "process " + std::to_string(holder.pid()) + " (" + c.lock.name + ") holds it";
    EXPECT_EQ(run.status, 5) << c.what;
    EXPECT_EQ(run.report, "Runtime error 005 at 0002:002B.\r\n") << c.what;
    EXPECT_NE(run.console.find("bulletix: cannot take the lock that keeps maintenance runs apart on the .OLD archive "
                               "NEWS.OLD: " +
                               holderWords + " (error 5)\n"),
              std::string::npos)
        << run.console;
    EXPECT_GE(waited, kMaintenanceLockWaitMilliseconds) << c.what;
    EXPECT_EQ(board.read("news.txt"), news.original) << c.what;
    EXPECT_EQ(board.read("news.old"), archive) << c.what;
    EXPECT_EQ(ReadBulletins(board), std::vector<std::string>(4, kOldBulletin)) << c.what;
    ExpectTidy(board, c.what, c.sharedArchive ? "" : ".news.old.lock");  // the holder's
  }
}

// Anyone who may read a 0644 archive may lock it for reading: that holds
// maintenance off no longer, as its lock is on a file only the archive's
// writers can open. Seen while the run waits for a bulletin that another
// run writes: the lock file's owner and mode are the archive's writers'.
TEST(BoardSafety, OnlyTheArchivesWritersCanTakeTheMaintenanceLock) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  struct Case {
    mode_t archiveMode;
    mode_t lockMode;
  };
  for (const Case& c : {Case{0644, 0600}, Case{0664, 0660}, Case{0666, 0660}}) {
    const News news = MakeNews(6);
    Board board;
    PrepareBoard(board, news.original);
    ASSERT_EQ(::chown(board.file("news.old").c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ(::chmod(board.file("news.old").c_str(), c.archiveMode), 0);
    LockHolder reader(board.file("news.old"), {HeldLock::kOtherUsersReadLock});
    ASSERT_TRUE(reader.held());
    // Another run writes the .ASC bulletin for a moment.
    board.write(".news.asc.tmp", "being written by another run\r\n");
    int writing = ::open(board.file(".news.asc.tmp").c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(writing, F_OFD_SETLK, &lock), 0);
    long waited = 0;
    struct stat lockFile {};
    bool seen = false;
    ReplaceWaitsForTesting([&](int milliseconds) {
      waited += milliseconds;
      if (!seen) seen = ::lstat(board.file(".news.old.lock").c_str(), &lockFile) == 0;
      ::close(writing);
      ::unlink(board.file(".news.asc.tmp").c_str());
    });
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path());
    ReplaceWaitsForTesting({});
    EXPECT_EQ(run.status, 0) << run.report << run.console;
    EXPECT_LT(waited, kMaintenanceLockWaitMilliseconds) << "it waited for the reader";
    EXPECT_EQ(board.read("news.txt"), news.maintained);
    EXPECT_EQ(board.read("news.old"), kArchived + news.expired);
    ASSERT_TRUE(seen) << "no lock file while the run went on";
    EXPECT_TRUE(S_ISREG(lockFile.st_mode));
    EXPECT_EQ(lockFile.st_mode & 07777, c.lockMode) << std::oct << c.archiveMode;
    EXPECT_EQ(lockFile.st_uid, kOtherUser);
    EXPECT_EQ(lockFile.st_gid, kOtherGroup);
    ExpectTidy(board, "after the run");
  }
}

// --- Journals the run cannot trust ------------------------------------------

// What a journal left on the board leads to. The archive holds an item
// archived long ago and what a killed run may have added after it; the
// journal claims that tail was the run's. It is cut only when the disk bears
// the claim out: the tail is the news file's expired items as the run split
// them, or their first part. A journal that fails a check is set aside, and
// said so.
TEST_F(Planted, AJournalIsAClaimTheDiskMustBearOut) {
  enum class Journal {
    kWholeStream,           // whole, the news file as the run read it: the run's appending was done
    kPrefixMidLine,         // the run was stopped in the middle of a line it appended
    kPrefixThenZeros,       // its first part, then the zeros a file system shows where data never came
    kZerosThenText,         // the same, but something after the zeros
    kHandAppended,          // the run's items, then one the sysop added by hand
    kOtherBytes,            // as many bytes as the run's items, but others
    kLengthMatchesNothing,  // an earlier line end of the archive, after which nothing is the run's
    kOtherToday,            // the run's items as today's clock splits them, but the journal's today is later
    kOtherSeparator,        // and as the control file's separator splits them, but the journal's is another
    kLaterVersion,          // a version this program does not know
    kNotAtLineEnd,
    kBeyondArchive,
    kCopyOutside,     // names the private file outside the board as its copy
    kCopyNotBeside,   // a file named like a copy, but in another directory
    kNewsSavedSince,  // the news file is no longer the one the run read
    kReplaced,        // the news file is the copy: the work was done
    kVersion1,
    kTooLarge,
    kGarbage,
    kOtherArchive,
    kCutShort,
    kOthers,
    kDirectory,
    kLink,
    kOthersLink,
    kDangling,
    kFifo,
  };
  enum class Outcome { kCut, kSetAside, kKeptAsItIs, kRemoved, kRefused };
  struct Case {
    Journal journal;
    const char* what;
    Outcome outcome;
    const char* words;  // what the console says
  };
  const char* const nothingCut = ": nothing was cut from the archive NEWS.OLD; the journal is set aside as ";
  const char* const kept =
      ": the archive NEWS.OLD keeps the items that run archived, and some of them may be in "
      "both files; the journal is set aside as ";
  const char* const notTheRuns =
      "but the archive NEWS.OLD holds after that run's start other bytes than the items that run was archiving: it "
      "is kept as it is";
  const Case cases[] = {
      {Journal::kWholeStream, "a run killed once it had appended", Outcome::kCut, nullptr},
      {Journal::kPrefixMidLine, "a run killed as it appended", Outcome::kCut, nullptr},
      {Journal::kPrefixThenZeros, "a power cut as it appended, zeros after", Outcome::kCut, nullptr},
      {Journal::kZerosThenText, "zeros, then bytes of another's", Outcome::kKeptAsItIs, notTheRuns},
      {Journal::kHandAppended, "an item added by hand after the run's", Outcome::kKeptAsItIs, notTheRuns},
      {Journal::kOtherBytes, "other bytes of the same length", Outcome::kKeptAsItIs, notTheRuns},
      {Journal::kLengthMatchesNothing, "a length after which nothing is the run's", Outcome::kKeptAsItIs, notTheRuns},
      {Journal::kOtherToday, "a journal whose today is another", Outcome::kKeptAsItIs, notTheRuns},
      {Journal::kOtherSeparator, "a journal whose separator is another", Outcome::kKeptAsItIs, notTheRuns},
      {Journal::kLaterVersion, "a later version's", Outcome::kSetAside, "is not a journal as this program writes one"},
      {Journal::kNotAtLineEnd, "a length in the middle of a line", Outcome::kSetAside,
       "records a length of the archive (3 bytes) at which none of its lines ends"},
      {Journal::kBeyondArchive, "a length beyond the archive", Outcome::kSetAside, "at which none of its lines ends"},
      {Journal::kCopyOutside, "a copy outside the board", Outcome::kSetAside, "which is no maintained copy beside"},
      {Journal::kCopyNotBeside, "a copy in another directory", Outcome::kSetAside,
       "which is no maintained copy beside"},
      {Journal::kNewsSavedSince, "the news file saved since", Outcome::kSetAside,
       ", which has been saved or removed since"},
      {Journal::kReplaced, "the news file replaced", Outcome::kRemoved, nullptr},
      {Journal::kVersion1, "an earlier version's", Outcome::kSetAside,
       "was written by an earlier version, which did not record the news file it read"},
      {Journal::kTooLarge, "over 64 KiB", Outcome::kSetAside, "is larger than any journal"},
      {Journal::kGarbage, "garbage", Outcome::kSetAside, "is not a journal as this program writes one"},
      {Journal::kOtherArchive, "of another archive", Outcome::kSetAside, "is about another archive than NEWS.OLD"},
      {Journal::kCutShort, "cut short", Outcome::kRemoved, nullptr},
      {Journal::kOthers, "another user's", Outcome::kRefused, "it belongs to another user (error 5)"},
      {Journal::kDirectory, "a directory", Outcome::kRefused, "is a directory (error 5)"},
      // No journal of this program's: removed, never followed.
      {Journal::kLink, "a link to a whole journal", Outcome::kRemoved, nullptr},
      {Journal::kOthersLink, "another user's link", Outcome::kRemoved, nullptr},
      {Journal::kDangling, "a link to nothing", Outcome::kRemoved, nullptr},
      {Journal::kFifo, "a FIFO", Outcome::kRemoved, nullptr},
  };
  // One expired item has a line far longer than maintenance reads of it.
  News news = MakeNews(6);
  const std::string longHeading = "Long " + std::string(150, 'L');
  news.original += Item(DaysFromToday(-2), longHeading);
  news.expired += Item(DaysFromToday(-2), longHeading);
  const std::string added = Item("01-01-2001", "Added by hand");
  // A journal as the earlier version wrote it: it records neither the news
  // file it read nor the split.
  auto earlier = [](std::string text) {
    auto drop = [&text](std::string_view record) {
      std::size_t at = text.find(record);
      text.erase(at, text.find('\n', at + 1) - at);
    };
    drop("\nsplit ");
    drop("\nread ");
    return "bulletix maintenance journal 1" + text.substr(text.find('\n'));
  };
  for (const Case& c : cases) {
    std::string tail = added;
    switch (c.journal) {
      case Journal::kWholeStream:
      case Journal::kLengthMatchesNothing:
      case Journal::kOtherToday:
      case Journal::kOtherSeparator:
        tail = news.expired;
        break;
      case Journal::kPrefixMidLine:
        tail = news.expired.substr(0, news.expired.find(longHeading) + 100);
        break;
      case Journal::kPrefixThenZeros:
        tail = news.expired.substr(0, news.expired.find(longHeading) + 100) + std::string(4096, '\0');
        break;
      case Journal::kZerosThenText:
        tail = news.expired.substr(0, news.expired.find(longHeading) + 100) + std::string(4096, '\0') + "x";
        break;
      case Journal::kHandAppended:
        tail = news.expired + added;
        break;
      case Journal::kOtherBytes:
        tail = news.expired;
        tail[tail.find(longHeading) + 100] = 'X';
        break;
      default:
        break;
    }
    std::string archive = kArchived + tail;
    Board board;
    PrepareBoard(board, news.original, archive);
    outside_.write("news.tmp", "another directory's copy\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(board.file("news.old").c_str(), &info), 0);
    board.write("news.tmp", "the killed run's copy\r\n");
    struct stat copy {};
    ASSERT_EQ(::stat(board.file("news.tmp").c_str(), &copy), 0);
    JournalRecord record{.archive = {info.st_dev, info.st_ino, true},
                         .archiveLength = static_cast<std::int64_t>(kArchived.size()),
                         .copy = {copy.st_dev, copy.st_ino, true},
                         .newsFile = board.file("news.txt"),
                         .copyFile = board.file("news.tmp"),
                         .original = VersionAt(board.file("news.txt")),
                         .today = TodayKey(false),
                         .usDate = false,
                         .separator = "*****"};
    auto identityOf = [](const std::string& path) {
      struct stat file {};
      EXPECT_EQ(::stat(path.c_str(), &file), 0) << path;
      return FileIdentity{file.st_dev, file.st_ino, true};
    };
    std::string text = FormatJournal(record);
    const std::string at = board.file("news.jnl");
    switch (c.journal) {
      case Journal::kLengthMatchesNothing:
        // Where the old item's first line ends.
        record.archiveLength = static_cast<std::int64_t>(kArchived.find("\r\n") + 2);
        text = FormatJournal(record);
        break;
      case Journal::kOtherToday:
        // Every item with a date has expired by then.
        record.today = PackDateKey(2107, 12, 31);
        text = FormatJournal(record);
        break;
      case Journal::kOtherSeparator:
        record.separator = "-----";
        text = FormatJournal(record);
        break;
      case Journal::kLaterVersion:
        text = "bulletix maintenance journal 3" + text.substr(text.find('\n'));
        break;
      case Journal::kNotAtLineEnd:
        record.archiveLength = 3;
        text = FormatJournal(record);
        break;
      case Journal::kBeyondArchive:
        record.archiveLength = static_cast<std::int64_t>(archive.size()) + 12;
        text = FormatJournal(record);
        break;
      case Journal::kCopyOutside:
        record.copyFile = outside_.file("private");
        record.copy = identityOf(record.copyFile);
        text = FormatJournal(record);
        break;
      case Journal::kCopyNotBeside:
        record.copyFile = outside_.file("news.tmp");
        record.copy = identityOf(record.copyFile);
        text = FormatJournal(record);
        break;
      case Journal::kNewsSavedSince:
        record.original.modified -= 1000000000;
        text = FormatJournal(record);
        break;
      case Journal::kReplaced:
        record.copy = identityOf(board.file("news.txt"));
        text = FormatJournal(record);
        break;
      case Journal::kVersion1:
        text = earlier(text);
        break;
      case Journal::kTooLarge:
        text = FormatJournal(record) + std::string(70 * 1024, ' ');
        break;
      case Journal::kGarbage:
        text = "bulletix maintenance journal 2\narchive 1 2 0\ncopy x\n";
        break;
      case Journal::kOtherArchive:
        record.archive.inode += 7;
        text = FormatJournal(record);
        break;
      case Journal::kCutShort:
        text = text.substr(0, text.size() - 3);
        break;
      default:
        break;
    }
    switch (c.journal) {
      case Journal::kOthers:
        board.write("news.jnl", text);
        ASSERT_EQ(::chown(at.c_str(), kOtherUser, kOtherGroup), 0);
        break;
      case Journal::kDirectory:
        board.makeDirectory("news.jnl");
        break;
      case Journal::kLink:
        outside_.write("journal", text);
        PlantLink(outside_.file("journal"), at, ::geteuid());
        break;
      case Journal::kOthersLink:
        PlantLink(outside_.file("private"), at, kOtherUser);
        break;
      case Journal::kDangling:
        PlantLink(outside_.file("gone"), at, ::geteuid());
        break;
      case Journal::kFifo:
        ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
        break;
      default:
        board.write("news.jnl", text);
        break;
    }
    if (c.journal == Journal::kReplaced) {
      // Nothing of the killed run's copy is left under the copy's name.
      ::unlink(board.file("news.tmp").c_str());
    }
    testing::ProgramResult run = RunScript(board, "exec timeout 20 \"$BULLETIX\"");
    ExpectPrivateUnchanged(c.what);
    EXPECT_EQ(outside_.read("news.tmp"), "another directory's copy\r\n") << c.what;
    if (c.outcome == Outcome::kRefused) {
      EXPECT_EQ(run.status, 5) << c.what << ": " << run.out << run.err;
      EXPECT_EQ(run.out, "Runtime error 005 at 0002:002D.\r\n") << c.what;
      EXPECT_NE(
          run.err.find("bulletix: cannot read an earlier run's maintenance journal NEWS.JNL: " + std::string(c.words)),
          std::string::npos)
          << c.what << ": " << run.err;
      // Nothing changed.
      EXPECT_TRUE(board.exists("news.jnl")) << c.what;
      EXPECT_EQ(board.read("news.txt"), news.original) << c.what;
      EXPECT_EQ(board.read("news.old"), archive) << c.what;
      continue;
    }
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.out << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(board.read("news.txt"), news.maintained) << c.what;
    EXPECT_EQ(board.read("news.old"), (c.outcome == Outcome::kCut ? kArchived : archive) + news.expired) << c.what;
    EXPECT_FALSE(board.exists("news.jnl")) << c.what;
    if (c.outcome == Outcome::kSetAside || c.outcome == Outcome::kKeptAsItIs) {
      // Set aside whole, never followed, and named in a line that says why.
      EXPECT_EQ(board.read("news.jnl.set-aside"), text) << c.what;
      EXPECT_NE(run.err.find(c.words), std::string::npos) << c.what << ": " << run.err;
      bool keeps = c.journal == Journal::kNewsSavedSince || c.journal == Journal::kVersion1;
      bool keptAsItIs = c.outcome == Outcome::kKeptAsItIs;
      EXPECT_NE(run.err.find(std::string(keeps        ? kept
                                         : keptAsItIs ? "; the journal is set aside as "
                                                      : nothingCut) +
                             "news.jnl.set-aside\n"),
                std::string::npos)
          << c.what << ": " << run.err;
      ExpectTidy(board, c.what, "news.jnl.set-aside");
    } else {
      EXPECT_EQ(run.err.find("bulletix: "), std::string::npos) << c.what << ": " << run.err;
      ExpectTidy(board, c.what);
    }
    if (c.journal == Journal::kLink) {
      EXPECT_EQ(outside_.read("journal"), text) << c.what;
    }
  }
}

}  // namespace
}  // namespace bulletix
