// DOS path texts on the host file system: drive letters, the current drive and
// directory, "." and "..", steps matched without regard to case, and the names
// new files get.
#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dos/directory_search.h"
#include "dos/directory_search_for_tests.h"
#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "dos/drives.h"
#include "dos/host_path.h"
#include "files/file_ops.h"
#include "files/open_file.h"
#include "files/replacement.h"
#include "files/text_file.h"
#include "files/text_file_for_tests.h"
#include "os/fault_injector.h"
#include "runtime/run_end.h"
#include "runtime/run_end_for_tests.h"
#include "runtime/run_state.h"
#include "support/board.h"
#include "support/in_process.h"
#include "support/sample_board.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

using testing::ScopedCurrentDirectory;
using testing::ScopedEnvironment;
using testing::ScratchDir;

constexpr int kDriveC = 'C' - 'A';
constexpr int kDriveD = 'D' - 'A';
constexpr int kDriveE = 'E' - 'A';
constexpr int kDriveZ = 'Z' - 'A';

// No drive variable and no name-case switch, except what the test sets; the
// environment is put back as it was afterwards.
class DriveEnvironment {
 public:
  DriveEnvironment() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) set(std::string("BULLETIX_DRIVE_") + letter, nullptr);
    set("BULLETIX_NAME_CASE", nullptr);
  }
  ~DriveEnvironment() {
    while (!guards_.empty()) guards_.pop_back();  // the latest guard first
  }
  DriveEnvironment(const DriveEnvironment&) = delete;
  DriveEnvironment& operator=(const DriveEnvironment&) = delete;

  void set(const std::string& name, const char* value) {
    guards_.push_back(std::make_unique<ScopedEnvironment>(name, value));
  }
  void drive(char letter, const std::string& root) { set(std::string("BULLETIX_DRIVE_") + letter, root.c_str()); }

 private:
  std::vector<std::unique_ptr<ScopedEnvironment>> guards_;
};

// The DOS text of a host directory below the host root: "TMP\BULLETIX-TEST-1".
// The steps of a host path below its root ("/" on Linux, "C:/" on Windows)
// as a DOS text spells them.
std::string DosStepsOf(const std::string& hostPath) {
  std::string steps;
#if defined(_WIN32)
  const std::size_t root = 3;
#else
  const std::size_t root = 1;
#endif
  for (char c : hostPath.substr(root)) steps.push_back(c == '/' ? '\\' : c >= 'a' && c <= 'z' ? char(c - 32) : c);
  return steps;
}

// Whether a resolved host path leads to the expected entry: on Linux it is
// spelled as the entry is; Windows matches every step in any case itself, so
// the spelling may be the text's own.
::testing::AssertionResult SameHostPath(const std::string& host, const std::string& expected) {
#if defined(_WIN32)
  bool same =
      host.size() == expected.size() && std::equal(host.begin(), host.end(), expected.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? a + 32 : a) == (b >= 'A' && b <= 'Z' ? b + 32 : b);
      });
#else
  bool same = host == expected;
#endif
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << host << " is not " << expected;
}

std::vector<std::string> EntriesOf(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  while (const dirent* entry = dir != nullptr ? ::readdir(dir) : nullptr) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (dir != nullptr) ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Drives, CAndZAreTheHostRootAndOtherLettersExistOnlyWhenSet) {
  DriveEnvironment env;
  ScratchDir dir;
  env.drive('D', dir.path());
  env.drive('E', "");  // set but empty: no drive
  DriveTable drives = ReadDriveTable();
#if defined(_WIN32)
  // The drives without a variable are Windows's own: C: is there.
  EXPECT_EQ(drives.roots[kDriveC], "C:");
  EXPECT_EQ(drives.roots[kDriveD], dir.path());
#else
  for (int letter = 0; letter < 26; ++letter) {
    std::string expected = letter == kDriveC || letter == kDriveZ ? "/" : letter == kDriveD ? dir.path() : "";
    EXPECT_EQ(drives.roots[static_cast<std::size_t>(letter)], expected) << char('A' + letter);
  }
#endif

  // A variable moves C: and Z: too; the root is taken as the directory it names.
  env.drive('C', dir.path() + "/");
  env.drive('Z', dir.path() + "/./");
  drives = ReadDriveTable();
  EXPECT_EQ(drives.roots[kDriveC], dir.path());
  EXPECT_EQ(drives.roots[kDriveZ], dir.path());
}

