// A stop at any moment of the companions that write files (xebcfg's records,
// bulletix-lint's conversion, bulletix-view's pictures), through their test
// builds' stop injector: each ends with 128 + the signal's number, leaves no
// temporary, and every file it writes is the old one or the new one whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "support/safety_board.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

using testing::ProgramResult;
using testing::ProgramRun;
using testing::RunProgram;
using testing::ScratchDir;

// One program run to interrupt. How `before` and `written` overlap decides what a stop may leave:
// a name in both must survive with its old or its new bytes, while a name only in `written` may
// also be missing.
struct StopCase {
  const char* name;  // the test's
  const char* what;
  std::string binary;  // the test build with the stop injector
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> before;  // the files there before
  std::vector<std::string> written;                         // the files it writes
};

// The accented letter takes two bytes here and one in CP437, so the converted file can be told
// from the old one by its bytes. Each hex escape is followed by a character that is no hex digit,
// which would otherwise become part of the escape.
constexpr const char* kUtf8News = "Caf\xC3\xA9 au lait \xE2\x80\x94 \xC2\xBD price\r\n";
constexpr const char* kAnsi = "\x1B[1;33mHello\x1B[0m, \x1B[44mworld\x1B[0m\r\n";

// Arguments name files relative to the scratch directory, so a case needs no absolute path.
std::vector<StopCase> Cases() {
  std::vector<StopCase> cases = {
      {"XebcfgNew",
       "xebcfg making the records",
       XEBCFG_STOP_AT_BINARY,
       {"--node", "2", "."},
       {},
       {"CONFIG.XEB", "CONSTANT.XEB", "CONFIG.2"}},
      {"XebcfgForce",
       "xebcfg --force rewriting short records",
       XEBCFG_STOP_AT_BINARY,
       {"--force", "."},
       {{"CONFIG.XEB", "short"}, {"CONSTANT.XEB", "short"}},
       {"CONFIG.XEB", "CONSTANT.XEB"}},
      {"LintInPlace",
       "bulletix-lint --to-cp437 --in-place",
       BULLETIX_LINT_STOP_AT_BINARY,
       {"--to-cp437", "--in-place", "news.txt"},
       {{"news.txt", kUtf8News}},
       {"news.txt"}},
      {"LintOut",
       "bulletix-lint --to-cp437 IN OUT over an old OUT",
       BULLETIX_LINT_STOP_AT_BINARY,
       {"--to-cp437", "news.utf", "news.txt"},
       {{"news.utf", kUtf8News}, {"news.txt", "the old one\r\n"}},
       {"news.txt"}},
      {"ViewHtml",
       "bulletix-view --html over an old page",
       BULLETIX_VIEW_STOP_AT_BINARY,
       {"--html", "page.html", "hello.ans"},
       {{"hello.ans", kAnsi}, {"page.html", "the old page"}},
       {"page.html"}},
  };
#if BULLETIX_VIEW_PNG
  // The old content need not be a real picture, as it is only compared byte for byte.
  cases.push_back({"ViewPng",
                   "bulletix-view --png over an old picture",
                   BULLETIX_VIEW_STOP_AT_BINARY,
                   {"--png", "hello.png", "hello.ans"},
                   {{"hello.ans", kAnsi}, {"hello.png", "the old picture"}},
                   {"hello.png"}});
#endif
  return cases;
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StopCase.
void PrintTo(const StopCase& stop, std::ostream* out) { *out << stop.what; }

void Prepare(const ScratchDir& dir, const StopCase& stop) {
  for (const auto& [name, bytes] : stop.before) dir.write(name, bytes);
}

// The scratch directory is the working directory; an empty `env` gives the unstopped run.
ProgramResult RunCase(const ScratchDir& dir, const StopCase& stop,
                      std::vector<std::pair<std::string, std::string>> env) {
  return RunProgram(stop.binary, ProgramRun{stop.args, dir.path(), std::move(env)});
}

// The status a stop by `signal` gives (0 is a Ctrl-C, SIGINT's 2).
int StopStatus(int signal) { return 128 + (signal != 0 ? signal : 2); }

class CompanionStop : public ::testing::TestWithParam<StopCase> {};

// Runs the program to its end once for reference, then again in a fresh directory with the stop
// set before operation 1, 2, 3 and so on, until a run ends with the reference status.
TEST_P(CompanionStop, StopBeforeEveryFileOperationLeavesTheOldFileOrTheNewOneWhole) {
  const std::vector<int> signals = testing::StopSignals();
  {
    const StopCase& stop = GetParam();
    SCOPED_TRACE(stop.what);
    // What an unstopped run writes, and ends with.
    ScratchDir whole;
    Prepare(whole, stop);
    const ProgramResult unstopped = RunCase(whole, stop, {});
    // 2 is the status of a usage error, and a reference run that failed that way would prove
    // nothing about writing.
    ASSERT_NE(unstopped.status, 2) << unstopped.err;
    std::vector<std::string> entriesAfter = whole.entries();

    bool completed = false;
    long operation = 1;
    // The limit ends the loop if no run completes, and HasFailure() ends it at the first broken
    // stop point instead of reporting thousands.
    for (; !completed && operation < 2000 && !HasFailure(); ++operation) {
      ScratchDir dir;
      Prepare(dir, stop);
      // Signals take turns: with three of them, operations 1, 2, 3 use indexes 1, 2, 0.
      int signal = signals[static_cast<std::size_t>(operation) % signals.size()];
      ProgramResult run = RunCase(dir, stop,
                                  {{"BULLETIX_TEST_STOP_AT", std::to_string(operation)},
                                   {"BULLETIX_TEST_STOP_SIGNAL", std::to_string(signal)}});
      completed = run.status == unstopped.status;
      std::string what = "stopped by signal " + std::to_string(signal) + " before operation " +
                         std::to_string(operation) + ", status " + std::to_string(run.status);
      EXPECT_TRUE(completed || run.status == StopStatus(signal)) << what << ": " << run.err;
      // Nothing but what an unstopped run leaves: no temporary.
      for (const std::string& entry : dir.entries())
        EXPECT_NE(std::find(entriesAfter.begin(), entriesAfter.end(), entry), entriesAfter.end())
            << what << ": " << entry << " is left";
      for (const std::string& name : stop.written) {
        auto old =
            std::find_if(stop.before.begin(), stop.before.end(), [&](const auto& file) { return file.first == name; });
        // Absence is accepted only for a file that was not there before, and only while the run
        // was cut short.
        if (!dir.exists(name)) {
          EXPECT_TRUE(old == stop.before.end() && !completed) << what << ": " << name << " is gone";
          continue;
        }
        std::string bytes = dir.read(name);
        // A completed run must have the new bytes; the old ones pass only after a stop. This
        // relies on the program writing the same bytes in each run.
        EXPECT_TRUE(bytes == whole.read(name) || (!completed && old != stop.before.end() && bytes == old->second))
            << what << ": " << name << " is neither the old file nor the new one (" << bytes.size() << " bytes)";
      }
    }
    EXPECT_TRUE(completed) << "no run got to its end, the last stopped before operation " << operation;
    // The loop adds one after the completing run too. If the stop setting had no effect, run 1
    // would complete and leave 2 here; passing takes at least four stopped runs.
    EXPECT_GT(operation, 5) << "hardly a run was stopped: the stop injector of the test build is not armed";
  }
}

// The case name becomes the end of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Writers, CompanionStop, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StopCase>& param) { return param.param.name; });

}  // namespace
}  // namespace bulletix
