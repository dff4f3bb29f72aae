// Text files on the host: the DOS error codes of failing host calls, create
// and append, long names, the stream's state errors, buffering, and the I/O
// failure report; files read whole.
#if !defined(_WIN32)  // fork, rlimits, umask and modes
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dos/dos_error.h"
#include "dos/host_path.h"
#include "files/open_file.h"
#include "files/replacement.h"
#include "files/rollback.h"
#include "files/text_file.h"
#include "files/text_file_for_tests.h"
#include "files/whole_file.h"
#include "os/fault_injector.h"
#include "runtime/console.h"
#include "runtime/console_for_tests.h"
#include "runtime/run_end.h"
#include "runtime/run_end_for_tests.h"
#include "runtime/run_state.h"
#include "support/board.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

using testing::ScopedCurrentDirectory;
using testing::ScratchDir;

// The failure report prints the first two numbers as four hexadecimal digits each, here "at
// 00AB:00CD". The words follow "cannot" in the console message, so they read oddly there on
// purpose: "cannot a test's file operation".
constexpr IoSite kSite{0x00AB, 0x00CD, "a test's file operation"};

// A scratch directory as the current directory; the fault injector is off
// again after every test.
class TextFiles : public ::testing::Test {
 protected:
  TextFiles() : inside_(dir.path()) {}
  ~TextFiles() override { DisarmFaultInjector(); }

  // Makes the first host call after the lookup of `name` fail with `err`: a
  // file is looked up with its links followed, for reading as for writing.
  static void FailFirstCallAfterLookup(std::string_view name, PathIntent intent, int err) {
    ArmFaultInjector(0, 0, false);
    std::string host;
    ResolveHostPath(name, intent, host);
    FollowTrustedLinks(host, host);
    ArmFaultInjector(CountedFileOperations() + 1, err, false);
  }

  // Declared before `inside_`, which needs its path. Members are destroyed in reverse order, so
  // the current directory is given back before the scratch directory object goes.
  ScratchDir dir;

 private:
  ScopedCurrentDirectory inside_;
};

// What a run left behind: its exit status, which for an I/O failure is the DOS or runtime error
// code, and the report text from standard output.
struct Outcome {
  int status;
  std::string report;
};

// Lets a test look at code that ends the run on failure: the end comes back as a status. The
// callback runs in this process, so what it captures by reference can be read afterwards.
Outcome InHarness(const std::function<void()>& run) {
  Outcome outcome;
  outcome.status = RunInHarness(run, &outcome.report);
  return outcome;
}

// Takes its text from the production function, so comparing with it checks the code and the site,
// not the wording. The wording is spelled out literally in the IoFailureReport test.
std::string ReportOf(int code) { return IoFailureReport(code, kSite); }

TEST_F(TextFiles, FailingOpensGiveTheirDosCodes) {
  struct Case {
    int err;
    int code;
  };
  const Case cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3}, {EMFILE, 4},  {ENFILE, 4},      {EACCES, 5},
      {EPERM, 5},  {EROFS, 5},   {EISDIR, 5},       {EBUSY, 5}, {ETXTBSY, 5}, {EWOULDBLOCK, 5},
  };
  dir.write("news.txt", "news\r\n");
  using Open = Failure (*)(TextFile&, std::string_view);
  struct Opening {
    Open open;
    PathIntent intent;
  };
  const Opening opens[] = {
      {TryOpenForReading, PathIntent::kExisting}, {TryCreate, PathIntent::kCreate}, {TryAppend, PathIntent::kExisting}};
  for (const Case& c : cases) {
    for (const auto& [open, intent] : opens) {
      TextFile file;
      FailFirstCallAfterLookup("news.txt", intent, c.err);
      EXPECT_EQ(open(file, "news.txt").code, c.code) << std::strerror(c.err);
      EXPECT_EQ(file.mode, FileMode::kClosed);
    }
  }
  // A failing lookup of a step gives the code as well.
  ArmFaultInjector(1, EACCES, false);
  TextFile file;
  EXPECT_EQ(TryOpenForReading(file, "news.txt").code, kAccessDenied);
  EXPECT_EQ(dir.read("news.txt"), "news\r\n");
}

