// Reading the host records: whole records, read-only, a short file ending with
// error 100, and waiting while another program holds a record.
#include "support/host_records.h"

#if defined(_WIN32)
#include "support/held_open_windows.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "host/host_environment.h"
#include "support/board.h"
#include "support/in_process.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::HostRecordBytes;
using testing::HostRecords;
using testing::kConfigRecordBytes;
using testing::kConstantRecordBytes;
using testing::ScopedEnvironment;

// A board whose own directory is the host's system directory (XEB unset).
void MakeHostBoard(const Board& board) {
  board.write("CONFIG.XEB", HostRecordBytes("CONFIG.XEB", kConfigRecordBytes));
  board.write("CONSTANT.XEB", HostRecordBytes("CONSTANT.XEB", kConstantRecordBytes));
  board.control({"NEWSPATH news.txt"});
  board.write("news.txt", "");
}

enum class Hold { kWriting, kReading };

#if defined(_WIN32)
// Another program holding a file open, for a time or until the holder goes
// away: a BBS saving the record shares it with nobody; one reading it shares
// it with everyone.
class LockHolder : public testing::HeldOpen {
 public:
  LockHolder(const std::string& path, Hold hold, int holdMilliseconds)
      : HeldOpen(path, hold == Hold::kWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                 hold == Hold::kWriting ? 0 : testing::kShareAll, holdMilliseconds) {}
};
#else
// Another process holding a POSIX lock on a file, for a time or until the
// holder goes away.
class LockHolder {
 public:
  LockHolder(const std::string& path, Hold hold, int holdMilliseconds) {
    short type = hold == Hold::kWriting ? F_WRLCK : F_RDLCK;
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      int fd = ::open(path.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
      struct flock lock {};
      lock.l_type = type;
      lock.l_whence = SEEK_SET;
      if (fd < 0 || ::fcntl(fd, F_SETLKW, &lock) != 0) ::_exit(1);
      if (::write(ready[1], "L", 1) != 1) ::_exit(1);
      timespec holding{holdMilliseconds < 0 ? 60 : holdMilliseconds / 1000,
                       holdMilliseconds < 0 ? 0 : (holdMilliseconds % 1000) * 1000000L};
      ::nanosleep(&holding, nullptr);
      ::_exit(0);  // never exit(): the parent's scratch directories are not the child's to remove
    }
    ::close(ready[1]);
    char byte = 0;
    bool locked = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!locked) throw std::runtime_error("the lock holder could not lock " + path);
  }
  ~LockHolder() {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  pid_t child_ = -1;
};
#endif