TEST(Drives, CurrentDriveIsTheDeepestRootHoldingTheCurrentDirectory) {
  ScratchDir dir;
  dir.makeDirectory("bbs/node1");
  dir.makeDirectory("bbsx");
  const std::string top = dir.path();
  struct Case {
    std::vector<std::pair<char, std::string>> mapping;
    std::string cwd;  // below the scratch directory
    int drive;
    std::string directory;
  };
  std::vector<Case> cases = {
    {{}, "bbs/node1", kDriveC, DosStepsOf(top) + "\\BBS\\NODE1"},  // C: before Z:
    {{{'D', top}}, "bbs/node1", kDriveD, "BBS\\NODE1"},
    {{{'D', top}}, "", kDriveD, ""},
    {{{'D', top}, {'E', top + "/bbs"}}, "bbs/node1", kDriveE, "NODE1"},
    {{{'F', top + "/bbs"}, {'E', top + "/bbs"}}, "bbs/node1", kDriveE, "NODE1"},  // a tie: the earlier letter
    {{{'D', top + "/bbs"}}, "bbsx", kDriveC, DosStepsOf(top) + "\\BBSX"},         // a name that only begins alike
#if defined(_WIN32)  // Z: is a drive of its own, not the host's root
    {{{'C', top + "/bbs"}}, "", -1, ""},
#else
    {{{'C', top + "/bbs"}}, "", kDriveZ, DosStepsOf(top)},
#endif
    {{{'C', top + "/bbs"}, {'Z', top + "/bbs"}}, "", -1, ""},
  };
  for (const Case& c : cases) {
    DriveEnvironment env;
    for (const auto& [letter, root] : c.mapping) env.drive(letter, root);
    ScopedCurrentDirectory inside(top + "/" + c.cwd);
    DriveTable drives = ReadDriveTable();
    EXPECT_EQ(drives.currentDrive, c.drive) << c.cwd << " with " << c.mapping.size() << " variables";
    EXPECT_EQ(drives.currentDirectory, c.directory) << c.cwd << " with " << c.mapping.size() << " variables";
  }
}