TEST_F(TextFiles, FailingReadsAndWritesEndTheRunWithTheirCodes) {
  // Longer than the read buffer, so that reading it to its end reads again
  // after the open; the look-ahead file is a line and empty lines past it.
  dir.write("news.txt", std::string(80000, 'x') + "\r\ntwo\r\n");
  dir.write("empty.txt", "one\r\n" + std::string(80000, '\r'));
  using Step = std::function<void(TextFile&)>;
  struct Case {
    // `open` runs before the injector is armed and must succeed; `failing` is the step whose first
    // host call then fails.
    const char* what;
    Step open;  // before the fault
    Step failing;
    int err;
    int code;
  };
  auto openNews = [](TextFile& f) { OpenForReading(f, "news.txt", kSite); };
  auto createOut = [](TextFile& f) {
    CreateFile(f, "out.txt", kSite);
    // These few bytes stay in the stream's buffer, so the first host write comes with the close or
    // the sync, and the fault lands there. The last case writes 200000 bytes instead, which
    // overflows the buffer and fails within the write itself.
    WriteText(f, "text", kSite);
  };
  auto close = [](TextFile& f) { CloseFile(f, kSite); };
  const std::vector<Case> cases = {
      {"read a line", openNews,
       [](TextFile& f) {
         BoundedText l;
         ReadLine(f, l, 80, kSite);
       },
       EIO, 100},
      {"test for the end", openNews,
       [](TextFile& f) {
         BoundedText l;
         while (!AtEnd(f, kSite)) ReadLine(f, l, 80, kSite);
       },
       EIO, 100},
      {"look ahead",
       [](TextFile& f) {
         OpenForReading(f, "empty.txt", kSite);
         BoundedText l;
         ReadLine(f, l, 80, kSite);
       },
       [](TextFile& f) { OnlyEmptyLinesRemain(f, kSite); }, EIO, 100},
      {"close with a full disk", createOut, close, ENOSPC, 101},
      {"close over quota", createOut, close, EDQUOT, 101},
      {"close past the size limit", createOut, close, EFBIG, 101},
      {"close on a failing disk", createOut, close, EIO, 101},
      {"sync on a failing disk", createOut, [](TextFile& f) { SyncToDisk(f, kSite); }, EIO, 101},
      {"write past the buffer", createOut, [](TextFile& f) { WriteRepeated(f, 'x', 200000, kSite); }, ENOSPC, 101},
  };
  for (const Case& c : cases) {
    Outcome outcome = InHarness([&c] {
      TextFile file;
      c.open(file);
      // Armed inside the run, after the open, so that call 1 is the first host call of the failing
      // step and not part of the lookup.
      ArmFaultInjector(1, c.err, true);
      c.failing(file);
    });
    // Done outside the run, since the failing step never returns to the callback. The next case's
    // open needs a working host again.
    DisarmFaultInjector();
    EXPECT_EQ(outcome.status, c.code) << c.what;
    EXPECT_EQ(outcome.report, ReportOf(c.code)) << c.what;
  }
}

TEST_F(TextFiles, RealConditionsGiveTheirDosCodes) {
  dir.makeDirectory("bbs");
  dir.write("news.txt", "news");
  using Open = Failure (*)(TextFile&, std::string_view);
  struct Case {
    const char* what;
    Open open;
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"read a directory", TryOpenForReading, "bbs", kAccessDenied},
      {"create over a directory", TryCreate, "BBS", kAccessDenied},
      {"append to a directory", TryAppend, "bbs", kAccessDenied},
      {"read a missing file", TryOpenForReading, "gone.txt", kFileNotFound},
      {"append to a missing file", TryAppend, "gone.txt", kFileNotFound},
      {"read through a missing directory", TryOpenForReading, "nowhere\\news.txt", kPathNotFound},
      {"create in a missing directory", TryCreate, "nowhere\\news.asc", kPathNotFound},
      {"read through a file", TryOpenForReading, "news.txt\\news.txt", kPathNotFound},
      {"create through a file", TryCreate, "news.txt/news.asc", kPathNotFound},
  };
  for (const Case& c : cases) {
    TextFile file;
    EXPECT_EQ(c.open(file, c.name).code, c.code) << c.what;
  }
  EXPECT_FALSE(dir.exists("gone.txt"));  // append never creates

