// bulletix-lint's predictions held against bulletix itself. On each planted
// board the real bulletix-lint runs first, then the real bulletix, and every
// outcome a finding of lint names (a status, an orderly stop, an erase,
// bulletins that stay, a cut) must be what bulletix did. The outcomes are read
// from the findings by their wording, not matched as whole messages, so a new
// finding worded so is held to what it says too; a finding that seems to name
// an outcome in words this reading does not know fails the test until it does.
#if !defined(_WIN32)  // modes and setpriv
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/host_records.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace bulletix {
namespace {

using testing::DaysFromToday;
using testing::ProgramResult;
using testing::ScratchDir;

// The board's files, by their path below it ("bulletins/news.asc").
using Files = std::map<std::string, std::string>;

std::string Lower(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return text;
}

// The board's file a DOS name of the board's own (NEWS.ASC, BULLETINS\NEWS.ASC)
// names, found as DOS finds it: in any case. Empty when there is none.
std::string FileNamed(const Files& files, std::string dosName) {
  std::replace(dosName.begin(), dosName.end(), '\\', '/');
  for (const auto& [name, bytes] : files)
    if (Lower(name) == Lower(dosName)) return name;
  return "";
}

std::vector<std::string> SplitLines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t stop; (stop = text.find(end, start)) != std::string::npos; start = stop + end.size())
    lines.push_back(text.substr(start, stop - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

enum class Outcome {
  kStatus,          // bulletix ends with this status (and, for a runtime error, its report line)
  kStop,            // the orderly stop: status 0 and the stop's line on the console
  kErase,           // these files of the board are gone
  kStay,            // the old bulletins are as they were
  kNothingErased,   // no file of the board is gone
  kMaintenanceCut,  // maintenance keeps only the first N characters of the news file's line
  kShownCut,        // the bulletin shows only the first N characters of the news file's line
};

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kStatus:
      return "status";
    case Outcome::kStop:
      return "orderly stop";
    case Outcome::kErase:
      return "erase";
    case Outcome::kStay:
      return "bulletins that stay";
    case Outcome::kNothingErased:
      return "board left whole";
    case Outcome::kMaintenanceCut:
      return "cut by maintenance";
    case Outcome::kShownCut:
      return "cut in the bulletins";
  }
  return "?";
}

struct Prediction {
  Outcome outcome = Outcome::kStatus;
  std::string finding;  // the whole line of lint's, for the failure message
  int status = 0;
  bool runtimeError = false;
  std::string text;                // the stop's line
  std::vector<std::string> files;  // DOS names
  std::size_t newsLine = 0;        // the news file's line a cut is about
  std::size_t length = 0;
};

// The name an erase of the news file itself is listed under.
const std::string kTheNewsFile = "<the news file>";

// "NEWS.ANS", "NEWS.ANS and NEWS.ASC", "NEWS.ANS, NEWS.ASC and NEWS.AVT".
std::vector<std::string> ListedNames(std::string list) {
  for (std::size_t at; (at = list.find(" and ")) != std::string::npos;) list.replace(at, 5, ", ");
  return SplitLines(list, ", ");
}

// What one finding says bulletix will do. `newsLine` is the news file's line
// the finding stands at (0 for any other). The phrases it holds are cut out
// as they are read: what is left must not seem to name an outcome still.
std::vector<Prediction> PredictionsOf(const std::string& finding, std::size_t newsLine) {
  std::vector<Prediction> predictions;
  std::string rest = finding;
  auto read = [&](const char* pattern, const std::function<void(const std::smatch&)>& take) {
    std::regex phrase(pattern);
    for (std::smatch match; std::regex_search(rest, match, phrase);) {
      take(match);
      rest = match.prefix().str() + " " + match.suffix().str();
    }
  };
  auto add = [&](Outcome outcome) -> Prediction& {
    Prediction& p = predictions.emplace_back();
    p.outcome = outcome;
    p.finding = finding;
    p.newsLine = newsLine;
    return p;
  };
  // "erases the old bulletins NEWS.ANS and NEWS.ASC and the empty news file, and stops ...", read
  // before the stop cuts its end marker.
  read(R"(erases (.+?)(?=, and stops|\)|$))", [&](const std::smatch& m) {
    Prediction& p = add(Outcome::kErase);
    std::string what = m[1];
    for (const std::string news : {" and the empty news file", "the empty news file"}) {
      if (what.size() >= news.size() && what.substr(what.size() - news.size()) == news) {
        what.resize(what.size() - news.size());
        p.files.push_back(kTheNewsFile);
        break;
      }
    }
    for (const std::string lead : {"the old bulletins ", "the old bulletin "})
      if (what.rfind(lead, 0) == 0) what.erase(0, lead.size());
    std::vector<std::string> bulletins = what.empty() ? std::vector<std::string>{} : ListedNames(what);
    p.files.insert(p.files.begin(), bulletins.begin(), bulletins.end());
  });
  read(R"(ends with runtime error (\d+))", [&](const std::smatch& m) {
    Prediction& p = add(Outcome::kStatus);
    p.status = std::stoi(m[1]);
    p.runtimeError = true;
  });
  read(R"(stops with status (\d+))", [&](const std::smatch& m) { add(Outcome::kStatus).status = std::stoi(m[1]); });
  read(R"re(stops with "([^"]*)")re", [&](const std::smatch& m) { add(Outcome::kStop).text = m[1]; });
  read(R"(bulletins stay as they are)", [&](const std::smatch&) { add(Outcome::kStay); });
  read(R"(there is no old bulletin to erase)", [&](const std::smatch&) { add(Outcome::kNothingErased); });
  read(R"(news maintenance keeps only its first (\d+))",
       [&](const std::smatch& m) { add(Outcome::kMaintenanceCut).length = std::stoul(m[1]); });
  read(R"(shows? only its first (\d+))",
       [&](const std::smatch& m) { add(Outcome::kShownCut).length = std::stoul(m[1]); });
  if (std::regex_search(rest, std::regex(R"(runtime error|with status|erase|stops|stay|only its first)")))
    ADD_FAILURE() << "lint names an outcome the cross-check cannot read: " << finding;
  return predictions;
}

// Every finding of a lint run: the warnings on standard output and the errors
// on standard error. A finding at a line of the news file (`newsShown`, the
// name lint gives it) carries that line.
std::vector<Prediction> PredictionsOfRun(const ProgramResult& lint, const std::string& newsShown) {
  std::vector<Prediction> predictions;
  // Windows names the news file as the settings spell it, Linux as the disk does.
  std::regex atNewsLine("^" + newsShown + R"(:(\d+): warning: )", std::regex::icase);
  for (const std::string& line : SplitLines(lint.out + lint.err)) {
    bool finding = line.find(": warning: ") != std::string::npos || line.rfind("bulletix-lint: error: ", 0) == 0;
    if (!finding) continue;
    std::smatch at;
    std::size_t newsLine = std::regex_search(line, at, atNewsLine) ? std::stoul(at[1]) : 0;
    for (Prediction& p : PredictionsOf(line, newsLine)) predictions.push_back(std::move(p));
  }
  return predictions;
}

bool IsBulletin(const std::string& name) {
  std::string extension = Lower(std::filesystem::path(name).extension().string());
  return extension == ".ans" || extension == ".asc" || extension == ".asl" || extension == ".avt";
}

bool HasLine(const std::string& bytes, const std::string& line) {
  for (const std::string& l : SplitLines(bytes, "\r\n"))
    if (l == line) return true;
  return false;
}

// Checks one prediction against what bulletix did: its result, and the
// board's files before and after it.
void ExpectDone(const Prediction& p, const ProgramResult& run, const Files& before, const Files& after,
                const std::string& newsName) {
  SCOPED_TRACE("lint: " + p.finding);
  switch (p.outcome) {
    case Outcome::kStatus:
      EXPECT_EQ(run.status, p.status) << run.out << run.err;
      if (p.runtimeError) {
        char report[32];
        std::snprintf(report, sizeof report, "Runtime error %03d at ", p.status);
        EXPECT_EQ(run.out.rfind(report, 0), 0u) << run.out;
      }
      break;
    case Outcome::kStop:
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      EXPECT_NE(run.err.find("\n" + p.text + "\n"), std::string::npos) << run.err;
      break;
    case Outcome::kErase:
      for (const std::string& dosName : p.files) {
        std::string name = dosName == kTheNewsFile ? newsName : FileNamed(before, dosName);
        EXPECT_NE(name, "") << dosName << " was not on the board to erase";
        EXPECT_EQ(after.count(name), 0u) << name << " was not erased";
      }
      break;
    case Outcome::kStay:
      for (const auto& [name, bytes] : before) {
        if (!IsBulletin(name)) continue;
        EXPECT_TRUE(after.count(name) == 1 && after.at(name) == bytes) << name << " changed";
      }
      break;
    case Outcome::kNothingErased:
      for (const auto& [name, bytes] : before) EXPECT_EQ(after.count(name), 1u) << name << " was erased";
      break;
    case Outcome::kMaintenanceCut:
    case Outcome::kShownCut: {
      ASSERT_GT(p.newsLine, 0u) << "a cut of no line of the news file";
      std::vector<std::string> news = SplitLines(before.at(newsName), "\r\n");
      ASSERT_LE(p.newsLine, news.size());
      const std::string& line = news[p.newsLine - 1];
      std::string kept = line.substr(0, p.length);
      if (p.outcome == Outcome::kMaintenanceCut) {
        // The line's item went to the news file or to the archive.
        std::string maintained = after.count(newsName) != 0 ? after.at(newsName) : "";
        std::string archive = FileNamed(after, "news.old");
        if (!archive.empty()) maintained += after.at(archive);
        EXPECT_TRUE(HasLine(maintained, kept)) << "no line cut to " << p.length;
        EXPECT_FALSE(HasLine(maintained, line)) << "the line was kept whole";
      } else {
        std::string bulletin = FileNamed(after, "news.asc");
        ASSERT_NE(bulletin, "") << "no .ASC bulletin to look at";
        EXPECT_NE(after.at(bulletin).find(kept), std::string::npos) << "the first " << p.length << " are not shown";
        EXPECT_EQ(after.at(bulletin).find(line.substr(0, p.length + 1)), std::string::npos)
            << "more than " << p.length << " are shown";
      }
      break;
    }
  }
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string Item(const std::string& expiry, const std::string& heading, const std::vector<std::string>& body = {}) {
  std::vector<std::string> lines = {"01-12-2026", expiry, heading};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("*****");
  return Joined(lines);
}

const std::string kOldBulletin = "yesterday's bulletin\r\n";

struct PlantedBoard {
  const char* name;
  std::vector<std::string> settings;  // NEWSPATH, RUNMAINT, ... (the formats and the style are the same for all)
  const char* newsFile;               // the news file planted, or nullptr for none
  std::string news;
  std::set<Outcome> named;  // what lint must name at least
  std::function<void(const ScratchDir&)> plant = nullptr;
};

// Lints the board, runs bulletix on it, and holds each prediction to what it
// did. `command` wraps a program's command line (to run it as another user).
void HoldLintToBulletix(const PlantedBoard& board, const ScratchDir& dir, const std::string& xeb,
                        const std::function<std::vector<std::string>(const std::string&)>& command) {
  SCOPED_TRACE(board.name);
  std::vector<std::string> control = {"ANSPATH news",    "ASCPATH news",      "ANSEXT", "ASCEXT", "STYLE 2",
                                      "SEPARATOR *****", "TITLESTR Night Owl"};
  control.insert(control.end(), board.settings.begin(), board.settings.end());
  dir.write("bulletix.ctl", Joined(control));
  if (board.newsFile != nullptr) dir.write(board.newsFile, board.news);
  dir.write("news.ans", kOldBulletin);
  dir.write("news.asc", kOldBulletin);
  if (board.plant) board.plant(dir);

  auto run = [&](const std::string& binary) {
    std::vector<std::string> line = command(binary);
    std::string program = line.front();
    line.erase(line.begin());
    return testing::RunProgram(program, {line, dir.path(), {{"XEB", xeb}}});
  };
  Files before = dir.files();
  ProgramResult lint = run(BULLETIX_LINT_BINARY);
  ASSERT_EQ(dir.files(), before) << "lint changed the board";
  ProgramResult bulletix = run(testing::BulletixBinary());
  Files after = dir.files();

  std::string newsName = board.newsFile == nullptr ? "" : FileNamed(before, board.newsFile);
  std::string newsShown = board.newsFile == nullptr ? "-" : newsName;
  std::vector<Prediction> predictions = PredictionsOfRun(lint, newsShown);
  std::set<Outcome> named;
  for (const Prediction& p : predictions) {
    named.insert(p.outcome);
    ExpectDone(p, bulletix, before, after, newsName);
  }
  for (Outcome outcome : board.named)
    EXPECT_EQ(named.count(outcome), 1u) << "lint names no " << OutcomeName(outcome) << ":\n" << lint.out << lint.err;
}

std::vector<std::string> AsItIs(const std::string& binary) { return {binary}; }

TEST(LintPredictions, HoldOnPlantedBoards) {
  std::string longBody(5000, 'b');
  std::string longExpired(5000, 'x');
  std::string longHeading(85, 'h');
  const std::vector<PlantedBoard> boards = {
    {"MissingNewsFile", {"NEWSPATH news.txt", "RUNMAINT YES"}, nullptr, "", {Outcome::kStatus, Outcome::kErase}},
    {"MissingNewsFileWithoutMaintenance",
     {"NEWSPATH news.txt", "RUNMAINT NO"},
     nullptr,
     "",
     {Outcome::kStatus, Outcome::kStay}},
    {"MissingNewsFileAndNoBulletins",
     {"NEWSPATH news.txt", "RUNMAINT YES", "ANSPATH gone", "ASCPATH gone"},
     nullptr,
     "",
     {Outcome::kStatus, Outcome::kNothingErased}},
    {"MissingNewsDirectory", {"NEWSPATH nodir\\news.txt", "RUNMAINT YES"}, nullptr, "", {Outcome::kStatus}},
#if !defined(_WIN32)  // the drives are Windows's own there
    {"UnmappedDrive", {"NEWSPATH q:\\news.txt", "RUNMAINT YES"}, nullptr, "", {Outcome::kStatus}},
#endif
    {"NewsPathThroughAFile",
     {"NEWSPATH news.txt\\news.txt", "RUNMAINT YES"},
     "news.txt",
     Item("31-12-2099", "Heading"),
     {Outcome::kStatus}},
    {"EmptyNewsFile", {"NEWSPATH news.txt", "RUNMAINT YES"}, "news.txt", "", {Outcome::kStatus, Outcome::kErase}},
    {"LongLines",
     {"NEWSPATH news.txt", "RUNMAINT YES"},
     "news.txt",
     Item(DaysFromToday(-1), "Expired", {longExpired}) + Item("31-12-2099", longHeading, {longBody}),
     {Outcome::kShownCut}},
    {"BulletinDirectoryMissing",
     {"NEWSPATH news.txt", "RUNMAINT YES", "ASCPATH nowhere\\news"},
     "news.txt",
     Item(DaysFromToday(-1), "Expired") + Item("31-12-2099", "Current"),
     {Outcome::kStop}},
  };
  for (const PlantedBoard& board : boards) {
    ScratchDir dir;
    HoldLintToBulletix(board, dir, testing::SharedHostXeb(), AsItIs);
  }
}

#if !defined(_WIN32)  // a directory's mode that bars a user (setpriv)
// A bulletin directory the user who runs both cannot write in. Root writes
// anywhere, so as root both run as the user nobody, with the host records on
// the board.
TEST(LintPredictions, HoldOnABulletinDirectoryThatCannotBeWritten) {
  PlantedBoard board{"BulletinDirectoryNotWritable",
                     {"NEWSPATH news.txt", "RUNMAINT NO", "ASCPATH bulletins\\news"},
                     "news.txt",
                     Item("31-12-2099", "Current"),
                     {Outcome::kStop},
                     [](const ScratchDir& dir) {
                       // Only the .ASC bulletin's directory bars the user: the
                       // board and its .ANS bulletin are open to it.
                       ::chmod(dir.path().c_str(), 0777);
                       ::chmod(dir.file("news.ans").c_str(), 0666);
                       dir.makeDirectory("bulletins");
                       dir.write("bulletins/news.asc", kOldBulletin);
                       ::chmod(dir.file("bulletins").c_str(), 0555);
                     }};
  ScratchDir dir;
  std::string xeb = testing::SharedHostXeb();
  std::function<std::vector<std::string>(const std::string&)> command = AsItIs;
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv (util-linux) is not installed";
    testing::WriteHostRecords(dir.path());
    xeb = "Z:" + dir.path();
    command = [](const std::string& binary) {
      return std::vector<std::string>{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", binary};
    };
  }
  HoldLintToBulletix(board, dir, xeb, command);
}
#endif

}  // namespace
}  // namespace bulletix
