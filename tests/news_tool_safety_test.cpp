// bulletix-news where things go wrong: its changes racing maintenance runs
// and editors' saves, killed or failed at each of its file operations in
// turn, and a news file that is no plain file of this user's. Whatever
// happens, every item posted and not removed is once in the news file or the
// archive, whole; an editor's saved text is never lost; nothing outside the
// board is touched; and every run ends with a status its --help gives.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/board.h"
#include "support/safety_board.h"

namespace bulletix {
namespace {

using testing::Board;
using testing::CountOf;
using testing::DosLines;
using testing::ExpectTidy;
using testing::FileState;
using testing::Item;
using testing::ItemsOf;
using testing::kArchived;
using testing::PrepareBoard;
using testing::ProgramResult;
using testing::ScratchDir;
using testing::StateOf;
using Clock = std::chrono::steady_clock;

// Every run of these tests sees this day (the test builds' clock), so that
// which items have expired does not depend on the day the tests run.
constexpr const char* kToday = "2027-01-15";
constexpr const char* kExpired = "10-01-2027";  // and as add takes it:
constexpr const char* kExpiredIso = "2027-01-10";
constexpr const char* kLive = "31-12-2027";
constexpr const char* kLiveIso = "2027-12-31";

constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4243;
constexpr const char* kNeedsRoot = "giving files to another user (uid 4242) needs root; CI runs the tests as root";

// A news file of expired, live and never-expiring items.
std::string Initial(int count) {
  std::string news;
  for (int i = 0; i < count; ++i)
    news += Item(i % 3 == 0 ? kExpired : i % 3 == 1 ? kLive : "31-02-1997", "Initial " + std::to_string(i));
  return news;
}

// The item `add --shown 01-01-2027` writes for a heading, its body one line.
std::string Added(const std::string& heading, bool expired) {
  return DosLines({"01-01-2027", expired ? kExpired : kLive, heading, "Posted as " + heading + ".", "*****"});
}

// bulletix-news (the test build, with the fixed day, and armed as `env` says)
// on the board, its body piped in.
ProgramResult News(const Board& board, std::vector<std::string> args, const std::string& input = "",
                   std::vector<std::pair<std::string, std::string>> env = {}) {
  env.emplace_back("BULLETIX_TEST_TODAY", kToday);
  return testing::RunProgramWithInput(BULLETIX_NEWS_CRASH_AT_BINARY,
                                      testing::ProgramRun{std::move(args), board.path(), std::move(env)}, input);
}
ProgramResult Add(const Board& board, const std::string& heading, bool expired,
                  std::vector<std::pair<std::string, std::string>> env = {}) {
  return News(board, {"add", "--expires", expired ? kExpiredIso : kLiveIso, "--shown", "01-01-2027", heading},
              "Posted as " + heading + ".\n", std::move(env));
}
// bulletix (its test build) with maintenance on the same day, armed as `env` says.
ProgramResult Maintain(const Board& board, std::vector<std::pair<std::string, std::string>> env = {}) {
  env.emplace_back("BULLETIX_TEST_TODAY", kToday);
  env.emplace_back("XEB", testing::SharedHostXeb());
  return testing::RunProgram(BULLETIX_CRASH_AT_BINARY, testing::ProgramRun{{}, board.path(), std::move(env)});
}

// Runs them all at once, started together; their results in turn.
std::vector<ProgramResult> AtOnce(const std::vector<std::function<ProgramResult()>>& runs) {
  std::vector<ProgramResult> results(runs.size());
  std::atomic<std::size_t> ready{0};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < runs.size()) std::this_thread::yield();
      results[i] = runs[i]();
    });
  }
  for (std::thread& thread : threads) thread.join();
  return results;
}

// The heading remove names in `removed item N "HEADING" from ...`.
std::vector<std::string> RemovedHeadings(const std::string& err) {
  std::vector<std::string> headings;
  const std::string mark = "removed item ";
  for (std::size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at + 1)) {
    std::size_t open = err.find('"', at);
    headings.push_back(err.substr(open + 1, err.find('"', open + 1) - open - 1));
  }
  return headings;
}