#if !defined(_WIN32)       // a mode of 0 that denies everyone: POSIX's modes
  if (::geteuid() != 0) {  // permissions bind every user but root
    dir.write("locked.txt", "x");
    ::chmod(dir.file("locked.txt").c_str(), 0);
    for (Open open : {TryOpenForReading, TryCreate, TryAppend}) {
      TextFile file;
      EXPECT_EQ(open(file, "locked.txt").code, kAccessDenied);
    }
  }
#endif
}

#if !defined(_WIN32)  // RLIMIT_FSIZE and SIGXFSZ in a forked child: POSIX only
// A failure says its own cause however many fail after it.
TEST_F(TextFiles, EachFailureKeepsItsOwnCause) {
  dir.makeDirectory("bbs");
  dir.write("news.txt", "news\r\n");
  TextFile first;
  TextFile second;
  auto directory = TryOpenForReading(first, "bbs");
  FailFirstCallAfterLookup("news.txt", PathIntent::kExisting, EROFS);
  auto readOnly = TryOpenForReading(second, "news.txt");
  EXPECT_EQ(FailureWords(directory), "is a directory");
  EXPECT_EQ(FailureWords(readOnly), "read-only file system");
}

TEST(SystemFailure, GivesTheCodeAndTheWordsOfTheSystemsError) {
  struct Case {
    int err;
    HostCallKind kind;
    int code;
    const char* words;
  };
  const Case cases[] = {
      {ENOSPC, HostCallKind::kWrite, 101, "no space left on the disk"},
      {EDQUOT, HostCallKind::kOther, 101, "disk quota exceeded"},
      {EAGAIN, HostCallKind::kOpen, 5, "locked by another program"},
      {ENXIO, HostCallKind::kOpen, 5, "not a regular file"},
      {ENXIO, HostCallKind::kRead, 100, "not a regular file"},
      {EIO, HostCallKind::kOther, 100, "input/output error"},
      {EIO, HostCallKind::kWrite, 101, "input/output error"},
      // One the program has no name for: the code's meaning in the report,
      // the system's own text where a companion says the cause.
      {EPROTO, HostCallKind::kOpen, 5, "access denied"},
      {EPROTO, HostCallKind::kRead, 100, "disk read error"},
  };
  for (const Case& c : cases) {
    Failure failure = SystemFailure(c.err, c.kind);
    EXPECT_EQ(failure.code, c.code) << c.err;
    EXPECT_EQ(FailureWords(failure), c.words) << c.err;
  }
  EXPECT_EQ(CauseText(SystemFailure(EPROTO, HostCallKind::kOpen)), std::strerror(EPROTO));
  EXPECT_FALSE(SystemFailure(0, HostCallKind::kRead));
}

TEST_F(TextFiles, FileTooLargeIsADiskWriteError) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string line;
    int status = RunInHarness(
        [] {
          TextFile file;
          CreateFile(file, "big.asc", kSite);
          WriteRepeated(file, 'x', 100000, kSite);
          CloseFile(file, kSite);
        },
        &line);
    [[maybe_unused]] ssize_t written = ::write(report[1], line.data(), line.size());
    ::_exit(status);
  }
  ::close(report[1]);
  std::string line;
  char chunk[256];
  for (ssize_t n; (n = ::read(report[0], chunk, sizeof chunk)) > 0;) line.append(chunk, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(line, ReportOf(101));
}
#endif

TEST_F(TextFiles, CreateEmptiesAnOldFileAndMakesANewOneWithTheUmask) {
  dir.write("news.asc", "yesterday's bulletin");
  TextFile file;
  ASSERT_EQ(TryCreate(file, "NEWS.ASC").code, kDosOk);
  ASSERT_EQ(TryClose(file).code, kDosOk);
  EXPECT_EQ(dir.read("news.asc"), "");

#if !defined(_WIN32)  // the umask and the modes it leaves: POSIX's
  struct Case {
    mode_t umask;
    mode_t mode;
  };
  for (Case c : {Case{022, 0644}, Case{077, 0600}, Case{027, 0640}, Case{0, 0666}}) {
    mode_t previous = ::umask(c.umask);
    std::string name = "new" + std::to_string(c.umask) + ".asc";
    ASSERT_EQ(TryCreate(file, name).code, kDosOk);
    ::umask(previous);
    ASSERT_EQ(TryClose(file).code, kDosOk);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode) << "umask " << c.umask;
  }