TEST(DosPathText, ExpandsToTheFullUpperCasePathOnTheDosText) {
  DriveTable drives;
  drives.roots[kDriveC] = "/";
  drives.currentDrive = kDriveC;
  drives.currentDirectory = "BBS\\NODE1";
  struct Case {
    const char* text;
    const char* full;
  };
  const Case cases[] = {
      {"news.txt", "C:\\BBS\\NODE1\\NEWS.TXT"},
      {"..\\news.txt", "C:\\BBS\\NEWS.TXT"},
      {"..\\..\\..\\..\\news.txt", "C:\\NEWS.TXT"},  // never above the root
      {"\\..\\news.txt", "C:\\NEWS.TXT"},
      {".", "C:\\BBS\\NODE1"},
      {"", "C:\\BBS\\NODE1"},
      {"\\x\\.\\y\\..\\z", "C:\\X\\Z"},
      {"/srv/bbs/news.txt", "C:\\SRV\\BBS\\NEWS.TXT"},
      {"c:/bbs\\x//y", "C:\\BBS\\X\\Y"},
      {"C:news", "C:\\BBS\\NODE1\\NEWS"},
      {"C:\\", "C:\\"},
      {"C:", "C:\\BBS\\NODE1"},
      {"sub\\", "C:\\BBS\\NODE1\\SUB\\"},
      {"d:news.txt", "D:\\NEWS.TXT"},  // another drive starts at its root
      {"Z:\\bbs\\..\\..", "Z:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandDosPath(c.text, drives), c.full) << c.text;

  // Without a current drive a text naming none stays as it is, upper-cased.
  DriveTable none;
  EXPECT_EQ(ExpandDosPath("bbs\\news.txt", none), "BBS\\NEWS.TXT");
  EXPECT_EQ(ExpandDosPath("d:\\bbs\\..\\news.txt", none), "D:\\NEWS.TXT");
}

// A board on drive C: mapped to scratch/c, the current directory in C:\BBS.
class MappedBoard : public ::testing::Test {
 protected:
  MappedBoard() {
    dir.makeDirectory("c/BBS/Node1");
    dir.write("c/BBS/news.txt", "news");
    dir.makeDirectory("c/mix");
#if defined(_WIN32)  // one directory holds no two names that differ only in case
    dir.write("c/mix/README", "README");
#else
    for (const char* name : {"readme", "Readme", "README"}) dir.write(std::string("c/mix/") + name, name);
#endif
    dir.write("c/file", "a file, not a directory");
    dir.makeDirectory("bbs");  // beside the drive's root: no path on C: may reach it
    dir.write("bbs/news.txt", "outside the drive");
    env.drive('C', dir.file("c"));
  }

  ScratchDir dir;
  DriveEnvironment env;
};

TEST_F(MappedBoard, ResolvesEveryStepIgnoringCaseAndPrefersTheExactName) {
  ScopedCurrentDirectory inBbs(dir.file("c/BBS"));
  struct Case {
    std::string text;
    PathIntent intent;
    int error;
    std::string found;  // below the scratch directory
  };
  const std::vector<Case> cases = {
    {"news.txt", PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},
    {"NEWS.TXT", PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},
    {"C:\\bbs\\News.Txt", PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},
    {"c:/BBS/news.txt", PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},
    {"\\BBS\\NEWS.TXT", PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},
    {"/bbs/news.txt", PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},  // a host-style text stays on C:
    {"..\\..\\..\\bbs\\news.txt", PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},
    {"C:\\..\\BBS\\NEWS.TXT", PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},
    {".\\NODE1\\..\\news.txt", PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},
#if !defined(_WIN32)  // Z: as the host's root; names that differ only in case side by side
    {"Z:" + dir.file("c/bbs/NEWS.TXT"), PathIntent::kExisting, kDosOk, "c/BBS/news.txt"},
    {"C:\\MIX\\README", PathIntent::kExisting, kDosOk, "c/mix/README"},
    {"C:\\MIX\\Readme", PathIntent::kExisting, kDosOk, "c/mix/Readme"},
    {"C:\\MIX\\readme", PathIntent::kExisting, kDosOk, "c/mix/readme"},
    {"C:\\MIX\\ReadMe", PathIntent::kExisting, kDosOk, "c/mix/README"},  // first in byte order
#endif
    {"C:\\", PathIntent::kExisting, kDosOk, "c"},
    {"node1", PathIntent::kExisting, kDosOk, "c/BBS/Node1"},
    {"missing.txt", PathIntent::kExisting, kFileNotFound, ""},
    {"", PathIntent::kExisting, kFileNotFound, ""},
    {"C:\\NOWHERE\\news.txt", PathIntent::kExisting, kPathNotFound, ""},
    {"C:\\FILE\\news.txt", PathIntent::kExisting, kPathNotFound, ""},
    {"D:\\news.txt", PathIntent::kExisting, kPathNotFound, ""},  // no such drive
    {std::string("news\0.txt", 9), PathIntent::kExisting, kPathNotFound, ""},
    {"NEWS.ANS", PathIntent::kCreate, kDosOk, "c/BBS/news.ans"},
    {"NEWS.TXT", PathIntent::kCreate, kDosOk, "c/BBS/news.txt"},
    {"Node1\\NEWS.ANS", PathIntent::kCreate, kDosOk, "c/BBS/Node1/news.ans"},
    {"C:\\NOWHERE\\NEWS.ANS", PathIntent::kCreate, kPathNotFound, ""},
    {"D:\\NEWS.ANS", PathIntent::kCreate, kPathNotFound, ""},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(ResolveHostPath(c.text, c.intent, host).code, c.error) << c.text;
    if (c.error == kDosOk) {
      EXPECT_TRUE(SameHostPath(host, dir.file(c.found))) << c.text;
    }
  }
}

TEST_F(MappedBoard, MappedDriveWhoseDirectoryIsGoneHoldsNoFile) {
  env.drive('D', dir.file("gone"));
  ScopedCurrentDirectory inBbs(dir.file("c/BBS"));
  std::string host;
  EXPECT_EQ(ResolveHostPath("D:\\NEWS.TXT", PathIntent::kExisting, host).code, kPathNotFound);
  EXPECT_EQ(ResolveHostPath("D:\\NEWS.ANS", PathIntent::kCreate, host).code, kPathNotFound);
}

#if !defined(_WIN32)  // two directories whose names differ only in case
TEST_F(MappedBoard, RelativeNamesStayInTheCurrentDirectoryWhateverItsCase) {
  // C:\WORK stands for the current directory Work, although the exact name
  // WORK also exists beside it.
  dir.makeDirectory("c/Work");
  dir.makeDirectory("c/WORK");
  dir.write("c/Work/news.txt", "here");
  dir.write("c/WORK/news.txt", "the other one");
  ScopedCurrentDirectory inWork(dir.file("c/Work"));
  EXPECT_EQ(ReadDriveTable().currentDirectory, "WORK");
  for (const char* text : {"news.txt", "C:news.txt", "C:\\WORK\\NEWS.TXT", "..\\work\\news.txt"}) {
    std::string host;
    EXPECT_EQ(ResolveHostPath(text, PathIntent::kExisting, host).code, kDosOk) << text;
    EXPECT_EQ(host, dir.file("c/Work/news.txt")) << text;
  }
}
#endif

TEST_F(MappedBoard, DirectoryThatCannotBeReadIsAFailureNotAMissingName) {
  // Every file call of the lookup made to fail in turn, the directory reads
  // among them: the lookup fails, or finds README; it never takes the name for
  // missing (which would get a second file, readme, made beside README).
  ScopedCurrentDirectory inMix(dir.file("c/mix"));
  dir.write("c/mix/NEWS.OLD", "the archive");
  bool completed = false;
  for (long failAt = 1; !completed; ++failAt) {
    for (PathIntent intent : {PathIntent::kExisting, PathIntent::kCreate}) {
      std::string host;
      ArmFaultInjector(failAt, EIO, false);
      int error = ResolveHostPath("news.old", intent, host).code;
      completed = CountedFileOperations() < failAt;
      DisarmFaultInjector();
      if (error == kDosOk) {
        EXPECT_TRUE(SameHostPath(host, dir.file("c/mix/NEWS.OLD"))) << "operation " << failAt;
      } else {
        EXPECT_EQ(error, kDiskReadError) << "operation " << failAt;
      }
    }
  }
  // The same for a directory search with wildcards: it finds the name or
  // fails, and never says that nothing matches.
  completed = false;
  for (long failAt = 1; !completed; ++failAt) {
    ArmFaultInjector(failAt, EIO, false);
    int error = SearchDirectory("news.*").code;
    completed = CountedFileOperations() < failAt;
    DisarmFaultInjector();
    EXPECT_NE(error, kNoMoreFiles) << "operation " << failAt;
    EXPECT_NE(error, kFileNotFound) << "operation " << failAt;
  }
}

constexpr IoSite kSite{0x00AB, 0x00CD, "a test's file operation"};

// A run lists a directory once for every name it looks up there, found or
// not: the sample board's nightly run (maintenance on, unchanged news, the
// host records on the board itself) lists the board once, for the node's
// missing CONFIG.1, NEWS.OLD, NEWS.TMP, NEWS.JNL and the bulletins.
TEST(DirectoryListings, ANightlyRunListsEachDirectoryOnce) {
  testing::Board board(testing::HostRecords::kNone);
  testing::CopySampleBoard(board);
  testing::WriteHostRecords(board.path());
  auto run = [&board] { return testing::RunBulletixInProcess(board.path(), {}, testing::HostRecords::kNone); };
  for (int n = 0; n < 2; ++n) ASSERT_EQ(run().status, 0);
  const std::map<std::string, std::string> made = board.files();
  DisarmFaultInjector();
  ASSERT_EQ(run().status, 0);
#if defined(_WIN32)
  EXPECT_EQ(CountedDirectoryListings(), 0);  // Windows matches names without regard to case itself
#else
  EXPECT_EQ(CountedDirectoryListings(), 1);
#endif
  EXPECT_TRUE(board.files() == made) << "the nightly run changed the board";
}

#if !defined(_WIN32)
// The listing follows what the run itself makes, renames and removes in the
// directory; another run lists it afresh.
TEST(DirectoryListings, StayRightAfterTheRunsOwnChanges) {
  DriveEnvironment environment;
  ScratchDir dir;
  dir.write("Old.Txt", "to be erased");
  ScopedCurrentDirectory inside(dir.path());
  auto found = [](std::string_view name) {
    std::string host;
    int error = ResolveHostPath(name, PathIntent::kExisting, host).code;
    return error == kDosOk ? LastStep(host) : "error " + std::to_string(error);
  };
  RunState run;
  int status = RunInHarness(
      [&] {
        BeginRun(run);
        const long listedBefore = CountedDirectoryListings();
        EXPECT_EQ(found("NEWS.ANS"), "error 2");  // the listing is read
        TextFile file;
        CreateFile(file, "NEWS.ANS", kSite);
        CloseFile(file, kSite);
        EXPECT_EQ(found("NEWS.ANS"), "news.ans");  // made by the run

        EXPECT_EQ(found("NEWS.ASC"), "error 2");
        ReplacementPlan plan;
        ASSERT_EQ(PlanReplacement("NEWS.ASC", plan).code, kDosOk);
        ASSERT_EQ(TryStartReplacement(file, "NEWS.ASC", plan).code, kDosOk);
        WriteText(file, "new", kSite);
        Placed placed = Placed::kChanged;
        ASSERT_EQ(TryPutInPlace(file, Placing::kPlain, placed).code, kDosOk);
        EXPECT_EQ(found("NEWS.ASC"), "news.asc");  // renamed into place
        EXPECT_EQ(found(".NEWS.ASC.TMP"), "error 2");

        EXPECT_EQ(found("OLD.TXT"), "Old.Txt");
        EraseFile("OLD.TXT", kSite);
        EXPECT_EQ(found("old.TXT"), "error 2");  // removed by the run
        EXPECT_EQ(CountedDirectoryListings() - listedBefore, 1);
        EndRun(0);
      },
      nullptr);
  EXPECT_EQ(status, 0);
  dir.write("NEWS.AVT", "made between runs");
  RunState next;
  status = RunInHarness(
      [&] {
        BeginRun(next);
        EXPECT_EQ(found("news.avt"), "NEWS.AVT");
        EndRun(0);
      },
      nullptr);
  EXPECT_EQ(status, 0);
}
#endif

TEST(DosPaths, WithoutVariablesHostPathsWorkAsTheyStand) {
  DriveEnvironment env;
  ScratchDir dir;
  dir.makeDirectory("srv/bbs");
  dir.write("srv/bbs/news.txt", "news");
  ScopedCurrentDirectory inside(dir.path());
  std::vector<std::string> texts = {dir.file("srv/bbs/news.txt"), "srv/bbs/NEWS.TXT",
                                    "C:\\" + DosStepsOf(dir.path()) + "\\SRV\\BBS\\NEWS.TXT"};
#if !defined(_WIN32)  // Z: is the host's root
  texts.push_back("Z:" + dir.file("srv/bbs/news.txt"));
#endif
  for (const std::string& text : texts) {
    std::string host;
    EXPECT_EQ(ResolveHostPath(text, PathIntent::kExisting, host).code, kDosOk) << text;
    EXPECT_TRUE(SameHostPath(host, dir.file("srv/bbs/news.txt"))) << text;
  }
}

TEST(NewFileNames, NewFilesAreLowerCaseAndExistingOnesKeepTheirName) {
  struct Case {
    std::vector<std::string> before;  // files there beforehand
    const char* created;
    const char* nameCase;  // BULLETIX_NAME_CASE, or nullptr
    std::vector<std::string> after;
  };
#if defined(_WIN32)
  // A new file keeps the case the settings spell (BULLETIX_NAME_CASE is
  // Linux's); one that exists keeps its own.
  const Case cases[] = {
      {{}, "NEWS.ANS", nullptr, {"NEWS.ANS"}},           {{}, "News.Old", nullptr, {"News.Old"}},
      {{}, "NEWS.ANS", "lower", {"NEWS.ANS"}},           {{"NEWS.ANS"}, "news.ans", nullptr, {"NEWS.ANS"}},
      {{"news.ans"}, "NEWS.ANS", "upper", {"news.ans"}}, {{"News.Ans"}, "NEWS.ANS", nullptr, {"News.Ans"}},
      {{"SUB/x"}, "sub\\NEWS.ASC", nullptr, {"SUB"}},
  };
#else
  const Case cases[] = {
      {{}, "NEWS.ANS", nullptr, {"news.ans"}},
      {{}, "News.Old", nullptr, {"news.old"}},
      {{}, "NEWS.ANS", "upper", {"NEWS.ANS"}},
      {{}, "News.Old", "UPPER", {"News.Old"}},
      {{}, "NEWS.ANS", "lower", {"news.ans"}},
      {{"NEWS.ANS"}, "news.ans", nullptr, {"NEWS.ANS"}},  // copied over from DOS: stays so
      {{"news.ans"}, "NEWS.ANS", "upper", {"news.ans"}},
      {{"News.Ans"}, "NEWS.ANS", nullptr, {"News.Ans"}},
      {{"NEWS.ANS", "news.ans"}, "News.ans", nullptr, {"NEWS.ANS", "news.ans"}},
      {{"SUB/x"}, "sub\\NEWS.ASC", nullptr, {"SUB"}},  // only the last step is named anew
  };
#endif
  for (const Case& c : cases) {
    DriveEnvironment env;
    if (c.nameCase != nullptr) env.set("BULLETIX_NAME_CASE", c.nameCase);
    ScratchDir dir;
    for (const std::string& name : c.before) {
      if (name.find('/') != std::string::npos) dir.makeDirectory(name.substr(0, name.find('/')));
      dir.write(name, "yesterday's bulletin");
    }
    ScopedCurrentDirectory inside(dir.path());
    TextFile file;
    ASSERT_EQ(TryCreate(file, c.created).code, kDosOk) << c.created;
    WriteText(file, "today", IoSite{});
    ASSERT_EQ(TryClose(file).code, kDosOk);
    EXPECT_EQ(EntriesOf(dir.path()), c.after) << c.created;
    EXPECT_EQ(dir.read(file.hostPath.substr(dir.path().size() + 1)), "today") << c.created;
  }

  // A second run writes into the file the first one made.
  DriveEnvironment env;
  ScratchDir dir;
  ScopedCurrentDirectory inside(dir.path());
  for (const char* text : {"first", "second"}) {
    TextFile file;
    ASSERT_EQ(TryCreate(file, "C:\\" + DosStepsOf(dir.path()) + "\\NEWS.ASC").code, kDosOk);
    WriteText(file, text, IoSite{});
    ASSERT_EQ(TryClose(file).code, kDosOk);
  }
#if defined(_WIN32)
  EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"NEWS.ASC"});
#else
  EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"news.asc"});