std::string Said(const ProgramResult& run) { return "status " + std::to_string(run.status) + ": " + run.out + run.err; }

// --- A change racing maintenance runs ------------------------------------------

// Adds (of items live and already expired) and removes started together with
// maintenance runs, round after round: every item posted and not removed is
// once in the news file or the archive, the expired ones in the archive once
// a maintenance has run, each whole; and no run waited for the lock so long
// that it gave up.
TEST(NewsToolSafety, ChangesRacingMaintenanceLoseOrDoubleNoItem) {
  Board board;
  const std::string initial = Initial(6);
  PrepareBoard(board, initial);
  std::map<std::string, std::string> items;  // each posted item by heading
  std::set<std::string> expired;
  for (const std::string& item : ItemsOf(initial)) {
    std::string heading = item.substr(24, item.find("\r\n", 24) - 24);
    items[heading] = item;
    if (item.find(kExpired) != std::string::npos) expired.insert(heading);
  }
  std::set<std::string> removed;
  for (int round = 0; round < 12; ++round) {
    std::vector<std::string> headings;
    for (int i = 0; i < 3; ++i) headings.push_back("Round " + std::to_string(round) + " post " + std::to_string(i));
    std::vector<std::function<ProgramResult()>> runs;
    for (std::size_t i = 0; i < headings.size(); ++i)
      runs.emplace_back([&, i] { return Add(board, headings[i], i == 0); });
    runs.emplace_back([&] { return News(board, {"remove", "1"}); });
    runs.emplace_back([&] { return Maintain(board); });
    runs.emplace_back([&] { return Maintain(board); });
    std::vector<ProgramResult> results = AtOnce(runs);
    for (std::size_t i = 0; i < results.size(); ++i) {
      EXPECT_EQ(results[i].status, 0) << "round " << round << ", run " << i << ": " << Said(results[i]);
      EXPECT_EQ(results[i].out, "") << "round " << round << ", run " << i;
    }
    for (std::size_t i = 0; i < headings.size(); ++i) {
      if (results[i].status != 0) continue;
      items[headings[i]] = Added(headings[i], i == 0);
      if (i == 0) expired.insert(headings[i]);
    }
    for (const std::string& heading : RemovedHeadings(results[3].err)) removed.insert(heading);
  }
  EXPECT_EQ(removed.size(), 12U);
  ProgramResult last = Maintain(board);
  ASSERT_EQ(last.status, 0) << Said(last);
  const std::string news = board.read("news.txt");
  const std::string archive = board.read("news.old");
  for (const auto& [heading, item] : items) {
    int inNews = CountOf(news, item);
    int inArchive = CountOf(archive, item);
    if (removed.count(heading) != 0) {
      EXPECT_EQ(inNews + inArchive, 0) << heading << " was removed";
    } else {
      EXPECT_EQ(inNews + inArchive, 1) << heading;
      EXPECT_EQ(inArchive, expired.count(heading) != 0 ? 1 : 0) << heading;
    }
  }
  // Nothing else, and nothing cut: the files are the items posted, whole.
  auto posted = [&](const std::string& item) {
    return std::any_of(items.begin(), items.end(), [&](const auto& entry) { return entry.second == item; });
  };
  for (const std::string& item : ItemsOf(news)) EXPECT_TRUE(posted(item)) << "news file: " << item;
  ASSERT_EQ(archive.substr(0, kArchived.size()), kArchived);
  for (const std::string& item : ItemsOf(archive.substr(kArchived.size())))
    EXPECT_TRUE(posted(item)) << "archive: " << item;
  ExpectTidy(board, "after the rounds");
}

// --- A change racing an editor's save --------------------------------------------

enum class Save {
  kRenamedOver,  // a new file written beside it and renamed over it
  kInPlace,      // the file cut, and written again a moment later
};

void SaveAsEditor(const Board& board, Save how, const std::string& text) {
  std::string path = board.file(how == Save::kRenamedOver ? "news.txt.new" : "news.txt");
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  if (how == Save::kInPlace) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
  if (how == Save::kRenamedOver) {
    ASSERT_EQ(::rename(path.c_str(), board.file("news.txt").c_str()), 0);
  }
}