#endif
}

TEST_F(TextFiles, AppendCutsAtTheFirstCtrlZOfTheLast128Bytes) {
  const std::string b200(200, 'b');
  const std::string b127(127, 'b');
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // once "NEW" is appended
  };
  const std::vector<Case> cases = {
      {"no Ctrl-Z", "old\r\n", "old\r\nNEW"},
      {"an empty file", "", "NEW"},
      {"a closing Ctrl-Z", "old\r\n\x1a", "old\r\nNEW"},
      {"the first of several",
       "old\x1a"
       "junk\x1a"
       "more",
       "oldNEW"},
      {"an earlier Ctrl-Z stays", "a\x1a" + b200, "a\x1a" + b200 + "NEW"},
      {"the earlier stays, the tail's is cut",
       "a\x1a" + b200 +
           "\x1a"
           "tail",
       "a\x1a" + b200 + "NEW"},
      {"the first of the last 128 bytes", "a\x1a" + b127, "aNEW"},
      {"the byte before them", "\x1a" + std::string(128, 'b'), "\x1a" + std::string(128, 'b') + "NEW"},
  };
  for (const Case& c : cases) {
    dir.write("news.old", c.before);
    TextFile file;
    ASSERT_EQ(TryAppend(file, "NEWS.OLD").code, kDosOk) << c.what;
    WriteText(file, "NEW", kSite);
    ASSERT_EQ(TryClose(file).code, kDosOk) << c.what;
    EXPECT_EQ(dir.read("news.old"), c.after) << c.what;
  }
}

TEST_F(TextFiles, NamesAreCutAt79Characters) {
  std::string name = std::string(76, 'N') + ".ASC" + "EXTRA";
  TextFile file;
  ASSERT_EQ(TryCreate(file, name).code, kDosOk);
  EXPECT_EQ(file.name.view(), name.substr(0, kMaxFileNameLength));
  ASSERT_EQ(TryClose(file).code, kDosOk);
  EXPECT_TRUE(dir.exists(std::string(76, 'n') + ".as"));
  ASSERT_EQ(TryOpenForReading(file, name).code, kDosOk);  // the same cut finds it again
  ASSERT_EQ(TryClose(file).code, kDosOk);
}

TEST_F(TextFiles, UsingAFileInTheWrongStateEndsTheRunWithItsCode) {
  dir.write("news.txt", "news\r\n");
  struct Case {
    const char* what;
    std::function<void(TextFile&)> use;
    int code;
  };
  // A fresh TextFile is closed, so the first cases need no setup. The others open the file the
  // wrong way round first, and that open must succeed for the expected code to come from the step
  // after it.
  const std::vector<Case> cases = {
      {"read from a closed file",
       [](TextFile& f) {
         BoundedText l;
         ReadLine(f, l, 80, kSite);
       },
       kFileNotOpen},
      {"test a closed file for its end", [](TextFile& f) { AtEnd(f, kSite); }, kFileNotOpen},
      {"close a closed file", [](TextFile& f) { CloseFile(f, kSite); }, kFileNotOpen},
      {"write to a closed file", [](TextFile& f) { WriteLineEnd(f, kSite); }, kFileNotOpen},
      {"read from an output file",
       [](TextFile& f) {
         CreateFile(f, "out.txt", kSite);
         BoundedText l;
         ReadLine(f, l, 80, kSite);
       },
       kFileNotOpenForInput},
      {"write to an input file",
       [](TextFile& f) {
         OpenForReading(f, "news.txt", kSite);
         WriteText(f, "x", kSite);
       },
       kFileNotOpenForOutput},
      {"sync an input file",
       [](TextFile& f) {
         OpenForReading(f, "news.txt", kSite);
         SyncToDisk(f, kSite);
       },
       kFileNotOpenForOutput},
  };
  for (const Case& c : cases) {
    Outcome outcome = InHarness([&c] {
      TextFile file;
      c.use(file);
    });
    EXPECT_EQ(outcome.status, c.code) << c.what;
    EXPECT_EQ(outcome.report, ReportOf(c.code)) << c.what;
  }
  // The refused write must not have reached the input file.
  EXPECT_EQ(dir.read("news.txt"), "news\r\n");
}

