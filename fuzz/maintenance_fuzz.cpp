// Maintenance on a scratch board: the input is the news file, RUNMAINT is on,
// and today is fixed. After every run no item may be lost: each item of the
// input (as the news reader cuts the file into items) is, whole and once, in
// the archive when it has expired and in the news file otherwise, both keep
// the items' order, the bytes from a stray Ctrl-Z on stay at the end of the
// news file, and the report counts the items archived.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "news/date_key.h"
#include "news_items.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bulletix;
  std::string_view input = fuzz::AsText(data, size);
  const std::string& board = fuzz::MaintenanceBoard();
  fuzz::WriteBytes(board + "/news.txt", input);
  fuzz::RemoveFile(board + "/news.old");
  fuzz::RemoveFile(board + "/news.tmp");

  fuzz::WholeRun run = fuzz::RunWholeRun(board);
  if (run.status != 0 || !run.report.empty()) fuzz::Violation("the run failed", run.report);

  bool newsExists = false;
  std::string news = fuzz::ReadBytes(board + "/news.txt", &newsExists);
  std::string archive = fuzz::ReadBytes(board + "/news.old");
  bool copyLeft = false;
  fuzz::ReadBytes(board + "/news.tmp", &copyLeft);
  if (copyLeft) fuzz::Violation("the maintained copy was left behind");
  if (input.empty()) {
    if (newsExists || !archive.empty()) fuzz::Violation("an empty news file was not cleaned up");
    return 0;
  }
  if (!newsExists) fuzz::Violation("the news file is gone");

  fuzz::ExpectedFiles expected = fuzz::Route(fuzz::SplitItems(input), DateTextToKey(fuzz::kToday, false));
  if (news != expected.news) fuzz::Violation("the news file does not hold the current items as they were");
  if (archive != expected.archive) fuzz::Violation("the archive does not hold the expired items as they were");
  std::string deleted = "File Maintenance Finished, " + std::to_string(expected.expired) + " News Item";
  if (run.console.find(deleted) == std::string::npos) fuzz::Violation("the report counts the items wrong", deleted);
  return 0;
}
