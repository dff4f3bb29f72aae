// Maintenance on a scratch board: the input is the news file, RUNMAINT is on,
// and today is fixed. After every run no item may be lost: each item of the
// input (as the news reader cuts the file into items) is, whole and once, in
// the news file or in the archive, both keep the items' order, and the bytes
// from a stray Ctrl-Z on stay at the end of the news file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "news/news_maintenance.h"
#include "platform/clock.h"
#include "platform/text_file.h"

namespace bulletix {
namespace {

constexpr std::string_view kSeparator = "*****";

struct ExpectedNews {
  std::vector<std::string> items;  // each as its lines are written: cut, CR LF
  std::string afterEnd;            // from the Ctrl-Z that ends the file on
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
    std::string item;
    take(item);
    if (i < lastWithText) {
      take(item);
      while (i < lastWithText)
        if (take(item) == kSeparator) break;
    }
    expected.items.push_back(std::move(item));
  }
  return expected;
}

// Whether the items, in order, are the news file and the archive: each item
// the next block of one of the two. Items may be equal to one another, so a
// choice that fails later is taken back.
class Interleaving {
 public:
  Interleaving(const std::vector<std::string>& items, std::string_view news, std::string_view archive)
      : items_(items), news_(news), archive_(archive) {
    offsets_.push_back(0);
    for (const std::string& item : items) offsets_.push_back(offsets_.back() + item.size());
  }

  bool holds() { return from(0, 0); }

 private:
  bool from(std::size_t item, std::size_t newsAt) {
    std::size_t archiveAt = offsets_[item] - newsAt;
    if (item == items_.size()) return newsAt == news_.size() && archiveAt == archive_.size();
    std::uint64_t state = (static_cast<std::uint64_t>(item) << 32) | newsAt;
    if (failed_.count(state) != 0) return false;
    const std::string& block = items_[item];
    if (news_.substr(newsAt, block.size()) == block && from(item + 1, newsAt + block.size())) return true;
    if (archive_.substr(archiveAt, block.size()) == block && from(item + 1, newsAt)) return true;
    failed_.insert(state);
    return false;
  }

  const std::vector<std::string>& items_;
  std::string_view news_;
  std::string_view archive_;
  std::vector<std::size_t> offsets_;
  std::unordered_set<std::uint64_t> failed_;
};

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

  ExpectedNews expected = SplitItems(input);
  if (news.size() < expected.afterEnd.size() ||
      news.compare(news.size() - expected.afterEnd.size(), std::string::npos, expected.afterEnd) != 0)
    fuzz::Violation("the bytes after the Ctrl-Z were not kept");
  std::string_view items(news.data(), news.size() - expected.afterEnd.size());
  if (!Interleaving(expected.items, items, archive).holds()) fuzz::Violation("an item was lost or changed");
  return 0;
}
