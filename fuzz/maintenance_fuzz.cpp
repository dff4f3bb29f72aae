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
#include <vector>

#include "fuzz_support.h"
#include "news/date_key.h"
#include "news/news_maintenance.h"
#include "platform/clock.h"
#include "platform/text_file.h"

namespace bulletix {
namespace {

constexpr std::string_view kSeparator = "*****";

struct Item {
  std::string text;        // its lines as they are written: cut, each with CR LF
  std::string expiryDate;  // its second line; empty when it has none
};

struct ExpectedNews {
  std::vector<Item> items;
  std::string afterEnd;  // from the Ctrl-Z that ends the file on
};

// The items as maintenance reads them: a line ends at CR LF or a lone CR and
// is cut to the maintenance line length; the first two lines are the dates,
// then lines up to and with one equal to the separator; empty lines with only
// the end of the file after them are no item.
ExpectedNews SplitItems(std::string_view input) {
  ExpectedNews expected;
  std::size_t z = input.find(kCtrlZ);
  std::string_view text = input.substr(0, z);
  if (z != std::string_view::npos) expected.afterEnd = std::string(input.substr(z));

  std::vector<std::string_view> lines;
  std::size_t lastWithText = 0;  // one past the last line with text
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t cr = text.find('\r', pos);
    std::size_t end = cr == std::string_view::npos ? text.size() : cr;
    lines.push_back(text.substr(pos, end - pos));
    if (end > pos) lastWithText = lines.size();
    pos = end;
    if (cr != std::string_view::npos) {
      ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    }
  }

  std::size_t i = 0;
  auto take = [&lines, &i](std::string& item) {
    std::string_view line = lines[i++].substr(0, kMaintenanceLineLength);
    item.append(line);
    item.append("\r\n");
    return line;
  };
  while (i < lastWithText) {
    Item item;
    take(item.text);
    if (i < lastWithText) {
      item.expiryDate = std::string(take(item.text));
      while (i < lastWithText)
        if (take(item.text) == kSeparator) break;
    }
    expected.items.push_back(std::move(item));
  }
  return expected;
}

// Where each item must be after the run: the expired ones (an expiry date
// on or before today) in the archive, every other one in the news file, each
// in its order, and the bytes after a Ctrl-Z at the end of the news file.
struct ExpectedFiles {
  std::string news;
  std::string archive;
  std::size_t expired = 0;
};

ExpectedFiles Route(const ExpectedNews& items, DateKey today) {
  ExpectedFiles files;
  for (const Item& item : items.items) {
    if (DateTextToKey(item.expiryDate, false) > today) {
      files.news += item.text;
    } else {
      files.archive += item.text;
      ++files.expired;
    }
  }
  files.news += items.afterEnd;
  return files;
}

}  // namespace
}  // namespace bulletix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bulletix;
  std::string_view input = fuzz::AsText(data, size);
  const std::string& board = fuzz::ProcessScratch();
  static const bool prepared = [&board] {
    fuzz::WriteBytes(board + "/bulletix.ctl",
                     "ASCPATH news\r\nASCEXT\r\nNEWSPATH news.txt\r\nSTYLE 1\r\nSEPARATOR *****\r\n"
                     "USEUSDATE NO\r\nRUNMAINT YES\r\n");
    SetTodayForTesting({2026, 12, 20});
    return true;
  }();
  (void)prepared;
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

  ExpectedFiles expected = Route(SplitItems(input), DateTextToKey("20-12-2026", false));
  if (news != expected.news) fuzz::Violation("the news file does not hold the current items as they were");
  if (archive != expected.archive) fuzz::Violation("the archive does not hold the expired items as they were");
  std::string deleted = "File Maintenance Finished, " + std::to_string(expected.expired) + " News Item";
  if (run.console.find(deleted) == std::string::npos) fuzz::Violation("the report counts the items wrong", deleted);
  return 0;
}