TEST(HostRecords, ShortRecordEndsWith100) {
  struct Case {
    const char* file;
    std::size_t size;
    int status;
    const char* report;
    const char* words;  // how the console's last line starts
  };
  const Case cases[] = {
      {"CONFIG.XEB", 6000, 100, "Runtime error 100 at 0004:0021.\r\n",
       "bulletix: cannot read the host configuration record "},
      {"CONFIG.XEB", 0, 100, "Runtime error 100 at 0004:0021.\r\n",
       "bulletix: cannot read the host configuration record "},
      {"CONFIG.XEB", 6143, 100, "Runtime error 100 at 0004:0021.\r\n",
       "bulletix: cannot read the host configuration record "},
      {"CONSTANT.XEB", 1609, 100, "Runtime error 100 at 0004:0011.\r\n",
       "bulletix: cannot read the host constant record "},
      {"CONFIG.XEB", 7000, 0, "", nullptr},  // a longer file is read up to the record's size
      {"CONSTANT.XEB", 1610, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    Board board(HostRecords::kNone);
    MakeHostBoard(board);
    board.write(c.file, std::string(c.size, 'r'));
    testing::ProgramResult run = board.run();
    EXPECT_EQ(run.status, c.status) << c.file << " of " << c.size;
    EXPECT_EQ(run.out, c.report) << c.file << " of " << c.size;
    if (c.words == nullptr) {
      EXPECT_EQ(testing::AfterReport(run.err), "") << c.file << " of " << c.size;
    } else {
      std::string ending = std::string(c.file) + ": the file ends inside the record (error 100)\n";
      EXPECT_EQ(run.err.rfind(c.words), run.err.rfind('\n', run.err.size() - 2) + 1) << run.err;
      EXPECT_EQ(run.err.substr(run.err.size() - ending.size()), ending) << run.err;
    }
  }
}

TEST(HostRecords, HeldAsReadAndLeftUnchanged) {
  ScopedEnvironment noXeb("XEB", nullptr);
  Board board(HostRecords::kNone);
  MakeHostBoard(board);
  std::string config;
  for (int i = 0; i < 7000; ++i) config.push_back(static_cast<char>(i * 7));
  std::string constant(kConstantRecordBytes, '\x1a');  // a Ctrl-Z is no end in a record
  board.write("CONFIG.XEB", config);
  board.write("CONSTANT.XEB", constant);
  testing::InProcessResult run = testing::RunBulletixInProcess(board.path(), {}, HostRecords::kNone);
  ASSERT_EQ(run.status, 0);
  const HostEnvironment& host = run.host;
  EXPECT_EQ(std::string(host.configRecord.begin(), host.configRecord.end()), config.substr(0, kConfigRecordBytes));
  EXPECT_EQ(std::string(host.constantRecord.begin(), host.constantRecord.end()), constant);
  EXPECT_EQ(board.read("CONFIG.XEB"), config);
  EXPECT_EQ(board.read("CONSTANT.XEB"), constant);
}

TEST(HostRecords, WriteLockedRecordIsWaitedFor) {
  Board board(HostRecords::kNone);
  MakeHostBoard(board);
  auto start = std::chrono::steady_clock::now();
  testing::ProgramResult run;
  {
    LockHolder saving(board.file("CONFIG.XEB"), Hold::kWriting, 1000);
    run = board.run();
  }
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
  EXPECT_GE(waited, std::chrono::milliseconds(900));
  EXPECT_LT(waited, std::chrono::seconds(5));
}

// A denial that never clears ends the run after 20 waits of 500 ms. The waits
// are recorded here instead of slept.
TEST(HostRecords, DenialThatNeverClearsEndsWith5) {
  enum class Denial { kWriteLock, kReadLock, kDirectory };
  struct Case {
    const char* what;
    Denial denial;
    const char* file;
    int status;
    const char* report;
    std::size_t waits;
  };
  const Case cases[] = {
      {"a write lock never released", Denial::kWriteLock, "CONFIG.XEB", 5, "Runtime error 005 at 0004:0020.\r\n", 20},
      {"a directory of the record's name", Denial::kDirectory, "CONSTANT.XEB", 5, "Runtime error 005 at 0004:0010.\r\n",
       20},
      {"a read lock denies nothing", Denial::kReadLock, "CONSTANT.XEB", 0, "", 0},
  };
  ScopedEnvironment noXeb("XEB", nullptr);
  ScopedEnvironment noTask("TASK", nullptr);
  for (const Case& c : cases) {
    Board board(HostRecords::kNone);
    MakeHostBoard(board);
    std::optional<LockHolder> holder;
    if (c.denial == Denial::kDirectory) {
      std::filesystem::remove(board.file(c.file));
      board.makeDirectory(c.file);
    } else {
      holder.emplace(board.file(c.file), c.denial == Denial::kWriteLock ? Hold::kWriting : Hold::kReading, -1);
    }
    std::vector<int> waits;
    ReplaceWaitsForTesting([&waits](int milliseconds) { waits.push_back(milliseconds); });
    testing::InProcessResult run = testing::RunBulletixInProcess(board.path(), {}, HostRecords::kNone);
    ReplaceWaitsForTesting({});
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.report, c.report) << c.what;
    EXPECT_EQ(waits, std::vector<int>(c.waits, 500)) << c.what;
  }
}

}  // namespace
}  // namespace bulletix
