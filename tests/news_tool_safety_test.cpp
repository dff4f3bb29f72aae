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
using testing::Item;
using testing::ItemsOf;
using testing::kArchived;
using testing::PrepareBoard;
using testing::ProgramResult;
using testing::ScratchDir;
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
// bulletix with maintenance on the same day.
ProgramResult Maintain(const Board& board) { return testing::RunTestBuild(board, "BULLETIX_TEST_TODAY", kToday); }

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
      EXPECT_EQ(i < 4 ? results[i].out : "", "") << "round " << round << ", run " << i;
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
  for (const std::string& item : ItemsOf(news)) {
    EXPECT_NE(std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.second == item; }),
              items.end())
        << "news file: " << item;
  }
  ASSERT_EQ(archive.substr(0, kArchived.size()), kArchived);
  for (const std::string& item : ItemsOf(archive.substr(kArchived.size()))) {
    EXPECT_NE(std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.second == item; }),
              items.end())
        << "archive: " << item;
  }
  ExpectTidy(board, "after the rounds");
}

}  // namespace
}  // namespace bulletix