// What the editor saves the kth time: the text it holds, which it never
// reloads, and an item of its own.
std::string EditorText(int k) { return Initial(3) + Item(kLive, "Editor's save " + std::to_string(k)); }

// Adds one after another while an editor saves the file again and again, and
// a few more once it has saved for the last time: the file is then the
// editor's last save with added items before it. Every item there is whole
// and once; each add that said 0 after the editor's last save is there, and
// one that said 0 and is not was overwritten by a save begun after it
// started; an add that gave up (5), having found the file saved anew or
// being saved in every round, is not there.
TEST(NewsToolSafety, EditorSavingWhileItemsAreAddedLosesNeitherSave) {
  for (Save how : {Save::kRenamedOver, Save::kInPlace}) {
    const std::string kind = how == Save::kRenamedOver ? "renamed over" : "saved in place";
    Board board;
    PrepareBoard(board, EditorText(0));
    // The editor saves 60 times, and on until a few adds have finished while
    // it saves, however slowly the machine starts them.
    constexpr int kSaves = 60;
    constexpr int kAddsWhileSaving = 4;
    constexpr int kMostSaves = 5000;
    std::atomic<bool> saving{true};
    std::atomic<int> addsFinished{0};
    int saves = 0;
    Clock::time_point lastSaveBegun;
    std::thread editor([&] {
      for (int k = 1; k <= kSaves || (addsFinished < kAddsWhileSaving && k <= kMostSaves); ++k) {
        lastSaveBegun = Clock::now();
        SaveAsEditor(board, how, EditorText(k));
        saves = k;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
      saving = false;
    });
    struct Posted {
      std::string item;
      ProgramResult run;
      Clock::time_point began;
    };
    std::vector<Posted> posted;
    for (int after = 0; after < 3;) {
      if (!saving) ++after;
      std::string heading = "Post " + std::to_string(posted.size());
      Clock::time_point began = Clock::now();
      posted.push_back({Added(heading, false), Add(board, heading, false), began});
      ++addsFinished;
    }
    editor.join();

    const std::string news = board.read("news.txt");
    const std::string last = EditorText(saves);
    ASSERT_GE(news.size(), last.size()) << kind;
    EXPECT_EQ(news.substr(news.size() - last.size()), last) << kind << ": the editor's last save is not whole";
    std::string before = news.substr(0, news.size() - last.size());
    int metTheEditor = 0;  // lost to a later save, or given up
    for (const Posted& post : posted) {
      std::string what = kind + ", " + post.item;
      int count = CountOf(before, post.item);
      ASSERT_TRUE(post.run.status == 0 || post.run.status == 5) << what << ": " << Said(post.run);
      EXPECT_EQ(post.run.out, "") << what;
      if (post.run.status == 5) {
        ++metTheEditor;
        EXPECT_EQ(count, 0) << what;
        EXPECT_NE(post.run.err.find("was saved anew each time the item was about to be added"), std::string::npos)
            << what << ": " << post.run.err;
      } else if (count == 0) {
        ++metTheEditor;
        EXPECT_LT(post.began, lastSaveBegun) << what << " said 0 after the editor's last save, and is not there";
      } else {
        EXPECT_EQ(count, 1) << what;
      }
    }
    // Before the editor's save there are only added items, whole.
    for (const std::string& item : ItemsOf(before)) {
      EXPECT_NE(std::find_if(posted.begin(), posted.end(), [&](const Posted& post) { return post.item == item; }),
                posted.end())
          << kind << ": " << item;
    }
    EXPECT_GT(metTheEditor, 0) << kind << ": no add met the editor's saves; the race was not run";
    ExpectTidy(board, kind, "news.txt.new");
  }
}

// An editor that saves the file all the time: each round of the change finds
// it saved anew, and the add gives up with 5 and words, having added nothing.
TEST(NewsToolSafety, FileSavedAnewInEveryRoundIsLeftAsTheEditorSavedIt) {
  Board board;
  PrepareBoard(board, EditorText(0));
  std::atomic<bool> saving{true};
  std::thread editor([&] {
    for (int k = 1; saving; ++k) SaveAsEditor(board, Save::kRenamedOver, EditorText(k % 2));
  });
  // Adds until one gives up (on a loaded machine an add may find the editor
  // between two saves now and then).
  int gaveUp = 0;
  for (int i = 0; i < 20 && gaveUp == 0; ++i) {
    ProgramResult run = Add(board, "Post " + std::to_string(i), false);
    ASSERT_TRUE(run.status == 0 || run.status == 5) << Said(run);
    if (run.status != 5) continue;
    ++gaveUp;
    EXPECT_NE(run.err.find("bulletix-news: NEWS.TXT was saved anew each time the item was about to be added, 5 "
                           "times: nothing was added"),
              std::string::npos)
        << run.err;
  }
  saving = false;
  editor.join();
  EXPECT_GT(gaveUp, 0) << "no add found the file saved anew in every round";
  const std::string news = board.read("news.txt");
  EXPECT_TRUE(news == EditorText(0) || news == EditorText(1) || news.ends_with(EditorText(0)) ||
              news.ends_with(EditorText(1)))
      << news;
  ExpectTidy(board, "after the editor", "news.txt.new");
}

// --- Killed or failed at each file operation ---------------------------------------

enum class Ending { kKilled, kStopped, kIoError, kDiskFull };

// The board before, a change, and what a maintenance leaves of each.
struct ChangeCase {
  const char* what;
  std::vector<std::string> args;
  std::string input;
  std::string changed;  // the news file once changed
  std::string maintainedBefore;
  std::string maintainedChanged;
};

std::vector<ChangeCase> ChangeCases() {
  const std::vector<std::string> initial = ItemsOf(Initial(3));  // expired, live, never expiring
  const std::string added = Added("Posted", false);
  return {
      {"add",
       {"add", "--expires", kLiveIso, "--shown", "01-01-2027", "Posted"},
       "Posted as Posted.\n",
       added + initial[0] + initial[1] + initial[2],
       initial[1] + initial[2],
       added + initial[1] + initial[2]},
      {"remove", {"remove", "2"}, "", initial[0] + initial[2], initial[1] + initial[2], initial[2]},
  };
}

// Each change killed (as a crash or power cut ends it) before each of its
// file operations in turn, stopped there as a Ctrl-C stops it, or failed
// there by an I/O error or a full disk: the news file is as it was or exactly
// changed; a stop ends with 255, a failure is said in words naming the file,
// with its DOS code, nothing on standard output, and neither leaves anything
// behind; after a kill the next run (a change or a maintenance)
// finishes what is left and tidies up; and a maintenance after that archives
// exactly what it should.
TEST(NewsToolSafety, ChangeKilledOrFailedAtAnyFileOperationLeavesTheFileWholeOrChanged) {
  const std::string initial = Initial(3);
  const std::string next = Added("Next", false);
  const std::string expired = ItemsOf(initial)[0];
  for (const ChangeCase& c : ChangeCases()) {
    long operations = 0;  // a change's file operations, as the kills count them
    for (Ending ending : {Ending::kKilled, Ending::kStopped, Ending::kIoError, Ending::kDiskFull}) {
      int changedAfterAFault = 0;
      for (long n = 1; ending == Ending::kKilled ? operations == 0 : n <= operations; ++n) {
        std::string what = std::string(c.what) +
                           (ending == Ending::kKilled    ? ", killed"
                            : ending == Ending::kStopped ? ", stopped"
                            : ending == Ending::kIoError ? ", an I/O error"
                                                         : ", a full disk") +
                           " at operation " + std::to_string(n);
        Board board;
        PrepareBoard(board, initial);
        std::vector<std::pair<std::string, std::string>> env;
        if (ending == Ending::kKilled) {
          env = {{"BULLETIX_TEST_CRASH_AT", std::to_string(n)}};
        } else if (ending == Ending::kStopped) {
          env = {{"BULLETIX_TEST_STOP_AT", std::to_string(n)}};
        } else {
          env = {{"BULLETIX_TEST_FAIL_AT", std::to_string(n)},
                 {"BULLETIX_TEST_FAIL_ERRNO", std::to_string(ending == Ending::kIoError ? EIO : ENOSPC)}};
        }
        ProgramResult run = News(board, c.args, c.input, env);
        const std::string news = board.read("news.txt");
        EXPECT_TRUE(news == initial || news == c.changed) << what << ": " << news;
        EXPECT_EQ(run.out, "") << what;
        if (ending == Ending::kKilled) {
          if (run.status != testing::kKilledStatus) {
            operations = n - 1;
            EXPECT_EQ(run.status, 0) << what << ": " << Said(run);
          }
        } else if (ending == Ending::kStopped) {
          EXPECT_EQ(run.status, 255) << what << ": " << Said(run);
          ExpectTidy(board, what + ", the stopped run");
        } else {
          EXPECT_TRUE(run.status == 0 || run.status == 3 || run.status == 5 || (run.status >= 100 && run.status <= 105))
              << what << ": " << Said(run);
          if (run.status == 0) {
            EXPECT_EQ(news, c.changed) << what;
          } else {
            EXPECT_NE(run.err.find("bulletix-news: cannot "), std::string::npos) << what << ": " << run.err;
            EXPECT_NE(run.err.find("(error " + std::to_string(run.status) + ")"), std::string::npos)
                << what << ": " << run.err;
            bool namesAFile = run.err.find("bulletix.ctl") != std::string::npos ||
                              run.err.find("standard input") != std::string::npos ||
                              run.err.find(" NEWS.") != std::string::npos;
            EXPECT_TRUE(namesAFile) << what << ": " << run.err;
            if (news == c.changed) ++changedAfterAFault;
          }
          ExpectTidy(board, what + ", the failed run");
        }
        // The next run finds what the killed one left.
        bool nextIsAChange = ending == Ending::kKilled && n % 2 == 1;
        if (nextIsAChange) {
          ProgramResult again = Add(board, "Next", false);
          EXPECT_EQ(again.status, 0) << what << ", the next add: " << Said(again);
          EXPECT_EQ(board.read("news.txt"), next + news) << what << ", the next add";
          ExpectTidy(board, what + ", the next add");
        }
        ProgramResult maintained = Maintain(board);
        EXPECT_EQ(maintained.status, 0) << what << ", the next maintenance: " << Said(maintained);
        EXPECT_EQ(maintained.out, "") << what << ", the next maintenance";
        EXPECT_EQ(board.read("news.txt"),
                  (nextIsAChange ? next : "") + (news == initial ? c.maintainedBefore : c.maintainedChanged))
            << what << ", the next maintenance";
        std::string archive = board.read("news.old");
        if (c.changed.find(expired) != std::string::npos || news == initial) {
          EXPECT_EQ(archive, kArchived + expired) << what << ", the next maintenance";
        } else {
          EXPECT_EQ(archive, kArchived) << what << ", the next maintenance";
        }
        ExpectTidy(board, what + ", the next maintenance");
      }
      if (ending != Ending::kKilled) {
        EXPECT_EQ(changedAfterAFault, 0) << c.what << ": a run that failed had made its change";
      }
    }
    EXPECT_GT(operations, 10) << c.what;
  }
}

// A maintenance run killed before any of its file operations, then an add:
// the add first finishes or undoes what the killed run left (its journal),
// so that after the next maintenance every item is once in the news file or
// the archive, and the added one in the news file.
TEST(NewsToolSafety, AddAfterAKilledMaintenanceRunLosesOrDoublesNoItem) {
  const std::string initial = Initial(6);
  const std::vector<std::string> items = ItemsOf(initial);
  const std::string added = Added("After the crash", false);
  bool completed = false;
  for (long n = 1; !completed && n < 2000; ++n) {
    std::string what = "maintenance killed at operation " + std::to_string(n);
    Board board;
    PrepareBoard(board, initial);
    ProgramResult killed = Maintain(board, {{"BULLETIX_TEST_CRASH_AT", std::to_string(n)}});
    completed = killed.status != testing::kKilledStatus;
    ProgramResult add = Add(board, "After the crash", false);
    EXPECT_EQ(add.status, 0) << what << ": " << Said(add);
    EXPECT_TRUE(board.read("news.txt").starts_with(added)) << what;
    ProgramResult maintained = Maintain(board);
    EXPECT_EQ(maintained.status, 0) << what << ": " << Said(maintained);
    const std::string news = board.read("news.txt");
    const std::string archive = board.read("news.old");
    EXPECT_EQ(CountOf(news, added), 1) << what;
    for (std::size_t i = 0; i < items.size(); ++i) {
      bool expired = i % 3 == 0;
      EXPECT_EQ(CountOf(news, items[i]), expired ? 0 : 1) << what << ": " << items[i];
      EXPECT_EQ(CountOf(archive, items[i]), expired ? 1 : 0) << what << ": " << items[i];
    }
    EXPECT_EQ(archive.size(), kArchived.size() + items[0].size() + items[3].size()) << what;
    ExpectTidy(board, what);
  }
  EXPECT_TRUE(completed);
}

// --- Links, file kinds, modes, owners, closed streams --------------------------

enum class NewsPlant {
  kFifo,
  kDirectory,
  kOthersLink,  // another user's link to a private file elsewhere
  kHardLink,    // the news file with a second name outside the board
};

// A news file that is no plain file of this user's is refused by add and
// remove as bulletix refuses it, in bounded time, with 5 and words; nothing
// is changed there or outside the board.
TEST(NewsToolSafety, NewsFileOfAKindOrLinkBulletixRefusesIsNotChanged) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  struct Case {
    NewsPlant plant;
    const char* words;
  };
  const Case cases[] = {
      {NewsPlant::kFifo, "not a regular file (error 5)"},
      {NewsPlant::kDirectory, "is a directory (error 5)"},
      {NewsPlant::kOthersLink, "a symbolic link owned by another user (error 5)"},
      {NewsPlant::kHardLink, "it is one file with 2 names (hard links)"},
  };
  const std::string initial = Initial(3);
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add", "--expires", "never", "Posted"}, std::vector<std::string>{"remove", "1"}}) {
      std::string what = args[0] + ", case " + std::to_string(&c - cases);
      Board board;
      ScratchDir outside;
      PrepareBoard(board, initial);
      outside.write("private", initial);
      const std::string news = board.file("news.txt");
      ::unlink(news.c_str());
      switch (c.plant) {
        case NewsPlant::kFifo:
          ASSERT_EQ(::mkfifo(news.c_str(), 0666), 0);
          break;
        case NewsPlant::kDirectory:
          board.makeDirectory("news.txt");
          break;
        case NewsPlant::kOthersLink:
          ASSERT_EQ(::symlink(outside.file("private").c_str(), news.c_str()), 0);
          ASSERT_EQ(::lchown(news.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
          break;
        case NewsPlant::kHardLink:
          ASSERT_EQ(::link(outside.file("private").c_str(), news.c_str()), 0);
          break;
      }
      const FileState planted = StateOf(news);
      const FileState secret = StateOf(outside.file("private"));
      ProgramResult run = News(board, args, "Posted as Posted.\n", {});
      EXPECT_EQ(run.status, 5) << what << ": " << Said(run);
      EXPECT_EQ(run.out, "") << what;
      EXPECT_NE(run.err.find(c.words), std::string::npos) << what << ": " << run.err;
      EXPECT_NE(run.err.find("NEWS.TXT"), std::string::npos) << what << ": " << run.err;
      EXPECT_EQ(StateOf(news), planted) << what;
      EXPECT_EQ(StateOf(outside.file("private")), secret) << what;
      EXPECT_EQ(outside.entries(), std::vector<std::string>{"private"}) << what;
      ExpectTidy(board, what, "news.txt");
    }
  }
}

