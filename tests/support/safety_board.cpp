/*
 * Builds boards with known news, runs bulletix on them (several at once, killed or stopped
 * partway) and reads back what is left. MakeNews works out beforehand what maintenance keeps and
 * what it archives, and BulletinsOf gets the bulletins of a news text from an undisturbed run on a
 * board of its own. The separator has to agree between Item, ItemsOf and WriteControl.
 */
#include "support/safety_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <thread>

#include "support/host_records.h"
#include "support/in_process.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bulletix::testing {

// ReadBulletins returns its texts in this order, so two results can be compared position by
// position.
const std::vector<std::string> kBulletins = {"news.ans", "news.asc", "news.asl", "news.avt"};
const std::string kOldBulletin = "yesterday's bulletin\r\n";

std::string Item(const std::string& expiry, const std::string& heading) {
  return DosLines({"01-12-2026", expiry, heading, "A line of the item's body, as a sysop writes it.",
                   "And a second one, so that an item is longer than its header.", "*****"});
}

News MakeNews(int count, int first) {
  News news;
  for (int i = first; i < first + count; ++i) {
    // The remainder by 3 picks the kind: 0 expired, 1 current, 2 never expiring. Item 9 expired 3
    // days ago (-1 - 9 % 7 = -3) and item 4 expires in 5 days (1 + 4 % 7); no expiry date is today
    // itself.
    bool expired = i % 3 == 0;
    // The third kind has no valid expiry date: it never expires.
    std::string expiry = expired ? DaysFromToday(-1 - i % 7) : i % 3 == 1 ? DaysFromToday(1 + i % 7) : "31-02-1997";
    std::string item = Item(expiry, "Item " + std::to_string(i));
    news.original += item;
    (expired ? news.expired : news.maintained) += item;
  }
  return news;
}

std::vector<std::string> ItemsOf(const std::string& text) {
  std::vector<std::string> items;
  for (std::size_t at = 0; at < text.size();) {
    // The 7 is the length of the separator with its CR LF, so each item keeps its separator line.
    std::size_t end = text.find("*****\r\n", at) + 7;
    items.push_back(text.substr(at, end - at));
    at = end;
  }
  return items;
}

int CountOf(const std::string& text, const std::string& item) {
  int count = 0;
  // The search goes on after the whole match, so overlapping matches are not counted twice.
  for (std::size_t at = text.find(item); at != std::string::npos; at = text.find(item, at + item.size())) ++count;
  return count;
}

// The heading differs from the "Item N" of MakeNews, so counting those items in an archive never
// counts this one.
const std::string kArchived = Item("01-01-2000", "Archived long ago");

void WriteControl(const Board& board, bool maintenance) {
  board.control({"ANSPATH news", "ASCPATH news", "ASLPATH news", "AVTPATH news", "ANSEXT", "ASCEXT", "ASLEXT", "AVTEXT",
                 "NEWSPATH news.txt", "STYLE 2", "SEPARATOR *****", "SYSOP Ann", "BBSNAME Owl",
                 maintenance ? "RUNMAINT YES" : "RUNMAINT NO"});
}

void PrepareBoard(const Board& board, const std::string& news, const std::string& archive) {
  WriteControl(board, true);
  board.write("news.txt", news);
  board.write("news.old", archive);
  // Old text in each bulletin lets a test tell one that was left alone from one that was
  // rewritten.
  for (const std::string& bulletin : kBulletins) board.write(bulletin, kOldBulletin);
}

std::vector<std::string> ReadBulletins(const ScratchDir& board) {
  std::vector<std::string> bulletins;
  bulletins.reserve(kBulletins.size());
  for (const std::string& name : kBulletins) bulletins.push_back(board.exists(name) ? board.read(name) : "(none)");
  return bulletins;
}

std::vector<std::string> BulletinsOf(const std::string& news) {
  Board board;
  // Without maintenance, expired items are not moved out of the news by this run.
  WriteControl(board, false);
  board.write("news.txt", news);
  // A failed expectation is recorded but does not end the function, so the bulletins are still
  // read.
  EXPECT_EQ(RunBulletixInProcess(board.path()).status, 0);
  return ReadBulletins(board);
}

std::vector<std::string> BoardEntries(const ScratchDir& board) {
  std::vector<std::string> entries = board.entries();
#if defined(_WIN32)
  for (std::string& entry : entries)
    for (char& c : entry) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Lowering the case can change how names sort, so the order is made again afterwards.
  std::sort(entries.begin(), entries.end());
#endif
  return entries;
}

// The listed names are allowed, not required: a missing bulletin or archive is not reported here.
// An empty `planted` matches no entry.
void ExpectTidy(const ScratchDir& board, const std::string& what, const std::string& planted) {
  static const std::vector<std::string> kKept = {"bulletix.ctl", "news.ans", "news.asc", "news.asl",
                                                 "news.avt",     "news.old", "news.txt"};
  for (const std::string& entry : BoardEntries(board)) {
    if (entry == planted) continue;
    EXPECT_NE(std::find(kKept.begin(), kKept.end(), entry), kKept.end()) << what << ": " << entry << " is left";
  }
}