#endif
  EXPECT_EQ(dir.read("news.asc"), "second");
}

TEST(NewFileNames, NewNameIsLowerCaseUnlessUpperIsAsked) {
  DriveEnvironment env;
#if defined(_WIN32)  // on Windows a new name is spelled as the settings spell it, whatever BULLETIX_NAME_CASE says
  EXPECT_EQ(NewFileName("NEWS.ANS"), "NEWS.ANS");
  EXPECT_EQ(NewFileName("News.Ans"), "News.Ans");
  env.set("BULLETIX_NAME_CASE", "lower");
  EXPECT_EQ(NewFileName("NEWS.ANS"), "NEWS.ANS");
#else
  EXPECT_EQ(NewFileName("NEWS.ANS"), "news.ans");
  EXPECT_EQ(NewFileName("N\xC4WS.ANS"), "n\xC4ws.ans");  // only A to Z change
  env.set("BULLETIX_NAME_CASE", "upper");
  EXPECT_EQ(NewFileName("NEWS.ANS"), "NEWS.ANS");
  env.set("BULLETIX_NAME_CASE", "");
  EXPECT_EQ(NewFileName("NEWS.ANS"), "news.ans");
#endif
}

// A host path as a word a sysop pastes into the host's shell.
TEST(ShellWords, QuoteOnlyWhatTheShellWouldTakeApart) {
  struct Case {
    const char* path;
    const char* word;
  };
#if defined(_WIN32)
  const Case cases[] = {
      {"C:\\BBS", "C:\\BBS"},
      {"C:/bbs/node-1_a.b+c", "C:/bbs/node-1_a.b+c"},
      {"C:\\My BBS", "\"C:\\My BBS\""},
      {"C:\\Sam's & Co", "\"C:\\Sam's & Co\""},
  };
#else
  const Case cases[] = {
      {"/srv/bbs", "/srv/bbs"},
      {"/", "/"},
      {"/srv/node-1_a.b+c:d", "/srv/node-1_a.b+c:d"},
      {"/srv/my bbs", "'/srv/my bbs'"},
      {"/srv/sam's", "'/srv/sam'\\''s'"},
      {"/srv/$HOME;rm", "'/srv/$HOME;rm'"},
      {"~/bbs", "'~/bbs'"},
      {"/srv/caf\xC3\xA9", "'/srv/caf\xC3\xA9'"},
      {"", "''"},
  };
#endif
  for (const Case& c : cases) EXPECT_EQ(ShellWord(c.path), c.word) << c.path;
}

}  // namespace
}  // namespace bulletix