// A trusted link stays a link, its target changed in its own directory; the
// news file keeps its mode, owner and group.
TEST(NewsToolSafety, ChangedNewsFileKeepsItsLinkModeOwnerAndGroup) {
  const std::string initial = Initial(3);
  const std::string added = Added("Posted", false);
  {
    Board board;
    ScratchDir elsewhere;
    PrepareBoard(board, initial);
    ASSERT_EQ(::rename(board.file("news.txt").c_str(), elsewhere.file("news.txt").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.file("news.txt").c_str(), board.file("news.txt").c_str()), 0);
    ProgramResult run = Add(board, "Posted", false);
    EXPECT_EQ(run.status, 0) << Said(run);
    EXPECT_EQ(testing::LinkTarget(board.file("news.txt")), elsewhere.file("news.txt"));
    EXPECT_EQ(elsewhere.read("news.txt"), added + initial);
    EXPECT_EQ(elsewhere.entries(), std::vector<std::string>{"news.txt"});
    ExpectTidy(board, "a trusted link");
  }
  {
    Board board;
    PrepareBoard(board, initial);
    const std::string news = board.file("news.txt");
    ASSERT_EQ(::chmod(news.c_str(), 0640), 0);
    bool root = ::geteuid() == 0;
    if (root) {
      ASSERT_EQ(::chown(news.c_str(), kOtherUser, kOtherGroup), 0);
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add", "--expires", kLiveIso, "--shown", "01-01-2027", "Posted"},
          std::vector<std::string>{"remove", "2"}}) {
      ProgramResult run = News(board, args, "Posted as Posted.\n");
      EXPECT_EQ(run.status, 0) << args[0] << ": " << Said(run);
      FileState state = StateOf(news);
      EXPECT_EQ(state.mode & 07777, 0640U) << args[0];
      if (root) {
        EXPECT_EQ(state.owner, kOtherUser) << args[0];
        EXPECT_EQ(state.group, kOtherGroup) << args[0];
      }
    }
    EXPECT_EQ(board.read("news.txt"), added + ItemsOf(initial)[1] + ItemsOf(initial)[2]);
  }
}