std::string RunAtOnce(const Board& board, int count) {
  // Sized before the threads start and never resized, so each thread writes its own element
  // without a lock.
  std::vector<ProgramResult> results(static_cast<std::size_t>(count));
  std::atomic<int> ready{0};
  std::vector<std::thread> runs;
  runs.reserve(results.size());
  for (int i = 0; i < count; ++i) {
    runs.emplace_back([&board, &results, &ready, count, i] {
      // They start together, as the nodes' nightly events do.
      ready.fetch_add(1);
      while (ready.load() < count) std::this_thread::yield();
      results[static_cast<std::size_t>(i)] = board.run();
    });
  }
  // The results are read only after every thread has been joined.
  for (std::thread& run : runs) run.join();
  std::string failures;
  for (const ProgramResult& result : results) {
    if (result.status != 0)
      failures += "status " + std::to_string(result.status) + ": " + result.out + AfterReport(result.err);
  }
  return failures;
}

// RunProgram gives the child a clean environment, so XEB has to be passed here. The shared host
// records are used whatever the board was made with.
ProgramResult RunTestBuild(const Board& board, const std::string& variable, const std::string& value) {
  return RunProgram(CRASHING_BULLETIX_BINARY,
                    ProgramRun{{}, board.path(), {{"XEB", SharedHostXeb()}, {variable, value}}});
}

bool KilledBeforeOperation(const Board& board, long operation) {
  // Any other status gives false too, such as 0 from a run with fewer file operations than
  // `operation`.
  return RunTestBuild(board, "BULLETIX_TEST_CRASH_AT", std::to_string(operation)).status == kKilledStatus;
}

ProgramResult StoppedAt(const Board& board, const std::string& at, int signal) {
  return RunProgram(CRASHING_BULLETIX_BINARY, ProgramRun{{},
                                                         board.path(),
                                                         {{"XEB", SharedHostXeb()},
                                                          {"BULLETIX_TEST_STOP_AT", at},
                                                          {"BULLETIX_TEST_STOP_SIGNAL", std::to_string(signal)}}});
}

#if !defined(_WIN32)
namespace {

// Of this type because a signal handler may write it while other code is interrupted.
volatile std::sig_atomic_t caughtSignal = 0;
void NoteCaughtSignal(int signal) { caughtSignal = signal; }

// Whether a handler of this process is given the signal when it is raised.
// An emulator may keep some signals for itself (qemu-user the two highest
// real-time ones), and a program there can never be stopped by them.
bool CanBeCaught(int signal) {
  struct sigaction catcher = {};
  struct sigaction before = {};
  catcher.sa_handler = NoteCaughtSignal;
  sigemptyset(&catcher.sa_mask);
  // The handler goes in before the signal is unblocked; a pending one would otherwise meet the
  // default action, which may end the test process.
  if (::sigaction(signal, &catcher, &before) != 0) return false;
  sigset_t one;
  sigset_t mask;
  sigemptyset(&one);
  sigaddset(&one, signal);
  ::sigprocmask(SIG_UNBLOCK, &one, &mask);
  // Cleared after the unblocking, so that a signal already pending is not taken for the one raised
  // next.
  caughtSignal = 0;
  ::raise(signal);
  // An unblocked signal raised by a thread is handled before raise returns, so the note can be
  // read at once.
  bool caught = caughtSignal == signal;
  ::sigprocmask(SIG_SETMASK, &mask, nullptr);
  ::sigaction(signal, &before, nullptr);
  return caught;
}

}  // namespace
#endif

std::vector<int> StopSignals() {
#if defined(_WIN32)
  return {0};
#else
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGXCPU};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  // The bounds may be known only at run time, so these signals are probed one by one rather than
  // listed.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    if (CanBeCaught(signal)) signals.push_back(signal);
  }
  return signals;
#endif
}

#if !defined(_WIN32)
std::string LinkTarget(const std::string& path) {
  char text[4096];
  // readlink writes no terminating zero, so the text is built from the length it returns.
  ssize_t n = ::readlink(path.c_str(), text, sizeof text);
  return n < 0 ? std::string() : std::string(text, static_cast<std::size_t>(n));
}

FileState StateOf(const std::string& path) {
  struct stat info {};
  // Two paths where nothing stands compare equal, both being the default state.
  if (::lstat(path.c_str(), &info) != 0) return {};
  // With the inode kept, a file replaced by another with the same bytes still compares as changed
  // while both exist.
  FileState state{"", info.st_ino, info.st_mode, info.st_uid, info.st_gid};
  // Only regular files are opened: open would follow a link, and could wait on a FIFO for a
  // writer.
  if (S_ISREG(info.st_mode)) {
    int fd = ::open(path.c_str(), O_RDONLY);
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) state.bytes.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
  }
  return state;
}
#endif

}  // namespace bulletix::testing