TEST_F(TextFiles, StreamsAreBuffered) {
  const std::string line(60, 'x');
  ArmFaultInjector(0, 0, false);  // counts only
  TextFile file;
  CreateFile(file, "big.asc", kSite);
  for (int i = 0; i < 20000; ++i) {
    WriteText(file, line, kSite);
    WriteLineEnd(file, kSite);
  }
  CloseFile(file, kSite);
  long writing = CountedFileOperations();
  // 20000 lines of 60 characters and a two-byte line end are 1240000 bytes, so 30 calls mean more
  // than 41000 bytes a call on average. The count includes the lookup, the open and the close.
  EXPECT_LE(writing, 30) << "host calls to write 20000 lines";
  ASSERT_EQ(dir.read("big.asc").size(), 20000u * 62);

  ArmFaultInjector(0, 0, false);
  OpenForReading(file, "big.asc", kSite);
  BoundedText read;
  int lines = 0;
  while (!AtEnd(file, kSite)) {
    ReadLine(file, read, 80, kSite);
    ASSERT_EQ(read.view(), line);
    ++lines;
  }
  CloseFile(file, kSite);
  EXPECT_EQ(lines, 20000);
  EXPECT_LE(CountedFileOperations(), 30) << "host calls to read 20000 lines";
}

TEST_F(TextFiles, WholeFilesAreReadAsTheyStand) {
  dir.write("four.txt", "ab\r\n");
  dir.makeDirectory("folder");
  std::string bytes;
  EXPECT_FALSE(ReadHostFile(dir.file("four.txt"), bytes, nullptr, 4));
  EXPECT_EQ(bytes, "ab\r\n");
  EXPECT_EQ(ReadHostFile(dir.file("four.txt"), bytes, nullptr, 3).cause, Cause::kFileTooLarge);
  EXPECT_EQ(ReadHostFile(dir.file("folder"), bytes).cause, Cause::kIsDirectory);
  EXPECT_EQ(ReadHostFile(dir.file("gone.txt"), bytes).cause, Cause::kNoSuchFile);

  // A text file being read is read whole again without losing its place,
  // also past its first buffer.
  std::string text;
  for (int i = 0; i < 2000; ++i) text += std::to_string(i) + std::string(60, 'x') + "\r\n";
  dir.write("big.txt", text);
  TextFile file;
  OpenForReading(file, "big.txt", kSite);
  BoundedText line;
  ReadLine(file, line, 80, kSite);
  ASSERT_FALSE(ReadFromStart(file.fd, bytes));
  EXPECT_EQ(bytes, text);
  int lines = 1;
  while (!AtEnd(file, kSite)) {
    ReadLine(file, line, 80, kSite);
    ASSERT_EQ(line.view(), std::to_string(lines) + std::string(60, 'x'));
    ++lines;
  }
  CloseFile(file, kSite);
  EXPECT_EQ(lines, 2000);
}

#if !defined(_WIN32)  // Windows swaps no names: the file saved is never moved
// A file saved while the new one was swapped in, which cannot be swapped
// back (a second failure), is kept under the temporary's name: it is no
// temporary of the run's that an ending removes.
TEST_F(TextFiles, AFileSavedMeanwhileThatCannotGoBackIsKept) {
  dir.write("news.txt", "old\r\n");
  FileVersion planned = VersionAt(dir.file("news.txt"));
  dir.write("news.txt", "saved by the editor meanwhile\r\n");
  std::string temporary = dir.file(".news.txt.tmp");
  int fd = -1;
  int slot = -1;
  ASSERT_FALSE(CreateRegisteredTemporary(temporary, fd, slot));
  ASSERT_EQ(::write(fd, "new\r\n", 5), 5);
  bool inPlace = true;
  ArmFaultInjector(4, EIO, false);  // the sync, the swap, the look at what it swapped out, the swap back
  Failure error = SwapTemporaryInPlace(fd, slot, temporary, dir.file("news.txt"), planned, inPlace);
  DisarmFaultInjector();
  ::close(fd);
  EXPECT_FALSE(inPlace);
  EXPECT_NE(error.words.find("the file saved meanwhile is kept as " + temporary), std::string::npos) << error.words;
  RemoveTemporaries();  // as every ending does
  EXPECT_EQ(dir.read(".news.txt.tmp"), "saved by the editor meanwhile\r\n");
  EXPECT_EQ(dir.read("news.txt"), "new\r\n");
}
#endif

