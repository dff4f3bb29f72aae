// The board of the safety tests: news of expired, current and never-expiring
// items, a maintained board with yesterday's bulletins, what the bulletins of
// some news are, runs at once, a run killed before its Nth file operation,
// and the check that a board is tidy between runs.
#pragma once

#include <string>
#include <vector>

#include "support/board.h"

#if !defined(_WIN32)
#include <sys/types.h>
#endif

namespace bulletix::testing {

// The four bulletins of the safety boards, and what they held before a run.
extern const std::vector<std::string> kBulletins;
extern const std::string kOldBulletin;

// One news item with that expiry date and heading, and a body of two lines.
std::string Item(const std::string& expiry, const std::string& heading);

// News as on the sample board: expired, current and never-expiring items in
// turn, each with a heading of its own.
struct News {
  std::string original;
  std::string maintained;  // what maintenance keeps of it
  std::string expired;     // what maintenance adds to the archive
};
News MakeNews(int count, int first = 0);

// The items of a news text of MakeNews's, each with its separator line; and
// how often `item` is in `text`.
std::vector<std::string> ItemsOf(const std::string& text);
int CountOf(const std::string& text, const std::string& item);

// An item archived long ago: what the archive of a prepared board holds.
extern const std::string kArchived;

// All four bulletins, style 2, and maintenance when `maintenance`.
void WriteControl(const Board& board, bool maintenance);
// A maintained board: the news, an archive, yesterday's bulletins.
void PrepareBoard(const Board& board, const std::string& news, const std::string& archive = kArchived);
// The four bulletins ("(none)" for one that is not there).
std::vector<std::string> ReadBulletins(const ScratchDir& board);
// The bulletins a run makes of `news`.
std::vector<std::string> BulletinsOf(const std::string& news);

// The board's entries as the tests name them. Windows matches names without
// regard to case and a new file keeps the case the settings spell (NEWS.ANS),
// so there they are compared in lower case; elsewhere as they are.
std::vector<std::string> BoardEntries(const ScratchDir& board);

// What a board holds between runs: no journal, maintained copy, temporary
// bulletin or news file set aside is left (but `planted`, what a test put
// there, when the run could not remove it).
void ExpectTidy(const ScratchDir& board, const std::string& what, const std::string& planted = "");

// Runs the real binary `count` times at once on the board; what each run
// that did not end with status 0 said.
std::string RunAtOnce(const Board& board, int count);

// Runs bulletix (a test build of it) as a process of its own, with the test
// build's `variable` set to `value` (BULLETIX_TEST_TODAY=1970-01-01 sets its
// clock; tests/support/crash_at_from_environment.cpp reads them).
ProgramResult RunTestBuild(const Board& board, const std::string& variable, const std::string& value);

// Runs bulletix (a test build of it) as a process of its own, which is killed
// before its Nth file operation as a crash or a power cut would end it. False
// when the run ended before it got that far.
bool KilledBeforeOperation(const Board& board, long operation);
// The status of a run killed so: 128 + SIGKILL, as a shell gives it (the
// Windows build ends itself with the same number).
inline constexpr int kKilledStatus = 137;
// Runs bulletix so, but stopped as a Ctrl-C would stop it (or by the stop
// signal `signal`, 0 for Ctrl-C; Windows has Ctrl-C alone): in the moment
// before its Nth file operation (`at` "N"), or as it first waits (`at`
// "wait"). Its status is 255 unless the run ended before it got that far.
ProgramResult StoppedAt(const Board& board, const std::string& at, int signal = 0);
// The stop signals, by their numbers: every signal whose default action ends
// a process, but for those the programs ignore (SIGPIPE, SIGXFSZ), the
// faults (SIGSEGV and its like) and the two no program can take; on Windows
// the one stop, Ctrl-C (0).
std::vector<int> StopSignals();

#if !defined(_WIN32)
// The text of the symbolic link at `path` ("" when it is none).
std::string LinkTarget(const std::string& path);

// What stands at a path (no link followed): a regular file's bytes, and the
// entry's inode, mode, owner and group; all empty when nothing is there.
struct FileState {
  std::string bytes;
  ino_t inode = 0;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  friend bool operator==(const FileState&, const FileState&) = default;
};
FileState StateOf(const std::string& path);
#endif

}  // namespace bulletix::testing
