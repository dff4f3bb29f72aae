/*
 * Predicts what a maintenance run leaves in the news file and in the archive. The input is cut
 * into lines, the lines are grouped into items, and each item goes by its expiry date to one of
 * the two expected texts. The lines are views into the caller's input, which must outlive them,
 * while the items own copies of their text.
 */
#include "news_items.h"

#include "dos/machine.h"
#include "dos/machine_for_tests.h"
#include "files/text_file.h"
#include "fuzz_support.h"
#include "news/news_maintenance.h"

namespace bulletix::fuzz {

const std::string& MaintenanceBoard() {
  static const std::string& board = []() -> const std::string& {
    const std::string& scratch = ProcessScratch();
    WriteBytes(scratch + "/bulletix.ctl", kMaintainedControl);
    SetTodayForTesting({2026, 12, 20});  // kToday
    return scratch;
  }();
  return board;
}

NewsLines SplitLines(std::string_view input) {
  NewsLines split;
  // Without a Ctrl-Z, z is npos, so the text is the whole input and afterEnd stays empty.
  std::size_t z = input.find(kCtrlZ);
  std::string_view text = input.substr(0, z);
  if (z != std::string_view::npos) split.afterEnd = input.substr(z);

  // A text with no CR but an LF is a Unix text file: LF ends its lines.
  const char lineEnd =
      text.find('\r') == std::string_view::npos && text.find('\n') != std::string_view::npos ? '\n' : '\r';
  // Empty lines between texts count, trailing ones do not: "a\r\rb\r\r" gives "a", "", "b", "",
  // and the resize to 3 drops the last.
  std::size_t lastWithText = 0;  // one past the last line with text
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t found = text.find(lineEnd, pos);
    std::size_t end = found == std::string_view::npos ? text.size() : found;
    split.lines.push_back(text.substr(pos, end - pos));
    if (end > pos) lastWithText = split.lines.size();
    pos = end;
    if (found != std::string_view::npos) {
      ++pos;
      // The LF of a CR LF pair would otherwise begin the next line.
      if (lineEnd == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
  }
  split.lines.resize(lastWithText);
  return split;
}

ExpectedNews SplitItems(std::string_view input) {
  ExpectedNews expected;
  NewsLines split = SplitLines(input);
  expected.afterEnd = std::string(split.afterEnd);
  const std::vector<std::string_view>& lines = split.lines;

  // Each line is copied whole; what it says is read from its first
  // characters up to the maintenance line length.
  std::size_t i = 0;
  // Needs i below lines.size(). The item gets the whole line, but the caller sees only the bounded
  // start.
  auto take = [&lines, &i](std::string& item) {
    std::string_view line = lines[i++];
    item.append(line);
    item.append("\r\n");
    return line.substr(0, kMaintenanceLineLength);
  };
  while (i < lines.size()) {
    Item item;
    take(item.text);
    if (i < lines.size()) {
      // The second line is taken as the date even when it equals the separator.
      item.expiryDate = std::string(take(item.text));
      while (i < lines.size())
        if (take(item.text) == kSeparator) break;
    }
    expected.items.push_back(std::move(item));
  }
  return expected;
}

ExpectedFiles Route(const ExpectedNews& items, DateKey today) {
  ExpectedFiles files;
  for (const Item& item : items.items) {
    // With today at 20-12-2026, an item expiring that day is archived and one expiring on
    // 21-12-2026 stays.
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

}  // namespace bulletix::fuzz