TEST_F(TextFiles, LookingAheadPastALongRunOfEmptyLinesReadsItOnce) {
  // 300000 empty lines (600 KB) and then a line with text, read line by line
  // with a look ahead before each line, as the news passes do. Each look
  // used to read the rest of the run again: some 30 million host calls.
  std::string text;
  // A lone CR ends a line as well, so both texts hold 300000 empty lines, in 600000 and 300000
  // bytes.
  for (const char* end : {"\r\n", "\r"}) {
    text.clear();
    for (int i = 0; i < 300000; ++i) text += end;
    text += "text\r\n";
    dir.write("blank.txt", text);
    ArmFaultInjector(0, 0, false);  // counts only
    TextFile file;
    OpenForReading(file, "blank.txt", kSite);
    BoundedText line;
    int empty = 0;
    // The loop ends only after "text" has been read, since nothing but the end of the file follows
    // it. Until then each look must answer false, although the text may lie hundreds of kilobytes
    // ahead.
    while (!OnlyEmptyLinesRemain(file, kSite)) {
      ReadLine(file, line, 80, kSite);
      if (line.empty()) ++empty;
    }
    EXPECT_EQ(line.view(), "text");
    EXPECT_EQ(empty, 300000);
    // With 300000 looks ahead, 200 calls are enough only if a look's answer is remembered and used
    // again for the following lines.
    EXPECT_LE(CountedFileOperations(), 200) << "host calls for " << text.size() << " bytes";
    CloseFile(file, kSite);
  }

  // What a look ahead found stays true only until the reading passes it.
  dir.write("two.txt", "\r\n\r\na\r\n\r\n\r\n");
  TextFile file;
  OpenForReading(file, "two.txt", kSite);
  BoundedText line;
  // The lines are two empty ones, "a", and two more empty ones. The answer stays false until "a"
  // is read and must then turn true, so an answer remembered from before "a" may not be used after
  // it.
  EXPECT_FALSE(OnlyEmptyLinesRemain(file, kSite));
  ReadLine(file, line, 80, kSite);
  EXPECT_FALSE(OnlyEmptyLinesRemain(file, kSite));
  ReadLine(file, line, 80, kSite);
  ReadLine(file, line, 80, kSite);
  EXPECT_EQ(line.view(), "a");
  EXPECT_TRUE(OnlyEmptyLinesRemain(file, kSite));
  CloseFile(file, kSite);
}

TEST(IoFailureReport, FollowsTheConsoleOnStandardOutputOnly) {
  std::string console;
  // Declared outside the callback, like the console text, so that both are still there when the
  // run has ended.
  RunState state;
  Outcome outcome = InHarness([&state, &console] {
    BeginRun(state);
    ConsoleCaptureInto(state.console, &console, /*terminal=*/false, /*utf8=*/false);
    ConsoleStart(state.console);
    ConsoleWrite(state.console, "Creating NEWS.ASC");
    TextFile file;
    // The file was never opened, so the close ends the run with 103.
    CloseFile(file, kSite);
  });
  EXPECT_EQ(outcome.status, 103);
  // The console says in words what failed, on a row of its own.
  EXPECT_EQ(console, "Creating NEWS.ASC\nbulletix: cannot a test's file operation: the file is not open (error 103)\n");
  EXPECT_EQ(outcome.report, "Runtime error 103 at 00AB:00CD.\r\n");

  // The real program: the report alone on standard output, its words on the
  // console.
  testing::Board board;
  testing::ProgramResult run = board.run();
  // The board has no control file yet, so the program stops at its first open with code 2. The
  // report pads the code to three digits.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "Runtime error 002 at 0001:0010.\r\n");
  EXPECT_EQ(run.err, "bulletix: cannot open the control file bulletix.ctl: no such file (error 2)\n");

  // A directory under the news file's name makes the real open fail with 5, without the injector.
  board.makeDirectory("news.txt");
  board.control({"NEWSPATH news.txt"});
  run = board.run();
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.out, "Runtime error 005 at 0002:0010.\r\n");
  EXPECT_EQ(testing::AfterReport(run.err),
            "bulletix: cannot open for a bulletin pass the news file NEWS.TXT: is a directory (error 5)\n");
}

}  // namespace
}  // namespace bulletix