// Closed standard streams: add with standard input closed reads an empty
// body; list and feed with standard output closed write into nothing and end
// done, and into a full device end with its DOS code and words, the news
// file untouched.
TEST(NewsToolSafety, ClosedOrFullStandardStreams) {
  struct Case {
    const char* command;
    int status;
    const char* words;  // on standard error
  };
  const Case cases[] = {
      {"add --expires never --shown 01-01-2027 Empty 0<&-", 0, "added \"Empty\""},
      {"add --expires never --shown 01-01-2027 Silent 0<&- 1>&- 2>&-", 0, ""},
      {"list 1>&-", 0, ""},
      {"feed 1>&-", 0, ""},
      {"list >/dev/full", 101, "bulletix-news: cannot write to standard output: "},
      {"feed >/dev/full", 101, "bulletix-news: cannot write to standard output: "},
  };
  for (const Case& c : cases) {
    Board board;
    const std::string initial = Initial(3);
    PrepareBoard(board, initial);
    // A build whose feed writes nothing yet cannot fill a device.
    if (std::string_view(c.command) == "feed >/dev/full" && News(board, {"feed"}).out.empty()) continue;
    ProgramResult run = testing::RunProgram(
        "/bin/bash", testing::ProgramRun{{"-c", std::string("exec \"$NEWS\" ") + c.command},
                                         board.path(),
                                         {{"NEWS", BULLETIX_NEWS_CRASH_AT_BINARY}, {"BULLETIX_TEST_TODAY", kToday}}});
    EXPECT_EQ(run.status, c.status) << c.command << ": " << Said(run);
    EXPECT_NE(run.err.find(c.words), std::string::npos) << c.command << ": " << run.err;
    std::string command = c.command;
    if (command.starts_with("add")) {
      std::string heading = command.find("Empty") != std::string::npos ? "Empty" : "Silent";
      EXPECT_EQ(board.read("news.txt"), DosLines({"01-01-2027", "31-12-2107", heading, "*****"}) + initial)
          << c.command;
    } else {
      EXPECT_EQ(board.read("news.txt"), initial) << c.command;
    }
    ExpectTidy(board, c.command);
  }
}

}  // namespace
}  // namespace bulletix
